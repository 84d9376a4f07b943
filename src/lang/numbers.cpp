// Number styles of the escapes: Roman numerals, Japanese numerals digit by digit or with units
// (ordinary or formal), full-width digits and English words. Each writes a terminated text into
// a destination of at least 64 bytes and returns the number of bytes written.
#include <cstdio>
#include <cstring>

#include "lang/lang.h"

namespace wem {
namespace {

// Shift-JIS numerals: digits 0 to 9, then the units ten thousand, thousand, hundred, ten.
constexpr const char* kKanji[14] = {
    "\x81\x5A", "\x88\xEA", "\x93\xF1", "\x8E\x4F", "\x8E\x6C", "\x8C\xDC", "\x98\x5A",
    "\x8E\xB5", "\x94\xAA", "\x8B\xE3", "\x96\x9C", "\x90\xE7", "\x95\x53", "\x8F\x5C",
};
constexpr const char* kFormal[14] = {
    "\x97\xEB", "\x88\xEB", "\x93\xF3", "\x8E\x51", "\x8E\x6C", "\x8C\xDE", "\x98\x5A",
    "\x8E\xB5", "\x94\xAA", "\x8B\xE3", "\xE4\xDD", "\xE8\x94", "\x95\x53", "\x8F\x45",
};
constexpr const char* kFullWidth[10] = {
    "\x82\x4F", "\x82\x50", "\x82\x51", "\x82\x52", "\x82\x53",
    "\x82\x54", "\x82\x55", "\x82\x56", "\x82\x57", "\x82\x58",
};

constexpr const char* kWords[21] = {
    "zero",     "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty",
};
constexpr const char* kTens[10] = {
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety",
};

int putpair(char* dest, const char* pair) {
  dest[0] = pair[0];
  dest[1] = pair[1];
  return 2;
}

int putword(char* dest, const char* word, bool capitalised) {
  int n = static_cast<int>(std::strlen(word));
  std::memcpy(dest, word, n);
  if (capitalised) dest[0] = static_cast<char>(dest[0] - 'a' + 'A');
  return n;
}

}  // namespace

int romandigit(char* dest, int digit, char one, char five, char ten) {
  // 1, 5 and T stand for the one, five and ten letters.
  static constexpr const char* kPatterns[10] = {"",  "1",  "11",  "111",  "15",
                                                "5", "51", "511", "5111", "1T"};
  int n = 0;
  if (digit < 0 || digit > 9) digit = 0;
  for (const char* p = kPatterns[digit]; *p; p++)
    dest[n++] = *p == '1' ? one : *p == '5' ? five : ten;
  dest[n] = '\0';
  return n;
}

// The thousands have no five or ten letter; ten-thousands and above are lost.
int romannumber(char* dest, int32_t value, bool upper) {
  const char* letters = upper ? "IVXLCDM?" : "ivxlcdm?";
  int n = 0;
  dest[0] = '\0';
  if (value <= 0) return 0;
  if (value >= 1000)
    n += romandigit(dest + n, value / 1000 % 10, letters[6], letters[7], letters[7]);
  value %= 1000;
  if (value >= 100) n += romandigit(dest + n, value / 100, letters[4], letters[5], letters[6]);
  value %= 100;
  if (value >= 10) n += romandigit(dest + n, value / 10, letters[2], letters[3], letters[4]);
  value %= 10;
  if (value >= 1) n += romandigit(dest + n, value, letters[0], letters[1], letters[2]);
  return n;
}

// A minus sign counts as the digit 0.
int digitnumerals(char* dest, int32_t value, bool fullwidth) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  int n = 0;
  for (const char* p = digits; *p; p++) {
    int d = *p == '-' ? 0 : *p - '0';
    n += putpair(dest + n, fullwidth ? kFullWidth[d] : kKanji[d]);
  }
  dest[n] = '\0';
  return n;
}

// The ten-thousands count is capped at 9; a count of one before thousand, hundred or ten is
// not written.
int kanjinumber(char* dest, int32_t value, bool formal) {
  static constexpr int32_t kDivisors[5] = {10000, 1000, 100, 10, 1};
  const char* const* table = formal ? kFormal : kKanji;
  int n = 0;
  for (int i = 0; i < 5 && value > 0; i++) {
    int32_t q = value / kDivisors[i];
    if (q > 9) q = 9;
    if (q != 0) {
      if (!(q == 1 && i >= 1 && i <= 3)) n += putpair(dest + n, table[q]);
      if (i < 4) n += putpair(dest + n, table[10 + i]);
    }
    value %= kDivisors[i];
  }
  dest[n] = '\0';
  return n;
}

int wordnumber(char* dest, int32_t value, bool capitalised) {
  int n = 0;
  if (value >= 0 && value <= 20) {
    n = putword(dest, kWords[value], capitalised);
  } else if (value > 20 && value <= 99) {
    n = putword(dest, kTens[value / 10], capitalised);
    if (value % 10 != 0) {
      dest[n++] = '-';
      n += putword(dest + n, kWords[value % 10], capitalised);
    }
  }
  dest[n] = '\0';
  return n;
}

}  // namespace wem
