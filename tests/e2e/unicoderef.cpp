// The reference measure: ICU for East Asian Width and the converter of the C library for what
// CP932 has; utf8proc for clusters and categories.
#include "e2e/unicoderef.h"

#include <iconv.h>
#include <unicode/uchar.h>
#include <utf8proc.h>

#include <stdexcept>

namespace wemtest {
namespace {

// CP932 has the character when the converter takes it there and back unchanged.
bool incp932(char32_t c) {
  // Code points in this list count as CP932 characters without asking the converter; any other
  // must make the round trip from UTF-32LE to CP932 and back.
  static const char32_t kOtherTables[] = {0x2014, 0x301C, 0x2016, 0x2212, 0xA2, 0xA3, 0xAC};
  for (char32_t m : kOtherTables)
    if (m == c) return true;
  iconv_t to = iconv_open("CP932", "UTF-32LE");
  iconv_t back = iconv_open("UTF-32LE", "CP932");
  char32_t in = c;
  // A single code point takes at most two CP932 bytes, so eight bytes leave room.
  char mid[8];
  char32_t out = 0;
  char* p = reinterpret_cast<char*>(&in);
  char* q = mid;
  size_t inleft = 4;
  size_t midleft = sizeof mid;
  bool ok = iconv(to, &p, &inleft, &q, &midleft) != static_cast<size_t>(-1);
  // Only the bytes the first conversion wrote are read back; if that conversion failed, `ok` is
  // already false and the second is never run.
  size_t made = sizeof mid - midleft;
  p = mid;
  q = reinterpret_cast<char*>(&out);
  size_t outleft = 4;
  // The character must come back exactly: one that converts but returns as a different code point
  // does not count.
  ok = ok && iconv(back, &p, &made, &q, &outleft) != static_cast<size_t>(-1) && out == c;
  iconv_close(to);
  iconv_close(back);
  return ok;
}

bool ambiguous(char32_t c) {
  // Only the Ambiguous class counts; Neutral and other classes are not ambiguous here.
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH) == U_EA_AMBIGUOUS;
}

bool isspace32(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

bool narrowalnum(char32_t c) {
  // An ambiguous character never decides for Western text, even an accented letter such as é, and
  // neither does a character in U+FF61..U+FF9F.
  if (ambiguous(c) || (c >= 0xFF61 && c <= 0xFF9F)) return false;
  if (utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)) != 1) return false;
  const char* cat = utf8proc_category_string(static_cast<utf8proc_int32_t>(c));
  return cat[0] == 'L' || cat[0] == 'N';
}

}  // namespace

std::u32string codepoints(const std::string& utf8) {
  std::u32string out;
  const auto* s = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
  while (left > 0) {
    utf8proc_int32_t c;
    utf8proc_ssize_t n = utf8proc_iterate(s, left, &c);
    // `utf8proc_iterate` gives a negative length on a malformed sequence, so the loop cannot
    // stall.
    if (n <= 0) throw std::runtime_error("not UTF-8");
    out += static_cast<char32_t>(c);
    s += n;
    left -= n;
  }
  return out;
}

std::string utf8text(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    utf8proc_uint8_t b[4];
    utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), b);
    out.append(reinterpret_cast<char*>(b), static_cast<size_t>(n));
  }
  return out;
}

std::vector<std::u32string> clusters(const std::u32string& text) {
  std::vector<std::u32string> out;
  // One state serves the whole text, so sequences of more than two characters, such as a joined
  // family, stay one cluster; the first character always opens a cluster.
  utf8proc_int32_t state = 0;
  for (size_t i = 0; i < text.size(); i++) {
    if (i == 0 ||
        utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(text[i - 1]),
                                         static_cast<utf8proc_int32_t>(text[i]), &state)) {
      out.emplace_back();
    }
    out.back() += text[i];
  }
  return out;
}

bool cp932ambiguous(char32_t c) {
  // Private-use code points U+E000..U+F8FF are left out even when they round-trip.
  return ambiguous(c) && !(c >= 0xE000 && c <= 0xF8FF) && incp932(c);
}

std::vector<bool> western(const std::u32string& line) {
  auto decisive = [&](size_t k) { return !isspace32(line[k]) && !ambiguous(line[k]); };
  std::vector<bool> out(line.size(), false);
  for (size_t i = 0; i < line.size(); i++) {
    // Counts k down from i - 1 to 0; for i == 0 the loop does not run. In "don’t", the quote's
    // nearest decisive neighbour before it is 'n', so it is Western.
    for (size_t k = i; k-- > 0;) {
      if (decisive(k)) {
        out[i] = narrowalnum(line[k]);
        break;
      }
    }
    // Looks after the character only when the side before did not make it Western. In "…日本",
    // nothing decides before the ellipsis and 日 is wide, so it is not Western.
    if (out[i]) continue;
    for (size_t k = i + 1; k < line.size(); k++) {
      if (decisive(k)) {
        out[i] = narrowalnum(line[k]);
        break;
      }
    }
  }
  return out;
}

int clustercolumns(const std::u32string& cluster, bool westernhere) {
  // `clusters` never yields an empty cluster, so the first character exists; a thumbs-up with a
  // skin tone takes the 2 columns of the thumbs-up.
  char32_t c = cluster[0];
  if (cp932ambiguous(c)) return westernhere ? 1 : 2;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
}

}  // namespace wemtest
