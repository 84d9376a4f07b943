// The bundled letter, examples/letter.txt, formatted as a reader gets it: one page, the sender
// and the date set flush right, the date from .dy with one space after the month, and every
// line of a paragraph but its last justified to the full line length.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "testio.h"

namespace {

namespace fs = std::filesystem;
using wemtest::Case;

constexpr size_t kLineLength = 64;  // the letter's .ll

// The example, found from this file upwards, wherever the tests sit in the source tree.
std::string letter() {
  for (fs::path dir = fs::path(__FILE__).parent_path(); !dir.empty(); dir = dir.parent_path()) {
    fs::path p = dir / "examples" / "letter.txt";
    if (fs::exists(p)) return wemtest::readfile(p);
    if (dir == dir.root_path()) break;
  }
  return "";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

std::string flushright(const std::string& text) {
  return std::string(kLineLength - text.size(), ' ') + text;
}

TEST(Letter, OnePageWithTheDateFlushRightAndJustifiedParagraphs) {
  std::string doc = letter();
  ASSERT_FALSE(doc.empty()) << "examples/letter.txt not found";
  wemtest::Result r =
      wemtest::runcase(Case{.args = {"letter.txt"}, .files = {{"letter.txt", doc}}});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  std::vector<std::string> out = lines(r.out);
  EXPECT_EQ(66u, out.size()) << "a page is 66 lines";

  // Five frame lines, then the sender's address and the pinned date (Sun Dec 18 2005).
  ASSERT_GT(out.size(), 8u);
  EXPECT_EQ(flushright("Margaret Fell"), out[5]);
  EXPECT_EQ(flushright("Eastbury EB4 7QT"), out[7]);
  EXPECT_EQ(flushright("Dec. 18 2005"), out[8]);

  // The body paragraphs: from the salutation to the closing, blocks of lines between empty
  // lines. All lines of a block but the last fill the line exactly.
  size_t first = 0, last = 0;
  for (size_t i = 0; i < out.size(); i++) {
    if (out[i] == "Dear Mr. Reed,") first = i + 2;
    if (out[i] == "Yours sincerely,") last = i - 1;
  }
  ASSERT_GT(first, 0u);
  ASSERT_GT(last, first);
  int paragraphs = 0;
  for (size_t i = first; i < last; i++) {
    if (out[i].empty()) continue;
    size_t end = i;
    while (end < last && !out[end].empty()) end++;
    paragraphs++;
    for (size_t j = i; j + 1 < end; j++) {
      EXPECT_EQ(kLineLength, out[j].size()) << out[j];
      EXPECT_NE(' ', out[j].front()) << out[j];
      EXPECT_NE(' ', out[j].back()) << out[j];
    }
    EXPECT_LT(out[end - 1].size(), kLineLength) << out[end - 1];
    i = end;
  }
  EXPECT_EQ(4, paragraphs);
}

}  // namespace
