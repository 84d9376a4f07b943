// The byte-level rules of text: character lengths, fitting whole characters into a room,
// hexadecimal digits, the three readings of an attribute escape (which differ only on damaged or
// cut escapes), the escape writer, and the short copies that move token texts.
#include "text/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using wem::NonDigit;
using wem::Whole;

TEST(Characters, LengthOfTheCharacterAtTheStart) {
  struct {
    std::string text;
    int pair;   // pairlength: escapes are plain bytes
    int whole;  // charlength: escapes whole
  } cases[] = {
      {"", 1, 0},                       // the end: no character (pairlength sees a plain byte)
      {"a", 1, 1},                      //
      {"\x82\xA0z", 2, 2},              // a Shift-JIS pair
      {"\x82", 1, 1},                   // a lead byte that ends the text is one byte
      {"\v0000000Fx", 1, 9},            // a whole escape
      {"\v000F", 1, 5},                 // an escape the text ends inside
      {"\x82\v0000000F", 2, 2},         // the lead byte takes the escape byte as its second byte
      {std::string("\xE0\x40"), 2, 2},  // lead bytes from 0xE0 up
      {std::string("\xA0\x40"), 1, 1},  // 0xA0 to 0xDF are single-byte kana
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.pair, wem::pairlength(c.text.c_str())) << c.text;
    EXPECT_EQ(c.whole, wem::charlength(c.text.c_str())) << c.text;
  }
}

TEST(Characters, FitKeepsWholeCharactersInTheRoom) {
  const std::string pairs =
      "ab\x82\xA0"
      "cd";
  const std::string escaped = "a\v00000001b";
  struct {
    std::string text;
    size_t len;
    size_t room;
    Whole whole;
    size_t fit;
  } cases[] = {
      {pairs, 6, 3, Whole::Pairs, 2},  // the pair does not fit in the last byte of the room
      {pairs, 6, 4, Whole::Pairs, 4},
      {pairs, 6, 100, Whole::Pairs, 6},
      {pairs, 3, 100, Whole::Pairs, 3},  // a lead byte that is the last of the bytes counts alone
      {pairs, 6, 0, Whole::Pairs, 0},
      {escaped, 11, 5, Whole::Pairs, 5},  // an escape of plain bytes may be cut
      {escaped, 11, 5, Whole::PairsAndEscapes, 1},
      {escaped, 11, 10, Whole::PairsAndEscapes, 10},
      {escaped, 11, 11, Whole::PairsAndEscapes, 11},
      {escaped, 4, 10, Whole::PairsAndEscapes, 4},   // the escape counts as the part of it held
      {"a\v0001", 6, 6, Whole::PairsAndEscapes, 6},  // an escape the text ends inside
      {"a\v0001", 6, 5, Whole::PairsAndEscapes, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.fit, wem::fitchars(c.text.data(), c.len, c.room, c.whole))
        << c.text << " len " << c.len << " room " << c.room;
  }
}

TEST(Hex, DigitValues) {
  struct {
    char c;
    int value;
  } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'A', 10},  {'f', 15},
               {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},  {':', -1},
               {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xC1', -1}};
  for (const auto& c : cases) EXPECT_EQ(c.value, wem::hexvalue(c.c)) << "char " << c.c;
}

TEST(Hex, ReadStopsAtTheCountOrAtAnotherByte) {
  constexpr uint32_t kUntouched = 0xDEAD;
  struct {
    const char* text;
    int count;
    NonDigit other;
    int read;
    uint32_t value;
  } cases[] = {
      {"7fz", 4, NonDigit::Stop, 2, 0x7F},
      {"7fz1", 4, NonDigit::Zero, 4, 0x7F01},  // the other byte read as a 0
      {"123", 2, NonDigit::Stop, 2, 0x12},
      {"x1", 2, NonDigit::Stop, 0, kUntouched},  // nothing read: the value is left as it was
      {"", 4, NonDigit::Stop, 0, kUntouched},
      {"FFFFFFFF", 8, NonDigit::Stop, 8, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    uint32_t value = kUntouched;
    EXPECT_EQ(c.read, wem::readhex(c.text, c.count, &value, c.other)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
}

// Each reading of the same escapes: the formatter's attribute word, the low half for column
// counting, the low half with other bytes as 0 (the blanks of a joined buffer), and the
// output's two halves. A reading that finds no digit leaves the attribute as it was (kKept).
TEST(Escapes, TheReadingsAgreeOnWholeEscapesAndDifferOnDamagedOnes) {
  constexpr uint32_t kKept = 0x7777;
  struct {
    const char* text;
    int length;
    uint32_t word;
    uint32_t low;
    uint32_t lowzero;
    uint32_t h;
    uint32_t a;
  } cases[] = {
      {"\v12AB00C5", 9, 0x12AB00C5, 0xC5, 0xC5, 0x12AB, 0xC5},
      {"\v12ab00c5", 9, 0x12AB00C5, 0xC5, 0xC5, 0x12AB, 0xC5},    // lower case is read alike
      {"\v12AB00C5ff", 9, 0x12AB00C5, 0xC5, 0xC5, 0x12AB, 0xC5},  // nine bytes, no more
      {"\v0000z0C1", 9, 0, kKept, 0xC1, 0, 0},                    // a byte that is no digit
      {"\vG0000001", 9, kKept, 0x1, 0x1, 0, 0x1},                 // no digit at the start
      {"\v1234567", 8, 0x1234567, 0x567, 0x567, 0x1234, 0x567},   // cut after seven digits
      {"\v0001", 5, 0x1, kKept, kKept, 0x1, 0},                   // cut before the low half
      {"\v", 1, kKept, kKept, kKept, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + 1);
    int n = wem::escapelength(c.text);
    EXPECT_EQ(c.length, n);
    uint32_t word = kKept;
    uint32_t low = kKept;
    uint32_t lowzero = kKept;
    EXPECT_EQ(c.word != kKept, wem::escapeword(c.text, n, &word));
    EXPECT_EQ(c.low != kKept, wem::escapelow(c.text, n, &low));
    EXPECT_EQ(c.lowzero != kKept, wem::escapelow(c.text, n, &lowzero, NonDigit::Zero));
    EXPECT_EQ(c.word, word);
    EXPECT_EQ(c.low, low);
    EXPECT_EQ(c.lowzero, lowzero);
    uint32_t h = kKept;
    uint32_t a = kKept;
    EXPECT_EQ(c.length, wem::readescape(c.text, &h, &a));
    EXPECT_EQ(c.h, h);
    EXPECT_EQ(c.a, a);
  }
}

TEST(Escapes, WrittenAsNineBytesInUpperCase) {
  struct {
    uint32_t word;
    std::string bytes;
  } cases[] = {
      {0, "\v00000000"},
      {0x1234ABCD, "\v1234ABCD"},
      {0x00008000, "\v00008000"},
      {0xFFFFFFFFu, "\vFFFFFFFF"},
  };
  for (const auto& c : cases) {
    std::string to(12, '.');
    wem::writeescape(to.data() + 1, c.word);
    EXPECT_EQ("." + c.bytes + "..", to);
  }
}

TEST(CopyBytes, EveryLengthCopiesExactlyThoseBytes) {
  std::string from;
  for (int i = 0; i < 40; i++) from += static_cast<char>('A' + i);
  for (size_t n = 0; n <= from.size(); n++) {
    std::string to(48, '.');
    wem::copybytes(to.data() + 2, from.data(), n);
    EXPECT_EQ(".." + from.substr(0, n) + std::string(46 - n, '.'), to) << n;
  }
}

}  // namespace
