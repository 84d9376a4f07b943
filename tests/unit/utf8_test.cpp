// The UTF-8 codec of -u: decoding into CP932 codes (the canonical code of characters CP932 has
// twice, the user-defined codes of characters it lacks, the geta mark for what cannot be kept)
// and encoding back, checked against the C library's converter for every CP932 code.
#include "text/utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

using wem::DecodeNotes;
using wem::UserArea;

std::string decode(UserArea& area, const std::string& text, DecodeNotes& notes) {
  return wem::decodetext(area, text, notes);
}

struct DecodeRow {
  const char* why;
  std::string utf8;
  std::string internal;
  bool invalid;
};

TEST(Utf8, DecodesToCp932) {
  const DecodeRow rows[] = {
      {"ASCII, newline and a zero byte pass", std::string("a\\~\n\0z", 6),
       std::string("a\\~\n\0z", 6), false},
      {"kanji become their pairs", "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B", false},
      {"half-width katakana stay single bytes", "\xEF\xBD\xB1\xEF\xBE\x9F", "\xB1\xDF", false},
      {"the fullwidth tilde is 0x8160", "\xEF\xBD\x9E", "\x81\x60", false},
      {"the IBM extension, not the NEC-selected copy", "\xE2\x85\xB0\xE7\xBA\x8A",
       "\xFA\x40\xFA\x5C", false},
      {"the lowest code of a character CP932 has twice", "\xE2\x89\x92\xE2\x85\xA0\xEF\xBF\xA2",
       "\x81\xE0\x87\x54\x81\xCA", false},
      {"a private-use character takes its own user-defined code", "\xEE\x80\x80\xEE\x9D\x97",
       "\xF0\x40\xF9\xFC", false},
      {"a lone continuation byte and a byte never in UTF-8", "a\x80z\xFFz",
       "a\x81\xAC"
       "z\x81\xAC"
       "z",
       true},
      {"an overlong form is two bad bytes", "\xC0\xAF", "\x81\xAC\x81\xAC", true},
      {"so is each byte of a three-byte one", "\xE0\x9F\xBF", "\x81\xAC\x81\xAC\x81\xAC", true},
      {"and of a four-byte one", "\xF0\x8F\xBF\xBF", "\x81\xAC\x81\xAC\x81\xAC\x81\xAC", true},
      {"a surrogate is three bad bytes", "\xED\xA0\x80", "\x81\xAC\x81\xAC\x81\xAC", true},
      {"a cut sequence is one replacement, the byte after it kept", "\xE6\x97z",
       "\x81\xAC"
       "z",
       true},
      {"a sequence cut by the end of the text is one replacement", "z\xF0\x9F\x98", "z\x81\xAC",
       true},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\x81\xAC\x81\xAC\x81\xAC\x81\xAC", true},
      {"kanji between ASCII, the ideographic space and kana",
       "a\xE6\x97\xA5\xE3\x80\x80\xE3\x81\x82z", "a\x93\xFA\x81\x40\x82\xA0z", false},
      {"an overlong form and a surrogate after kanji",
       "\xE6\x97\xA5\xE0\x80\xAF\xE6\x97\xA5\xED\xA0\x80",
       "\x93\xFA\x81\xAC\x81\xAC\x81\xAC\x93\xFA\x81\xAC\x81\xAC\x81\xAC", true},
  };
  for (const DecodeRow& row : rows) {
    UserArea area;
    DecodeNotes notes;
    EXPECT_EQ(row.internal, decode(area, row.utf8, notes)) << row.why;
    EXPECT_EQ(row.invalid, notes.invalid) << row.why;
    EXPECT_TRUE(notes.lost.empty()) << row.why;
  }
}

// A kanji with a combining accent, a kanji before an ideographic variation selector, and a kana
// with the combining sound mark are each one unit, under a user-defined code of their own, and
// come back as they went in.
TEST(Utf8, MarksAfterJapaneseMakeUnitsOfTheirOwn) {
  UserArea area;
  DecodeNotes notes;
  const std::string text =
      "\xE6\x97\xA5\xCC\x81\xE8\xBE\xBB\xF3\xA0\x84\x80\xE3\x81\x8B\xE3\x82\x99"
      "a";
  std::string inside = decode(area, text, notes);
  EXPECT_EQ(
      "\xF9\xFC\xF9\xFB\xF9\xFA"
      "a",
      inside);
  EXPECT_EQ(text, wem::encodetext(area, inside));
}

// Characters CP932 lacks take the user-defined codes from the top down and come back as
// themselves; one-way mappings of the converter (yen sign, wave dash, em dash) are not taken.
TEST(Utf8, KeepsCharactersCp932Lacks) {
  UserArea area;
  DecodeNotes notes;
  const std::string text =
      "caf\xC3\xA9 \xF0\x9F\x98\x80 \xC2\xA5 \xE3\x80\x9C \xE2\x80\x94 \xC3\xA9";
  std::string inside = decode(area, text, notes);
  EXPECT_EQ("caf\xF9\xFC \xF9\xFB \xF9\xFA \xF9\xF9 \xF9\xF8 \xF9\xFC", inside);
  EXPECT_FALSE(notes.invalid);
  EXPECT_EQ(text, wem::encodetext(area, inside));
  // The private-use character whose own code is taken gets another one.
  std::string pua = decode(area, "\xEE\x9D\x97", notes);
  EXPECT_EQ("\xF9\xF7", pua);
  EXPECT_EQ("\xEE\x9D\x97", wem::encodetext(area, pua));
}

TEST(Utf8, FullAreaGivesGetaAndReportsEachCharacterOnce) {
  UserArea area;
  DecodeNotes notes;
  auto utf8of = [](char32_t c) {
    return std::string{
        static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
        static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  };
  for (char32_t c = 0x20000; c < 0x20000 + wem::kUserCodes; c++) decode(area, utf8of(c), notes);
  EXPECT_TRUE(notes.lost.empty());
  EXPECT_EQ("\xF0\x40", decode(area, utf8of(0x20000 + wem::kUserCodes - 1), notes));
  const char32_t extra = 0x20000 + wem::kUserCodes;
  std::string twice = utf8of(extra) + utf8of(extra);
  EXPECT_EQ("\x81\xAC\x81\xAC", decode(area, twice, notes));
  EXPECT_EQ(std::vector<char32_t>{extra}, notes.lost);
  DecodeNotes later;
  EXPECT_EQ("\x81\xAC", decode(area, utf8of(extra), later));
  EXPECT_TRUE(later.lost.empty());
}

// The room is filled with whole characters only, and a character cut by the end of the bytes
// given waits for more when more follow.
TEST(Utf8, StopsAtRoomAndAtCutCharacters) {
  struct Row {
    const char* why;
    std::string utf8;
    bool more;
    size_t room;
    wem::Decoded result;
    size_t used;
    std::string made;
  };
  const Row rows[] = {
      {"a pair does not fit one byte of room", "a\xE6\x97\xA5", false, 2, wem::Decoded::Full, 1,
       "a"},
      {"half-width katakana fits one byte", "a\xEF\xBD\xB1", false, 2, wem::Decoded::All, 4,
       "a\xB1"},
      {"a cut character waits for more", "a\xE6\x97", true, 9, wem::Decoded::Short, 1, "a"},
      {"a cut character at the very end is replaced", "a\xE6\x97", false, 9, wem::Decoded::All, 3,
       "a\x81\xAC"},
      {"kanji fill the room a pair at a time", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", false, 5,
       wem::Decoded::Full, 6, "\x93\xFA\x96\x7B"},
      {"a kanji before a cut character is set, the cut one waits", "\xE6\x97\xA5\xE6\x9C", true, 9,
       wem::Decoded::Short, 3, "\x93\xFA"},
      {"a kanji that ends the bytes waits for what may join it", "a\xE6\x97\xA5", true, 9,
       wem::Decoded::Short, 1, "a"},
      {"ASCII fills the room to the byte", "abcdefghijklmnopqrstuvwxyz", false, 13,
       wem::Decoded::Full, 13, "abcdefghijklm"},
      {"the last ASCII byte waits for what may join it", "abcdefghijkl", true, 16,
       wem::Decoded::Short, 11, "abcdefghijk"},
      {"the letter before an accent goes with it", "abcdefghije\xCC\x81", false, 16,
       wem::Decoded::All, 13, "abcdefghij\xF9\xFC"},
  };
  for (const Row& row : rows) {
    UserArea area;
    DecodeNotes notes;
    char to[16] = {};
    size_t used = 0;
    size_t made = 0;
    wem::Decoded d = wem::decodeutf8(area, row.utf8.data(), row.utf8.size(), row.more, to, row.room,
                                     used, made, notes);
    EXPECT_EQ(row.result, d) << row.why;
    EXPECT_EQ(row.used, used) << row.why;
    EXPECT_EQ(row.made, std::string(to, made)) << row.why;
  }
}

TEST(Utf8, EncodesWhatIsNoCharacterAsReplacement) {
  struct Row {
    const char* why;
    std::string internal;
    std::string utf8;
  };
  const Row rows[] = {
      {"single bytes CP932 leaves unused", "\x80\xA0\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a lead byte before a line feed keeps the line feed", "\x81\n", "\xEF\xBF\xBD\n"},
      {"a lead byte at the end", "a\x93", "a\xEF\xBF\xBD"},
      {"an unassigned pair is one replacement and its second byte", "\x85\x40", "\xEF\xBF\xBD@"},
      {"a user-defined code given to nothing is the private-use character", "\xF0\x40",
       "\xEE\x80\x80"},
      {"the NEC-selected copy is written as its character", "\xED\x40", "\xE7\xBA\x8A"},
  };
  UserArea area;
  for (const Row& row : rows) EXPECT_EQ(row.utf8, wem::encodetext(area, row.internal)) << row.why;
}

// Every CP932 code outside the user-defined area: encoded as the C library converts it, and
// decoded back to itself, or, for a code that repeats another, to a code of the same character
// outside the NEC-selected rows.
TEST(Utf8, RoundTripsEveryCp932Code) {
  ASSERT_TRUE(wem::havecp932());
  iconv_t cd = iconv_open("UTF-8", "CP932");
  ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd);
  UserArea area;
  int codes = 0;
  int repeats = 0;
  for (int k = 0x80; k <= 0xFCFC; k++) {
    std::string code;
    if (k < 0x100) {
      if ((k >= 0x81 && k <= 0x9F) || k >= 0xE0) continue;
      code = std::string(1, static_cast<char>(k));
    } else {
      if ((k >> 8) >= 0xF0 && (k >> 8) <= 0xF9) continue;
      code = std::string{static_cast<char>(k >> 8), static_cast<char>(k & 0xFF)};
    }
    char out[8];
    char* in = code.data();
    char* to = out;
    size_t inleft = code.size();
    size_t outleft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inleft, &to, &outleft) == static_cast<size_t>(-1) || inleft != 0) continue;
    std::string utf8(out, to);
    codes++;
    EXPECT_EQ(utf8, wem::encodetext(area, code)) << std::hex << k;
    DecodeNotes notes;
    std::string back = decode(area, utf8, notes);
    if (back != code) {
      repeats++;
      EXPECT_EQ(utf8, wem::encodetext(area, back)) << std::hex << k;
      EXPECT_FALSE(back >= "\xED\x40" && back <= "\xEE\xFC") << std::hex << k;
    }
    EXPECT_FALSE(notes.invalid) << std::hex << k;
  }
  iconv_close(cd);
  EXPECT_GT(codes, 7000);
  EXPECT_TRUE(area.code.empty());  // no code of CP932 took a user-defined code
  EXPECT_GT(repeats, 0);
}

}  // namespace
