// The character data of -u against ICU, for every code point: the ambiguous characters (ranges
// generated from ICU at build time, looked up through a bitset in the Basic Multilingual Plane),
// the narrow letters and digits, and the decoder's choice for an ambiguous character beside any
// one character, before it or after it (CP932's own characters, which the decoder tells by its
// table when they come before, included).
#include "text/unicode.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <string>

#include "text/utf8.h"

namespace {

const std::string kLdquo = "\xE2\x80\x9C";  // “, ambiguous, CP932's 0x8167

int eastasianwidth(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
}

// A letter or digit a terminal shows in one column, whatever the text around it; half-width
// katakana are Japanese text.
bool narrowalnum(char32_t c) {
  if (c >= 0xFF61 && c <= 0xFF9F) return false;
  int w = eastasianwidth(c);
  bool narrow = w == U_EA_NEUTRAL || w == U_EA_NARROW || w == U_EA_HALFWIDTH;
  return narrow && (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool issurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

std::string utf8of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string hex(char32_t c) {
  char b[16];
  std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(c));
  return b;
}

TEST(Unicode, AmbiguousAndNarrowAlnumAgreeWithIcuForEveryCodePoint) {
  int wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF; c++) {
    bool ambiguous = eastasianwidth(c) == U_EA_AMBIGUOUS;
    if (wem::isambiguous(c) != ambiguous && ++wrong <= 10) {
      ADD_FAILURE() << hex(c) << (ambiguous ? " is" : " is not") << " ambiguous";
    }
    if (wem::isnarrowalnum(c) != narrowalnum(c) && ++wrong <= 10) {
      ADD_FAILURE() << hex(c) << (narrowalnum(c) ? " is" : " is not") << " a narrow alnum";
    }
  }
  EXPECT_EQ(0, wrong);
}

// Whether c continues a user-perceived character begun by a character of no special break
// property, such as a quote: an extending mark, a joiner or a spacing mark.
bool continuescluster(char32_t c) {
  int k = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
  return k == U_GCB_EXTEND || k == U_GCB_ZWJ || k == U_GCB_SPACING_MARK;
}

// A quote alone on a line beside one character c, which comes before it or after it: the quote
// is narrow (one column, part of a word) exactly when c is a narrow letter or digit; a space or
// another ambiguous character is passed over, which leaves the quote with no neighbour, wide, as
// does a character that continues the quote's own cluster (Thai's sara am is a letter so).
TEST(Unicode, QuoteBesideAnyCharacterIsNarrowExactlyBesideANarrowAlnum) {
  int wrong = 0;
  wem::UserArea area;
  for (char32_t c = 0; c <= 0x10FFFF; c++) {
    if (issurrogate(c) || c == '\n') continue;
    if (area.top < 8) area = wem::UserArea();  // the characters CP932 lacks fill the area
    wem::DecodeNotes notes;
    std::string before = wem::decodetext(area, utf8of(c) + kLdquo, notes);
    std::string after = wem::decodetext(area, kLdquo + utf8of(c), notes);
    ASSERT_GE(before.size(), 3u) << hex(c);
    ASSERT_GE(after.size(), 2u) << hex(c);  // a mark joins the quote's unit
    bool narrowbefore =
        wem::pairform(area, before.data() + before.size() - 2) != wem::UnitForm::Wide;
    bool narrowafter = wem::pairform(area, after.data()) != wem::UnitForm::Wide;
    if (narrowbefore != narrowalnum(c) && ++wrong <= 10) {
      ADD_FAILURE() << "quote after " << hex(c) << (narrowbefore ? " narrow" : " wide");
    }
    bool neighbour = !continuescluster(c);
    if (narrowafter != (neighbour && narrowalnum(c)) && ++wrong <= 10) {
      ADD_FAILURE() << "quote before " << hex(c) << (narrowafter ? " narrow" : " wide");
    }
  }
  EXPECT_EQ(0, wrong);
}

}  // namespace
