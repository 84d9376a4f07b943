// Character data from utf8proc; the Ambiguous East Asian Width ranges are generated at build
// time (tools/ambiguous.cpp), since utf8proc counts them with the narrow ones.
#include "text/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <bitset>
#include <iterator>

namespace wem {
namespace {

#include "ambiguous.inc"

}  // namespace

int charcolumns(char32_t c) {
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
}

namespace {

// kAmbiguous holds sorted, disjoint [first, last] ranges. upper_bound finds the first range that
// starts after c, so only the range before it can hold c. With ranges {10,12},{20,25}: c = 22
// lands past the end, and 22 <= 25 holds. c = 15 lands on {20,25}, and 15 > 12 fails.
bool searchambiguous(char32_t c) {
  auto after = std::upper_bound(std::begin(kAmbiguous), std::end(kAmbiguous), c,
                                [](char32_t v, const char32_t(&range)[2]) { return v < range[0]; });
  return after != std::begin(kAmbiguous) && c <= (*(after - 1))[1];
}

// The ambiguous characters of the Basic Multilingual Plane, where text mostly is, as bits.
struct BmpBits {
  std::bitset<0x10000> bits;
  BmpBits() {
    for (const auto& range : kAmbiguous) {
      for (char32_t c = range[0]; c <= range[1] && c < 0x10000; c++) bits.set(c);
    }
  }
};

}  // namespace

bool isambiguous(char32_t c) {
  if (c < 0xA1) return false;
  if (c < 0x10000) {
    // Built on the first call with a BMP character and shared after that. A range that runs past
    // U+FFFF sets only its BMP part here; the rest is left to the search.
    static const BmpBits bmp;
    return bmp.bits[c];
  }
  return searchambiguous(c);
}

bool isnarrowalnum(char32_t c) {
  // c | 0x20 folds an upper-case ASCII letter onto its lower case, so 'A' (0x41) becomes 0x61,
  // 'a'. Every other ASCII byte stays outside 'a' to 'z'.
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (c >= 0xFF61 && c <= 0xFF9F) return false;  // half-width katakana: Japanese text
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      // Only a one-column, non-ambiguous letter or number counts, so a wide ideograph or an
      // ambiguous letter never marks the text as Western.
      return charcolumns(c) == 1 && !isambiguous(c);
    default:
      return false;
  }
}

CharKind charkind(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PI:
      return CharKind::Opening;
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PF:
      return CharKind::Closing;
    case UTF8PROC_CATEGORY_ZS:
      return CharKind::Space;
    default:
      return CharKind::Word;
  }
}

bool clusterbreak(ClusterState& s, char32_t c) {
  bool cut = true;
  // The first character always opens a cluster. After it, utf8proc compares the previous character
  // with c, and its state carries across calls, so sequences longer than a pair are judged whole.
  if (s.started) {
    cut = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(s.prev),
                                           static_cast<utf8proc_int32_t>(c), &s.state);
  }
  s.started = true;
  s.prev = c;
  return cut;
}

const char* unicodeversion() {
  return utf8proc_unicode_version();
}

}  // namespace wem
