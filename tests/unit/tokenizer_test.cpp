// Break classes and display widths: which tokens are not classed by their character, and the
// columns texts occupy with escapes, double width, narrow text and Shift-JIS characters. What
// the classes do to line breaks is shown end to end (the Japanese and fill tests).
#include <gtest/gtest.h>

#include <string>

#include "format/filler.h"
#include "format/format.h"

namespace {

using wem::Token;

// A token's text, type, attributes and spacing before it, and its expected class; a field
// left out is 0.
struct ClassCase {
  std::string text;
  uint32_t type = 0;
  uint32_t attr = 0;
  int32_t prespace = 0;
  int cls = 0;
};

// The class of a token made as the tokenizer makes it, with the given spacing before it.
int classof(const ClassCase& c) {
  wem::Run r;
  wem::FormatEnv* env = wem::newenv(r, 72, 66, 0x18);
  Token* t = wem::maketoken(r, env, c.text.data(), c.text.size(), c.type, c.attr);
  t->prespace = c.prespace;
  int cls = wem::breakclass(t);
  wem::freetoken(r, t);
  return cls;
}

TEST(BreakClass, TokensOtherThanOneListedCharacterAreOrdinary) {
  const ClassCase cases[] = {
      {.text = "a", .cls = 0},                            // a letter
      {.text = "((", .cls = 0},                           // longer than one byte
      {.text = "word.", .prespace = 1, .cls = 0},         // a word, even ending in punctuation
      {.text = "\x82\xA0", .type = 1, .cls = 0},          // a kana
      {.text = "\x81\x40\x81\x42", .type = 1, .cls = 0},  // full-width space put before a full stop
      {.text = "\x81\x42", .type = 4, .cls = 0},  // a .si string is not one double-byte character
      {.text = "", .type = 4, .prespace = 1, .cls = 0},          // an empty .si string
      {.text = "(", .attr = 0x0004, .prespace = -1, .cls = -1},  // double width is not narrow
  };
  for (const ClassCase& c : cases) EXPECT_EQ(classof(c), c.cls) << "text " << c.text;
}

TEST(BreakClass, NarrowGluedTextIsClosing) {
  const ClassCase cases[] = {
      {.text = "abc", .attr = 0x0010, .prespace = -1, .cls = 1},
      {.text = "(", .attr = 0x0020, .prespace = -1, .cls = 1},
      {.text = "\x81\x75", .type = 1, .attr = 0x0010, .prespace = -1, .cls = 1},
      {.text = "(", .attr = 0x0010, .cls = -1},  // narrow but not glued: the table decides
      {.text = "abc", .attr = 0x0020, .prespace = 1, .cls = 0},
  };
  for (const ClassCase& c : cases) EXPECT_EQ(classof(c), c.cls) << "text " << c.text;
}

struct WidthCase {
  std::string text;
  uint32_t attr;
  int width;
};

TEST(TextWidth, Columns) {
  const WidthCase cases[] = {
      {"", 0, 0},
      {"abc", 0, 3},
      {"abc\ndef", 0, 3},               // stops at a newline
      {"a b", 0x0004, 5},               // double width; a space stays 1
      {"ab", 0x0010, 2},                // narrow single bytes
      {"ab", 0x0014, 2},                // narrow wins over double width
      {"\x82\xA0\x82\xA2", 0, 4},       // two kana
      {"\x82\xA0\x82\xA2", 0x0004, 8},  // double-width kana
      {"\x82\xA0\x82\xA2", 0x0020, 2},  // narrow kana
      {"\x82\xA0 ", 0x0010, 2},         // narrow kana and a space
      {"\x0B"
       "00000004"
       "ab",
       0, 4},  // an escape takes no columns
      {"\x0B"
       "00000004"
       "a\x0B"
       "00000000"
       "b",
       0, 3},  // and ends at the next one
      {"\x0B"
       "00000000"
       "ab",
       0x0004, 2},  // an escape can switch off
      {"\x0B"
       "00040000"
       "ab",
       0, 2},  // the high half is not attributes
      {"\x0B"
       "FFFF0001"
       "ab",
       0x0004, 2},
      {"ab\x0B"
       "00000010"
       "cd\x82\xA0",
       0, 5},  // narrow from the middle on
      {"ab\x0B"
       "0000",
       0, 2},           // an escape cut by the end
      {"a\x82", 0, 1},  // a lead byte without its pair
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(wem::textwidth(c.text.c_str(), c.attr), c.width) << "text " << c.text;
  }
}

}  // namespace
