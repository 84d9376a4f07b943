// Number styles of the escapes: Roman numerals, Japanese numerals (digit by digit, with units,
// formal), full-width digits and English words. Every Shift-JIS byte below is written out from
// the numeral tables.
#include <gtest/gtest.h>

#include <string>

#include "lang/lang.h"

namespace {

// One row of a style table: the number, the style's variant flag, and the exact bytes the style
// must write.
struct NumberCase {
  int32_t value;
  // Passed as the third argument; for Roman numerals it picks upper over lower case and for
  // English words it capitalises each word, and for the other styles it picks the variant in their
  // tables.
  bool flag;
  std::string expected;
};

// Runs a number style over a table and checks the text and the byte count returned.
template <typename F>
void checkstyle(F style, const std::vector<NumberCase>& cases) {
  // Each case gets its own buffer, so text left over from one row cannot leak into the next.
  for (const NumberCase& c : cases) {
    // Sixty-four bytes hold the longest expectation, 20 bytes for 1234567890 digit by digit, with
    // room for the terminator.
    char buf[64];
    // The result is read back as a C string, so the style must end its output with a terminator.
    int n = style(buf, c.value, c.flag);
    EXPECT_EQ(c.expected, std::string(buf)) << "value " << c.value << " flag " << c.flag;
    // The returned count must equal the bytes written, not counting the terminator.
    EXPECT_EQ(static_cast<int>(c.expected.size()), n) << "value " << c.value;
  }
}

// Checks one decimal digit spelled with the given one, five and ten letters, as the Roman style
// builds each place.
TEST(Numbers, RomanDigitPatterns) {
  const char* expected[10] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
  for (int d = 0; d <= 9; d++) {
    char buf[8];
    // The result is read as buf's first n bytes, so the terminator is not needed here.
    int n = wem::romandigit(buf, d, 'I', 'V', 'X');
    EXPECT_EQ(std::string(expected[d]), std::string(buf, n)) << "digit " << d;
  }
}

// Thousands have only the one letter, so a missing five or ten letter shows as '?'. Only the
// thousands digit and below are kept: 12000 keeps 2000, and 10000 keeps nothing. Zero and negative
// numbers give empty text.
TEST(Numbers, RomanNumerals) {
  checkstyle(wem::romannumber, {
                                   {994, true, "CMXCIV"},
                                   {49, true, "XLIX"},
                                   {1987, false, "mcmlxxxvii"},
                                   {3999, true, "MMMCMXCIX"},
                                   {4000, true, "M?"},  // no five letter for thousands
                                   {6000, true, "?M"},
                                   {9000, false, "m?"},  // nor a ten letter
                                   {12000, true, "MM"},  // ten-thousands are lost
                                   {10000, true, ""},
                                   {1, false, "i"},
                                   {0, true, ""},
                                   {-5, true, ""},
                               });
}

// Every digit takes two bytes, so -12 gives three characters and six bytes.
TEST(Numbers, DigitByDigit) {
  checkstyle(wem::digitnumerals,
             {
                 {0, false, "\x81\x5A"},
                 {0, true, "\x82\x4F"},
                 {-12, false, "\x81\x5A\x88\xEA\x93\xF1"},  // the minus sign reads as zero
                 {305, true, "\x82\x52\x82\x4F\x82\x54"},
                 {1234567890, false,
                  "\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C\x8C\xDC\x98\x5A\x8E\xB5\x94\xAA\x8B\xE3"
                  "\x81\x5A"},
                 {6789, true, "\x82\x55\x82\x56\x82\x57\x82\x58"},
             });
}

// Zero and negative numbers give empty text; the flag switches to the formal forms.
TEST(Numbers, KanjiWithUnits) {
  checkstyle(wem::kanjinumber,
             {
                 {0, false, ""},
                 {-3, false, ""},
                 {1, false, "\x88\xEA"},
                 {10, false, "\x8F\x5C"},
                 {11, false, "\x8F\x5C\x88\xEA"},
                 {20, false, "\x93\xF1\x8F\x5C"},
                 {105, false, "\x95\x53\x8C\xDC"},
                 {110, false, "\x95\x53\x8F\x5C"},
                 {234, false, "\x93\xF1\x95\x53\x8E\x4F\x8F\x5C\x8E\x6C"},
                 {1234, false, "\x90\xE7\x93\xF1\x95\x53\x8E\x4F\x8F\x5C\x8E\x6C"},
                 {10000, false, "\x88\xEA\x96\x9C"},  // one is written before ten thousand
                 {21000, false, "\x93\xF1\x96\x9C\x90\xE7"},
                 // The ten-thousands count is capped at nine.
                 {123456, false,
                  "\x8B\xE3\x96\x9C\x8E\x4F\x90\xE7\x8E\x6C\x95\x53\x8C\xDC\x8F\x5C\x98\x5A"},
                 {234, true, "\x93\xF3\x95\x53\x8E\x51\x8F\x45\x8E\x6C"},
                 {1234, true, "\xE8\x94\x93\xF3\x95\x53\x8E\x51\x8F\x45\x8E\x6C"},
                 {10000, true, "\x88\xEB\xE4\xDD"},
                 {5, true, "\x8C\xDE"},
             });
}

// Only 0 to 99 have words; 100 and negatives give empty text, and with the flag both halves of a
// hyphenated word are capitalised.
TEST(Numbers, EnglishWords) {
  checkstyle(wem::wordnumber, {
                                  {0, false, "zero"},
                                  {7, false, "seven"},
                                  {7, true, "Seven"},
                                  {13, false, "thirteen"},
                                  {20, true, "Twenty"},
                                  {21, true, "Twenty-One"},
                                  {42, false, "forty-two"},
                                  {42, true, "Forty-Two"},
                                  {90, false, "ninety"},
                                  {99, false, "ninety-nine"},
                                  {100, false, ""},
                                  {-1, true, ""},
                              });
}

}  // namespace
