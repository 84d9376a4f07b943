// The UTF-8 codec of -u. Its CP932 tables are made once per process, at the first run that asks
// for them, from the C library's converter; a run without -u never makes them. The way back from
// Unicode is the inverse of CP932's own table, so a character goes in and comes out as itself:
// the converter's one-way extras (U+00A5 as a backslash, U+2014 as 0x815C, U+301C as 0x8160) are
// not taken, as they would turn a yen sign into an escape or change the character written back.
#include "text/utf8.h"

#include <iconv.h>

#include <memory>

#include "text/bytes.h"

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
};

bool istrail(int b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

uint16_t codeat(int index) {
  int lead = 0xF0 + index / kTrails;
  int t = index % kTrails;
  return static_cast<uint16_t>(lead << 8 | (t < kLowTrails ? 0x40 + t : 0x80 + t - kLowTrails));
}

// The index of a code of the user-defined area, or -1.
int userindex(uint16_t code) {
  int lead = code >> 8;
  int trail = code & 0xFF;
  if (lead < 0xF0 || lead > 0xF9 || !istrail(trail)) return -1;
  return (lead - 0xF0) * kTrails + (trail < 0x80 ? trail - 0x40 : trail - 0x80 + kLowTrails);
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

// The code a character CP932 lacks is kept under, or the geta mark when the area is full.
uint16_t usercode(UserArea& a, char32_t c, DecodeNotes& notes) {
  if (auto found = a.code.find(c); found != a.code.end()) return found->second;
  if (a.character.empty()) a.character.assign(kUserCodes, 0);
  int index = -1;
  if (c >= kPrivateFirst && c < kPrivateFirst + kUserCodes && a.character[c - kPrivateFirst] == 0) {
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
  a.code.emplace(c, codeat(index));
  return codeat(index);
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

}  // namespace

bool havecp932() {
  return tables().ok;
}

Decoded decodeutf8(UserArea& area, const char* from, size_t len, bool more, char* to, size_t room,
                   size_t& used, size_t& made, DecodeNotes& notes) {
  const Tables& t = tables();
  const auto* s = reinterpret_cast<const unsigned char*>(from);
  size_t i = 0;
  size_t n = 0;
  Decoded result = Decoded::All;
  while (i < len) {
    if (s[i] < 0x80) {
      if (n == room) {
        result = Decoded::Full;
        break;
      }
      to[n++] = static_cast<char>(s[i++]);
      continue;
    }
    char32_t c = 0;
    int length = sequence(s + i, len - i, c);
    if (length == 0 && more) {
      result = Decoded::Short;
      break;
    }
    uint16_t k = kGeta;
    if (length > 0) {
      k = c < 0x10000 ? t.code[c] : 0;
      if (k == 0) k = usercode(area, c, notes);
    }
    size_t width = k < 0x100 ? 1 : 2;
    if (n + width > room) {
      result = Decoded::Full;
      break;
    }
    if (width == 2) to[n++] = static_cast<char>(k >> 8);
    to[n++] = static_cast<char>(k & 0xFF);
    if (length <= 0) notes.invalid = true;
    i += length > 0   ? static_cast<size_t>(length)
         : length < 0 ? static_cast<size_t>(-length)
                      : len - i;
  }
  used = i;
  made = n;
  return result;
}

std::string decodetext(UserArea& area, const std::string& text, DecodeNotes& notes) {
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
      *to++ = static_cast<char>(b);
      i++;
      continue;
    }
    char32_t c = kReplacement;
    size_t step = 1;
    if (isleadbyte(b) && i + 1 < len) {
      uint16_t k = static_cast<uint16_t>(b << 8 | s[i + 1]);
      int user = userindex(k);
      if (user >= 0) {
        bool given = !area.character.empty() && area.character[user] != 0;
        c = given ? area.character[user] : kPrivateFirst + static_cast<char32_t>(user);
        step = 2;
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
