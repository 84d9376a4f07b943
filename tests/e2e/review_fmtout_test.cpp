// Review cases for page assembly, line filling and output: behaviour where a first reading of
// the rules and the code agreed on something else. Expected bytes are worked out by hand.
#include <string>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

// With -ll 4 and no labels, every header and footer is two empty lines, a title of four spaces
// (gaps (4 - 0) / 2 = 2 and 2) and two empty lines.
const std::string kFrame = "\n\n    \n\n\n";

std::string page(const std::string& body) {
  return kFrame + body + kFrame;
}

// pl 20 leaves body lines up to cl 15; four lines bring cl to 9. Shortening the page to 13
// (last body line at cl 8) puts cl past the end, so the next empty line is preceded by an
// empty line and the footer, and opens page 2 at cl 6. Filling that page goes on until its own
// footer at cl 8: two more empty lines.
const Case kCases[] = {
    {"a page end while filling the page fills the page it opened, too (.bp)",
     {"-nf", "-ll", "4", "-pl", "20"},
     "a\nb\nc\nd\n.pl 13\n.bp\nz\n",
     page("a\nb\nc\nd\n\n") + page("\n\n\n") + page("z\n\n\n")},
    {"the end of the run completes the page that its first empty line opened",
     {"-nf", "-ll", "4", "-pl", "20"},
     "a\nb\nc\nd\n.pl 13\n",
     page("a\nb\nc\nd\n\n") + page("\n\n\n")},
};

}  // namespace

WEM_E2E_SUITE(ReviewFmtout, kCases);
