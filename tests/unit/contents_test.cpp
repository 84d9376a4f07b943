// Cutting contents titles to a number of columns: single bytes take one column, double-byte
// characters two, and a double-byte character never ends up split or past the limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "format/format.h"

namespace {

// A double-byte character (Shift-JIS hiragana a), two columns wide.
#define K "\x82\xA0"

struct ClipCase {
  const char* why;
  const char* text;
  int columns;
  const char* expected;
};

const ClipCase kClipCases[] = {
    {"single bytes stop at the limit", "abcdefgh", 6, "abcdef"},
    {"a text that fits is copied whole and terminated", "abc", 6, "abc"},
    {"a text of exactly the limit", "abcdef", 6, "abcdef"},
    {"double-byte run filling the limit exactly", K K K K, 6, K K K},
    {"double-byte run with an odd limit pads the last column", K K K K, 7, K K K " "},
    {"double-byte after a single byte at n-3 is copied, then padded", "abc" K, 6, "abc" K " "},
    {"double-byte after a single byte at n-2 is replaced by spaces", "abcd" K, 6, "abcd  "},
    {"double-byte after a single byte at n-1 is replaced by a space", "abcde" K, 6, "abcde "},
    {"double-byte after double-byte at n-2 is copied", "ab" K K "c", 6, "ab" K K},
    {"after a double-byte at n-1 the rest is dropped whatever follows", "ab" K "c", 5, "ab" K " "},
    {"a text ending after a double-byte character is terminated", "a" K, 6, "a" K},
    {"a lead byte without its second byte is dropped", "ab\x82", 6, "ab"},
};

class ClipColumns : public ::testing::TestWithParam<ClipCase> {};

// The destination starts filled with a marker and is terminated at the limit afterwards, as the
// contents writer does; a clip that wrongly leaves the text unterminated shows the marker.
TEST_P(ClipColumns, CutsToColumns) {
  const ClipCase& c = GetParam();
  char dest[64];
  std::memset(dest, '#', sizeof dest);
  wem::clipcolumns(dest, c.text, c.columns);
  dest[c.columns] = '\0';
  EXPECT_EQ(std::string(c.expected), std::string(dest)) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, ClipColumns, ::testing::ValuesIn(kClipCases));

}  // namespace
