// Filling and justification on one-line documents: where lines break, justification
// alternating from the right and the left, sentence spacing and its exception list, collapsing
// of written spaces, attribute escapes in plain output, and the page an environment completes.
// The documents of more than one line are in tests/regress/fill.
#include <cstdio>
#include <string>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

const Case kBreaks[] = {
    {.name = "a line of 19 columns gets its missing column in the last gap, from the right",
     .args = {"-t", "-ll", "20"},
     .in = "aaa bbb ccc ddd eee fff\n",
     .out = "aaa bbb ccc ddd  eee\nfff\n"},
    {.name = "the next justified line is widened from the left",
     .args = {"-t", "-ll", "20"},
     .in = "aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk\n",
     .out = "aaa bbb ccc ddd  eee\nfff  ggg hhh iii jjj\nkkk\n"},
    {.name = "passes alternate: after six even passes the odd column goes to the right gap",
     .args = {"-t", "-ll", "21"},
     .in = "aa bb cc wwwwwwwwwwwwww\n",
     .out = "aa       bb        cc\nwwwwwwwwwwwwww\n"},
    {.name = "a word longer than the line stands alone on its line",
     .args = {"-t", "-ll", "10"},
     .in = "ab cdefghijklmnop qr\n",
     .out = "ab\ncdefghijklmnop\nqr\n"},
    {.name = "the last line of a text without a newline keeps its last word",
     .args = {"-t"},
     .in = "aaa bbb",
     .out = "aaa bbb\n"},
    {.name = "without fill a long line still breaks, and the break is justified",
     .args = {"-t", "-nf", "-ll", "10"},
     .in = "aaa bbb ccc ddd\n",
     .out = "aaa    bbb\nccc ddd\n"},
};
WEM_E2E_SUITE(FillBreaks, kBreaks);

const Case kSpacing[] = {
    {.name = "a sentence end is followed by two spaces",
     .args = {"-t", "-ll", "30"},
     .in = "One. Two. Three\n",
     .out = "One.  Two.  Three\n"},
    {.name = "without an exception list, Mr. ends a sentence",
     .args = {"-t", "-ll", "16"},
     .in = "Mr. Smith came here today\n",
     .out = "Mr.  Smith  came\nhere today\n"},
    {.name = "several written spaces collapse on a justified line",
     .args = {"-t", "-ll", "10"},
     .in = "aa   bb cc dd\n",
     .out = "aa  bb  cc\ndd\n"},
    {.name = "without justify they are written as in the input",
     .args = {"-t", "-ll", "10", "-nj"},
     .in = "aa   bb cc dd\n",
     .out = "aa   bb cc\ndd\n"},
    {.name = "without justify the written width decides the break",
     .args = {"-t", "-ll", "9", "-nj"},
     .in = "aa   bb cc dd\n",
     .out = "aa   bb\ncc dd\n"},
    {.name = "a last line whose written spacing is too wide is justified, so it collapses",
     .args = {"-t", "-ll", "8"},
     .in = "aa   bb  cc\n",
     .out = "aa bb cc\n"},
    {.name = "a last line that fits as written keeps its spaces",
     .args = {"-t", "-ll", "20"},
     .in = "aa   bb\n",
     .out = "aa   bb\n"},
};
WEM_E2E_SUITE(FillSpacing, kSpacing);

// Plain output shows attributes by overprinting: the underline pass (underscores, then a
// carriage return) and four bold passes come before the main pass.
const Case kAttributes[] = {
    {.name = "an underlined word: the space after it is not underlined",
     .args = {"-t", "-ll", "20"},
     .in = "\x0B"
           "00000001"
           "ab\x0B"
           "00000000"
           " cd\n",
     .out = "__   \rab cd\n"},
    {.name = "a bold word takes four bold passes",
     .args = {"-t"},
     .in = "\x0B"
           "00000002"
           "ab\x0B"
           "00000000"
           " c\n",
     .out = "ab  \rab  \rab  \rab  \rab c\n"},
};
WEM_E2E_SUITE(FillAttributes, kAttributes);

// The end of an environment sets the pending text and completes the page.
const Case kEnvironments[] = {
    {.name = "the last page is filled with empty lines up to its footer",
     .args = {"-pl", "12", "-ll", "1"},
     .in = "a\n",
     .out = "\n\n \n\n\n"
            "a\n"
            "\n"
            "\n\n \n\n\n"},
};
WEM_E2E_SUITE(FillEnvironments, kEnvironments);

// A paragraph that never breaks has its oldest lines set before the break once the pending text
// is far longer than any line can be (about 1,800 lines at the default line length). 100,000
// numbered words of seven columns, seven to an input line, no empty or indented line: the lines
// set early are exactly those the break would have set, nine words to a line of 72 columns
// (nine take 71, ten would take 79), in order, none lost or repeated.
TEST(FillBacklog, AParagraphThatNeverBreaksIsSetAsTheBreakWouldSetIt) {
  constexpr int kWords = 100000;
  std::string doc;
  std::string expected;
  for (int i = 0; i < kWords; i++) {
    char word[16];
    std::snprintf(word, sizeof word, "w%06d", i);
    bool last = i == kWords - 1;
    doc += word;
    doc += i % 7 == 6 || last ? '\n' : ' ';
    expected += word;
    expected += i % 9 == 8 || last ? '\n' : ' ';
  }
  wemtest::Result got = wemtest::runwem({"-t", "-nj"}, doc);
  EXPECT_EQ(0, got.status);
  EXPECT_EQ("", got.err);
  EXPECT_TRUE(wemtest::samebytes("output", expected, got.out));
}

// The words w000000, w000001, ... of seven columns from `first` on, `perline` to an output line,
// the last line as long as the words left.
std::string numbered(int first, int count, int perline) {
  std::string text;
  for (int i = 0; i < count; i++) {
    char word[16];
    std::snprintf(word, sizeof word, "w%06d", first + i);
    text += word;
    text += i % perline == perline - 1 || i == count - 1 ? '\n' : ' ';
  }
  return text;
}

// Without justification, 7-column words set 9 to a line of 72 columns (9 take 71, 10 would take 79)
// and 5 to a line of 40 (5 take 39, 6 would take 47).
constexpr int kWordsAt72 = 9;
constexpr int kWordsAt40 = 5;

// What a document sees of the backlog: lines set early keep the line length they were set with.
// The line length changed by assignment, which does not break, before the end of a paragraph of
// 100,000 words: the oldest lines went out at 72 columns, the rest are set at 40 by the break.
// How many went early is the pool's business, but some did, and no more than leave about 1,800
// lines of pending text (twice that is allowed here) for the break.
TEST(FillBacklog, LinesSetEarlyKeepTheLineLengthTheyWereSetWith) {
  constexpr int kWords = 100000;
  std::string doc = numbered(0, kWords, 7) + ".ex ll=40\n" + numbered(kWords, 1, 1);
  wemtest::Result got = wemtest::runwem({"-t", "-nj"}, doc);
  EXPECT_EQ(0, got.status);
  EXPECT_EQ("", got.err);
  std::string early = numbered(0, kWords, kWordsAt72);
  size_t lines = 0;  // the lines of the output that are those set at 72 columns
  for (size_t at = 0; at < got.out.size() && at < early.size();) {
    size_t end = early.find('\n', at) + 1;
    if (got.out.compare(at, end - at, early, at, end - at) != 0) break;
    lines++;
    at = end;
  }
  int set = static_cast<int>(lines) * kWordsAt72;
  EXPECT_GT(lines, 0u);
  EXPECT_LT(kWords + 1 - set, 2 * 1800 * kWordsAt72);
  EXPECT_TRUE(wemtest::samebytes(
      "output", numbered(0, set, kWordsAt72) + numbered(set, kWords + 1 - set, kWordsAt40),
      got.out));
}

// The pool counts the chunks it holds, each given back at a break included: forty ordinary
// paragraphs of 1,000 words, each taking several chunks and giving all but one back at its
// break, leave the count where it started. Each paragraph is far below the backlog, so it
// waits for its break whole and is set at the line length it has then, 40, never at the 72 it
// had while its text came in.
TEST(FillBacklog, OrdinaryParagraphsNeverBringTheBacklogNearer) {
  constexpr int kParagraphs = 40;
  constexpr int kWords = 1000;
  std::string doc;
  std::string expected;
  for (int p = 0, first = 0; p < kParagraphs; p++, first += kWords + 1) {
    doc += ".ex ll=72\n" + numbered(first, kWords, 7) + ".ex ll=40\n" +
           numbered(first + kWords, 1, 1) + ".br\n";
    expected += numbered(first, kWords + 1, kWordsAt40);
  }
  wemtest::Result got = wemtest::runwem({"-t", "-nj"}, doc);
  EXPECT_EQ(0, got.status);
  EXPECT_EQ("", got.err);
  EXPECT_TRUE(wemtest::samebytes("output", expected, got.out));
}

}  // namespace
