// Page assembly beyond a fixed expectation: every page of a long run of tall lines keeps its
// header and footer. The page documents with their expected pages are in tests/regress/pages.
#include <string>

#include "e2e/runner.h"

namespace {

// Every page opens with its header and ends with its footer, also when the line that tall lines
// give back falls due right at the top of a page.
TEST(TallLines, EveryPageKeepsItsHeader) {
  std::string doc = ".pl 20\n.ex LPI=6\n.mh 'Head'''\n.mf 'Foot'''\n.nf\n.ex attr=8\n";
  for (int i = 1; i <= 14; i++) doc += std::to_string(i) + "\n";
  wemtest::Result r =
      wemtest::runcase({.name = "tall lines", .args = {"doc.txt"}, .files = {{"doc.txt", doc}}});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(wemtest::occurrences(r.out, "Head"), wemtest::occurrences(r.out, "Foot"));
  EXPECT_EQ(0u, r.out.rfind("\n\nHead", 0));
}

}  // namespace
