// The UTF-8 codec of -u. Its CP932 tables are made once per process, at the first run that asks
// for them, from the C library's converter; a run without -u never makes them. The way back from
// Unicode is the inverse of CP932's own table, so a character goes in and comes out as itself:
// the converter's one-way extras (U+00A5 as a backslash, U+2014 as 0x815C, U+301C as 0x8160) are
// not taken, as they would turn a yen sign into an escape or change the character written back.
#include "text/utf8.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "text/bytes.h"
#include "text/unicode.h"

namespace wem {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kPrivateFirst = 0xE000;  // CP932's 0xF040 in Unicode
constexpr int kTrails = 188;                // trail bytes of a lead byte
constexpr int kLowTrails = 63;              // of which 0x40 to 0x7E; then 0x80 to 0xFC
// CP932 has three codes for some characters: the NEC-selected IBM extensions (0xED40 to 0xEEFC)
// repeat the IBM extensions (0xFA40 up) and are never the code a character is given.
constexpr uint16_t kNecSelectedFirst = 0xED40;
constexpr uint16_t kNecSelectedLast = 0xEEFC;

struct Tables {
  bool ok = false;
  char16_t unicode[0x10000] = {};  // CP932 code (a byte, or lead and trail) -> character; 0 none
  uint16_t code[0x10000] = {};     // character -> its CP932 code; 0 none
  // character -> its double-byte code for a character from U+0800 up (three bytes of UTF-8)
  // that is neither ambiguous nor a space: alone, such a character is its code and makes the
  // line Japanese, whatever stands around it; 0 for any other
  uint16_t alone[0x10000] = {};
  // double-byte code below the user-defined area -> the three bytes of UTF-8 of its character,
  // the first in the low byte, for a character from U+0800 up; 0 for any other
  uint32_t utf8[0x10000] = {};
};

bool istrail(int b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

uint16_t codeat(int index) {
  int lead = 0xF0 + index / kTrails;
  int t = index % kTrails;
  return static_cast<uint16_t>(lead << 8 | (t < kLowTrails ? 0x40 + t : 0x80 + t - kLowTrails));
}

// The one BMP character that CP932 bytes convert to, or 0.
char16_t convert(iconv_t cd, const char* bytes, size_t n) {
  unsigned char out[8];
  char* in = const_cast<char*>(bytes);
  char* to = reinterpret_cast<char*>(out);
  size_t inleft = n;
  size_t outleft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inleft, &to, &outleft) == static_cast<size_t>(-1)) return 0;
  if (inleft != 0 || outleft != sizeof out - 4 || out[2] != 0 || out[3] != 0) return 0;
  return static_cast<char16_t>(out[0] | out[1] << 8);
}

void enter(Tables& t, uint16_t k, char16_t c) {
  if (c == 0) return;
  t.unicode[k] = c;
  uint16_t& back = t.code[c];
  if (back == 0 || (back >= kNecSelectedFirst && back <= kNecSelectedLast)) back = k;
}

// Codes are entered in rising order, so a character with several codes keeps its lowest, the
// NEC-selected extensions apart. The user-defined area is left to UserArea.
std::unique_ptr<Tables> maketables() {
  auto t = std::make_unique<Tables>();
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return t;
  for (int b = 0x80; b <= 0xFF; b++) {
    if (isleadbyte(b)) continue;
    char one = static_cast<char>(b);
    enter(*t, static_cast<uint16_t>(b), convert(cd, &one, 1));
  }
  for (int lead = 0x81; lead <= 0xFC; lead++) {
    if (!isleadbyte(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; trail++) {
      uint16_t k = static_cast<uint16_t>(lead << 8 | trail);
      if (!istrail(trail) || userindex(k) >= 0) continue;
      char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      enter(*t, k, convert(cd, pair, 2));
    }
  }
  iconv_close(cd);
  for (char32_t c = 0x800; c < 0x10000; c++) {
    if (t->code[c] >= 0x100 && c != 0x3000 && !isambiguous(c)) t->alone[c] = t->code[c];
  }
  for (uint32_t k = 0x8100; k < 0xF000; k++) {
    char32_t c = t->unicode[k];
    if (!isleadbyte(static_cast<int>(k >> 8)) || c < 0x800) continue;
    t->utf8[k] = (0xE0 | c >> 12) | (0x80 | (c >> 6 & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16;
  }
  t->ok = true;
  return t;
}

const Tables& tables() {
  static const std::unique_ptr<Tables> t = maketables();
  return *t;
}

// The length of the UTF-8 sequence at s (avail bytes, at least one) with its character in c:
// > 0 a whole character; < 0 minus the length of the ill-formed part to be replaced as one
// (the longest start of a sequence that could still have become a character); 0 a sequence
// that is well formed so far but cut by the end of the bytes.
int sequence(const unsigned char* s, size_t avail, char32_t& c) {
  unsigned char b = s[0];
  int need;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    c = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // shorter forms are overlong
    if (b == 0xED) hi = 0x9F;  // surrogates are no characters
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    c = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return -1;
  }
  for (int k = 1; k <= need; k++) {
    if (static_cast<size_t>(k) >= avail) return 0;
    unsigned char next = s[k];
    if (next < (k == 1 ? lo : 0x80) || next > (k == 1 ? hi : 0xBF)) return -k;
    c = c << 6 | (next & 0x3F);
  }
  return need + 1;
}

// Characters CP932 lacks that other Shift-JIS tables put on a CP932 code: they are set as that
// code's character is (all of them are of break class 0) and written back as themselves.
constexpr char32_t kMapped[] = {0x2014, 0x301C, 0x2016, 0x2212, 0x00A2, 0x00A3, 0x00AC};
constexpr uint16_t kMappedCodes[] = {0x815C, 0x8160, 0x8161, 0x817C, 0x8191, 0x8192, 0x81CA};

bool ismapped(char32_t c) {
  for (char32_t m : kMapped)
    if (m == c) return true;
  return false;
}

// The longest unit of several characters kept whole, in bytes of UTF-8; the marks after that
// are units of their own.
constexpr size_t kClusterBytes = 64;

// The code a unit is kept under, or the geta mark when the area is full. `key` finds a unit of
// one character, `text` (empty then) one of several.
uint16_t usercode(UserArea& a, char32_t c, char32_t key, const std::string& text, UnitForm form,
                  DecodeNotes& notes) {
  if (text.empty()) {
    if (auto found = a.code.find(key); found != a.code.end()) return found->second;
  } else if (auto found = a.clusters.find(text); found != a.clusters.end()) {
    return found->second;
  }
  if (a.character.empty()) {
    a.character.assign(kUserCodes, 0);
    a.cluster.assign(kUserCodes, std::string());
    a.form.assign(kUserCodes, UnitForm::Wide);
  }
  int index = -1;
  bool own = text.empty() && key == c && form == UnitForm::Wide;
  if (own && c >= kPrivateFirst && c < kPrivateFirst + kUserCodes &&
      a.character[c - kPrivateFirst] == 0) {
    index = static_cast<int>(c - kPrivateFirst);
  } else {
    while (a.top > 0 && a.character[a.top - 1] != 0) a.top--;
    if (a.top > 0) index = --a.top;
  }
  if (index < 0) {
    if (a.lost.insert(c).second) notes.lost.push_back(c);
    return kGeta;
  }
  a.character[index] = c;
  a.form[index] = form;
  if (text.empty()) {
    a.code.emplace(key, codeat(index));
  } else {
    a.cluster[index] = text.substr(1);
    a.clusters.emplace(text, codeat(index));
  }
  return codeat(index);
}

bool isspacechar(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// The character at s[i] (avail bytes from there) and its length, 0 when it is cut or ill formed.
int peek(const unsigned char* s, size_t avail, char32_t& c) {
  if (s[0] < 0x80) {
    c = s[0];
    return 1;
  }
  int n = sequence(s, avail, c);
  return n > 0 ? n : 0;
}

// Brings the line context up to position i: the bytes since its mark are plain ASCII, which the
// quick path of the decoder passed without looking.
void catchup(LineContext& x, const unsigned char* s, size_t i) {
  for (size_t k = i; k > x.mark; k--) {
    unsigned char b = s[k - 1];
    if (b == '\n') {
      x.western = false;
      break;
    }
    if (b != ' ' && b != '\t') {
      x.western = isnarrowalnum(b);
      break;
    }
  }
  x.mark = i;
}

// Whether the nearest character from s[i] on (spaces and ambiguous characters passed over) is a
// narrow letter or digit, on the same line and within the bytes at hand.
bool westernahead(LineContext& x, const unsigned char* s, size_t i, size_t len) {
  if (i >= x.aheadfrom && i <= x.aheadto && x.aheadto != 0) return x.aheadwestern;
  size_t k = i;
  bool western = false;
  while (k < len) {
    char32_t c;
    int n = peek(s + k, len - k, c);
    if (n == 0 || c == '\n') break;
    if (!isspacechar(c) && !isambiguous(c)) {
      western = isnarrowalnum(c);
      break;
    }
    k += static_cast<size_t>(n);
  }
  x.aheadfrom = i;
  x.aheadto = k;
  x.aheadwestern = western;
  return western;
}

// The internal code of the unit of the characters s[i] .. s[end - 1] (count of them), the first
// being c.
uint16_t unitcode(UserArea& a, const Tables& t, const unsigned char* s, size_t i, size_t end,
                  size_t len, int count, char32_t c, DecodeNotes& notes) {
  if (c < 0x80 && count == 1) return static_cast<uint16_t>(c);
  uint16_t held = c < 0x80 ? static_cast<uint16_t>(c) : c < 0x10000 ? t.code[c] : 0;
  bool mapped = held == 0 && ismapped(c);
  bool ambiguous = (held >= 0x100 || mapped) && isambiguous(c);
  bool narrow;
  if (ambiguous) {
    // A character CP932 sets wide, narrow in Western text.
    switch (a.ambiguous) {
      case AmbiguousWidth::Narrow:
        narrow = true;
        break;
      case AmbiguousWidth::Wide:
        narrow = false;
        break;
      default:
        narrow = a.line.western || westernahead(a.line, s, end, len);
    }
  } else if (held != 0) {
    narrow = held < 0x100;
  } else if (mapped) {
    narrow = charcolumns(c) < 2;  // of East Asian Width narrow: a terminal shows it so
  } else if (c >= kPrivateFirst && c < kPrivateFirst + kUserCodes) {
    narrow = false;  // CP932's own characters of its user-defined area
  } else {
    narrow = charcolumns(c) < 2 && !(isambiguous(c) && a.ambiguous == AmbiguousWidth::Wide);
  }
  if (count == 1 && held != 0 && (held < 0x100 || !narrow)) return held;
  uint16_t* kept = nullptr;
  if (count == 1 && c < 0x800) {
    if (a.small.empty()) a.small.assign(2 * 0x800, 0);
    kept = &a.small[(narrow ? 0x800 : 0) + c];
    if (*kept != 0) return *kept;
  }
  UnitForm form = UnitForm::Wide;
  if (narrow) {
    CharKind kind = charkind(c);
    if (ambiguous) {
      form = UnitForm::Word;  // joins the word it stands in like a letter
    } else if (charcolumns(c) == 0) {
      form = UnitForm::Zero;
    } else if (kind == CharKind::Opening) {
      form = UnitForm::Opening;
    } else if (kind == CharKind::Closing) {
      form = UnitForm::Closing;
    } else {
      form = UnitForm::Word;
    }
  }
  std::string text;
  if (count > 1) {
    text.reserve(end - i + 1);
    text += static_cast<char>('0' + static_cast<int>(form));
    text.append(reinterpret_cast<const char*>(s + i), end - i);
  }
  uint16_t k = usercode(a, c, narrow ? c + kNarrowKey : c, text, form, notes);
  if (kept != nullptr && k != kGeta) *kept = k;
  return k;
}

// Folds a decoded unit whose first character is c into the line context.
// A double-byte character of CP932 that is not ambiguous is Japanese text, found without a look
// at the character's category.
void passed(const Tables& t, LineContext& x, char32_t c, size_t end) {
  x.mark = end;
  if (c < 0x80) {
    if (c == '\n') {
      x.western = false;
    } else if (c != ' ' && c != '\t') {
      x.western = isnarrowalnum(c);
    }
    return;
  }
  if (c == 0x3000 || isambiguous(c)) return;
  x.western = !(c < 0x10000 && t.code[c] >= 0x100) && isnarrowalnum(c);
}

// The end of the unit whose first character, c of n bytes, is at s[i]: the characters CP932
// lacks that continue its grapheme cluster join it. 0 when the bytes at hand end right after it
// while more follow, which may continue it.
size_t unitend(const Tables& t, const unsigned char* s, size_t i, size_t len, bool more, char32_t c,
               int n, int& count) {
  size_t end = i + static_cast<size_t>(n);
  count = 1;
  if (end < len && s[end] < 0x80) return end;  // ASCII after it: the usual case
  ClusterState cs;
  clusterbreak(cs, c);
  while (end < len) {
    char32_t next;
    int m = peek(s + end, len - end, next);
    if (m == 0) break;  // a cut character is a unit of its own, decoded when it is whole
    if (next < 0x80 || (next < 0x10000 && t.code[next] != 0)) break;  // a unit of its own
    if (clusterbreak(cs, next) || end + static_cast<size_t>(m) - i > kClusterBytes) break;
    end += static_cast<size_t>(m);
    count++;
  }
  if (end == len && more && end - i < kClusterBytes) return 0;
  return end;
}

// The code kept for the two-byte sequence at s, a unit of one character, with its kPair bits;
// 0 when none is kept.
uint32_t knownpair(const UserArea& a, const unsigned char* s) {
  if (a.pairs.empty()) return 0;
  return a.pairs[static_cast<size_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F))];
}

// Keeps the code k a unit of one character c (below U+0800) was given, unless it hangs on the
// text around it (an ambiguous character CP932 sets wide) or is the geta mark of a full area:
// the next time c stands alone it is taken from here, with what passed() does with it.
void keeppair(UserArea& a, const Tables& t, char32_t c, uint16_t k) {
  uint16_t held = t.code[c];
  if (k == kGeta || ((held >= 0x100 || ismapped(c)) && isambiguous(c))) return;
  if (a.pairs.empty()) a.pairs.assign(0x800, 0);
  uint32_t bits = 0;
  if (isambiguous(c)) {
    bits = kPairPassed;
  } else if (held < 0x100 && isnarrowalnum(c)) {
    bits = kPairWestern;
  }
  a.pairs[c] = k | bits;
}

// True when the eight bytes at s are all ASCII.
bool ascii8(const unsigned char* s) {
  uint64_t w;
  std::memcpy(&w, s, sizeof w);
  return (w & 0x8080808080808080u) == 0;
}

// The end of the ASCII from s[i] (ASCII) before `end` that is one byte as it is: each byte
// followed by ASCII, or, when `last`, the byte before `end` by the end of the text. Eight bytes a
// round, then the rest at once when `last`; what is left is found one byte at a time by the
// caller.
size_t asciirun(const unsigned char* s, size_t i, size_t end, bool last) {
  size_t k = i;
  while (k + 9 <= end && ascii8(s + k + 1)) k += 8;  // s[k] is known ASCII: a round looks on
  if (last && end - k <= 8 && end >= 8 && ascii8(s + end - 8)) return end;
  return k;
}

// The character of the three-byte sequence at s (three bytes at hand), or 0 when it is not one.
// An overlong form gives a character below U+0800, which Tables::alone has none of; a surrogate
// is in no table.
char32_t three(const unsigned char* s) {
  uint32_t w = static_cast<uint32_t>(s[0] | s[1] << 8 | s[2] << 16);
  if ((w & 0xC0C0F0) != 0x8080E0) return 0;
  return (w & 0x0F) << 12 | (w >> 2 & 0xFC0) | (w >> 16 & 0x3F);
}

// The end of a run of Japanese text from s[i]: characters that CP932 sets alone as their codes
// (Tables::alone), each followed by ASCII, the end of the text or another of them, so that each
// is a unit of one character. Their codes go to `to` while there is room. What else follows such
// a character, which might continue its cluster, is left to unitend.
size_t japaneserun(const Tables& t, const unsigned char* s, size_t i, size_t len, bool more,
                   char* to, size_t& n, size_t room) {
  if (i + 3 > len) return i;
  uint16_t k = t.alone[three(s + i)];
  char* out = to + n;  // kept here, since a store of text may change n for all the compiler knows
  const char* full = out + (room - n) / 2 * 2;
  while (k != 0 && out != full) {
    size_t j = i + 3;
    uint16_t next = 0;  // the code of the character after, looked up once
    if (j + 3 <= len) {
      if (s[j] >= 0x80 && (next = t.alone[three(s + j)]) == 0) break;
    } else if (j == len ? more : s[j] >= 0x80) {
      break;
    }
    out[0] = static_cast<char>(k >> 8);
    out[1] = static_cast<char>(k & 0xFF);
    out += 2;
    i = j;
    k = next;
  }
  n = static_cast<size_t>(out - to);
  return i;
}

// Writes the UTF-8 form of a character at `to` and returns the end of it.
char* writeutf8(char* to, char32_t c) {
  if (c < 0x80) {
    *to++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *to++ = static_cast<char>(0xC0 | c >> 6);
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *to++ = static_cast<char>(0xE0 | c >> 12);
    *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | c >> 18);
    *to++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return to;
}

// Puts the internal code k (one byte below 0x100, else two) at to[n] when the room holds it.
inline bool putcode(char* to, size_t& n, size_t room, uint16_t k) {
  size_t width = k < 0x100 ? 1 : 2;
  if (n + width > room) return false;
  if (width == 2) to[n++] = static_cast<char>(k >> 8);
  to[n++] = static_cast<char>(k & 0xFF);
  return true;
}

}  // namespace

uint16_t fontcode(const UserArea& area, uint16_t code, bool& exact) {
  exact = true;
  int user = userindex(code);
  if (user < 0 || area.character.empty() || area.character[user] == 0) return code;
  char32_t c = area.character[user];
  bool single = area.cluster[user].empty();
  if (single && c == kPrivateFirst + static_cast<char32_t>(user)) return code;
  uint16_t own = c < 0x10000 ? tables().code[c] : 0;
  if (single && own == 0) {
    for (size_t i = 0; i < std::size(kMapped); i++) {
      if (kMapped[i] == c) own = kMappedCodes[i];
    }
  }
  if (single && own >= 0x100) return own;
  exact = false;
  return own >= 0x100 ? own : kGeta;
}

char32_t unitcharacter(const UserArea& area, uint16_t code) {
  int user = userindex(code);
  if (user < 0 || area.character.empty()) return 0;
  return area.character[user];
}

bool havecp932() {
  return tables().ok;
}

Decoded decodeutf8(UserArea& area, const char* from, size_t len, bool more, char* to, size_t room,
                   size_t& used, size_t& made, DecodeNotes& notes) {
  const Tables& t = tables();
  const auto* s = reinterpret_cast<const unsigned char*>(from);
  LineContext& x = area.line;
  x.mark = 0;
  x.aheadfrom = x.aheadto = 0;
  if (area.pairsfor != area.ambiguous) {
    area.pairs.clear();
    area.pairsfor = area.ambiguous;
  }
  size_t i = 0;
  size_t n = 0;
  Decoded result = Decoded::All;
  while (i < len) {
    // ASCII followed by ASCII, or by the end of the line, is one byte as it is: eight at a time
    // while the byte after them is ASCII too.
    if (s[i] < 0x80 && i + 1 < len && s[i + 1] < 0x80) {
      size_t end = std::min(len, i + (room - n));
      size_t k = asciirun(s, i, end, end == len && !more);
      std::memcpy(to + n, s + i, k - i);
      n += k - i;
      i = k;
      if (i == len) break;
    }
    // Japanese text that CP932 sets as it is leaves the line Japanese.
    if (s[i] >= 0xE0) {
      size_t end = japaneserun(t, s, i, len, more, to, n, room);
      if (end != i) {
        i = end;
        x.western = false;
        x.mark = i;
        continue;
      }
    }
    if (s[i] < 0x80 && (i + 1 < len ? s[i + 1] < 0x80 : !more)) {
      if (n == room) {
        result = Decoded::Full;
        break;
      }
      to[n++] = static_cast<char>(s[i++]);
      continue;
    }
    // A letter of two bytes followed by ASCII, decoded before: its code and context at once.
    if (s[i] >= 0xC2 && s[i] <= 0xDF && i + 2 < len && (s[i + 1] & 0xC0) == 0x80 &&
        s[i + 2] < 0x80) {
      if (uint32_t known = knownpair(area, s + i); known != 0) {
        if (!putcode(to, n, room, static_cast<uint16_t>(known))) {
          result = Decoded::Full;
          break;
        }
        if (known & kPairPassed) {
          catchup(x, s, i);
        } else {
          x.western = (known & kPairWestern) != 0;
        }
        i += 2;
        x.mark = i;
        continue;
      }
    }
    char32_t c = s[i];
    int length = s[i] < 0x80 ? 1 : sequence(s + i, len - i, c);
    if (length == 0 && more) {
      result = Decoded::Short;
      break;
    }
    uint16_t k = kGeta;
    size_t end = i + (length < 0 ? static_cast<size_t>(-length) : len - i);
    if (length > 0) {
      int count = 1;
      end = unitend(t, s, i, len, more, c, length, count);
      if (end == 0) {
        result = Decoded::Short;
        break;
      }
      catchup(x, s, i);
      k = unitcode(area, t, s, i, end, len, count, c, notes);
      if (length == 2 && count == 1) keeppair(area, t, c, k);
    }
    if (!putcode(to, n, room, k)) {
      result = Decoded::Full;
      break;
    }
    if (length <= 0) notes.invalid = true;
    if (length > 0) passed(t, x, c, end);
    i = end;
  }
  catchup(x, s, i);
  used = i;
  made = n;
  return result;
}

std::string decodetext(UserArea& area, const std::string& text, DecodeNotes& notes) {
  area.line.western = false;
  std::string out(2 * text.size(), '\0');  // a byte grows to two at most, as the geta mark
  size_t used = 0;
  size_t made = 0;
  decodeutf8(area, text.data(), text.size(), false, out.data(), out.size(), used, made, notes);
  out.resize(made);
  return out;
}

void encodeutf8(const UserArea& area, const char* text, size_t len, std::string& out) {
  const Tables& t = tables();
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  // A byte grows to three bytes at most (U+FFFD), a pair to four.
  size_t start = out.size();
  out.resize(start + 3 * len);
  char* to = out.data() + start;
  for (size_t i = 0; i < len;) {
    unsigned char b = s[i];
    if (b < 0x80) {
      if (i + 8 <= len && ascii8(s + i)) {
        std::memcpy(to, s + i, 8);
        to += 8;
        i += 8;
        continue;
      }
      *to++ = static_cast<char>(b);
      i++;
      continue;
    }
    // Double-byte characters below the user-defined area, as most of Japanese text is, whose
    // characters take three bytes.
    uint32_t w;
    while (i + 1 < len && (w = t.utf8[s[i] << 8 | s[i + 1]]) != 0) {
      to[0] = static_cast<char>(w & 0xFF);
      to[1] = static_cast<char>(w >> 8 & 0xFF);
      to[2] = static_cast<char>(w >> 16);
      to += 3;
      i += 2;
    }
    if (i == len) break;
    b = s[i];
    if (b < 0x80) continue;
    char32_t c = kReplacement;
    size_t step = 1;
    if (isleadbyte(b) && i + 1 < len) {
      uint16_t k = static_cast<uint16_t>(b << 8 | s[i + 1]);
      int user = userindex(k);
      if (user >= 0) {
        bool given = !area.character.empty() && area.character[user] != 0;
        c = given ? area.character[user] : kPrivateFirst + static_cast<char32_t>(user);
        step = 2;
        if (given && !area.cluster[user].empty()) {
          const std::string& unit = area.cluster[user];
          size_t at = static_cast<size_t>(to - out.data());
          out.resize(out.size() + unit.size());
          to = out.data() + at;
          std::memcpy(to, unit.data(), unit.size());
          to += unit.size();
          i += step;
          continue;
        }
      } else if (t.unicode[k] != 0) {
        c = t.unicode[k];
        step = 2;
      }
    } else if (t.unicode[b] != 0) {
      c = t.unicode[b];
    }
    to = writeutf8(to, c);
    i += step;
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

std::string encodetext(const UserArea& area, const std::string& text) {
  std::string out;
  encodeutf8(area, text.data(), text.size(), out);
  return out;
}

}  // namespace wem
