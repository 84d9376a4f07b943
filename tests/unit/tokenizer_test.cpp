// Break classes and display widths: the class of every character the line filler treats
// specially, and the columns texts occupy with escapes, double width, narrow text and
// Shift-JIS characters.
#include <gtest/gtest.h>

#include <string>

#include "format/filler.h"
#include "format/format.h"

namespace {

using wem::Token;

struct ClassCase {
  std::string text;
  uint32_t type;
  uint32_t attr;
  int32_t prespace;
  int cls;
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

TEST(BreakClass, EveryTableEntry) {
  const ClassCase cases[] = {
      {"(", 0, 0, 0, -1},        {")", 0, 0, 0, 1},         {"{", 0, 0, 0, -1},
      {"}", 0, 0, 0, 1},         {"<", 0, 0, 0, -1},        {">", 0, 0, 0, 1},
      {"[", 0, 0, 0, -1},        {"]", 0, 0, 0, 1},         {",", 0, 0, 0, 2},
      {".", 0, 0, 0, 2},         {"?", 0, 0, 0, 2},         {"!", 0, 0, 0, 2},
      {":", 0, 0, 0, 1},         {";", 0, 0, 0, 1},         {"\x81\x69", 1, 0, 0, -1},
      {"\x81\x6A", 1, 0, 0, 1},  {"\x81\x6F", 1, 0, 0, -1}, {"\x81\x70", 1, 0, 0, 1},
      {"\x81\x6D", 1, 0, 0, -1}, {"\x81\x6E", 1, 0, 0, 1},  {"\x81\x83", 1, 0, 0, -1},
      {"\x81\x84", 1, 0, 0, 1},  {"\x81\x75", 1, 0, 0, -1}, {"\x81\x76", 1, 0, 0, 1},
      {"\x81\x77", 1, 0, 0, -1}, {"\x81\x78", 1, 0, 0, 1},  {"\x81\x47", 1, 0, 0, 1},
      {"\x81\x46", 1, 0, 0, 1},  {"\x81\x5B", 1, 0, 0, 1},  {"\x81\x49", 1, 0, 0, 2},
      {"\x81\x44", 1, 0, 0, 2},  {"\x81\x43", 1, 0, 0, 2},  {"\x81\x48", 1, 0, 0, 2},
      {"\x81\x41", 1, 0, 0, 2},  {"\x81\x42", 1, 0, 0, 2},  {"\x81\x68", 1, 0, 0, 2},
  };
  for (const ClassCase& c : cases) EXPECT_EQ(classof(c), c.cls) << "text " << c.text;
}

TEST(BreakClass, OtherTokensAreOrdinary) {
  const ClassCase cases[] = {
      {"a", 0, 0, 0, 0},                 // a letter
      {"((", 0, 0, 0, 0},                // longer than one byte
      {"word.", 0, 0, 1, 0},             // a word, even ending in punctuation
      {"\x82\xA0", 1, 0, 0, 0},          // a kana
      {"\x81\x40\x81\x42", 1, 0, 0, 0},  // full-width space put before a full stop
      {"\x81\x42", 4, 0, 0, 0},          // a .si string is not one double-byte character
      {"", 4, 0, 1, 0},                  // an empty .si string
      {"(", 0, 0x0004, -1, -1},          // double width is not narrow
  };
  for (const ClassCase& c : cases) EXPECT_EQ(classof(c), c.cls) << "text " << c.text;
}

TEST(BreakClass, NarrowGluedTextIsClosing) {
  const ClassCase cases[] = {
      {"abc", 0, 0x0010, -1, 1}, {"(", 0, 0x0020, -1, 1}, {"\x81\x75", 1, 0x0010, -1, 1},
      {"(", 0, 0x0010, 0, -1},  // narrow but not glued: the table decides
      {"abc", 0, 0x0020, 1, 0},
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
