// Byte-level rules of the text every layer handles, each written once: what one character is (a
// Shift-JIS pair, a whole attribute escape, or one byte), how many whole characters fit into a
// room, how an attribute escape is read and written, and hexadecimal digits; beside them the
// byte copy and the 32-bit wrap-around arithmetic. Everything here is inline, since the
// tokenizer, the line filler and the output passes call it for every byte or token.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wem {

// Characters.

// The Shift-JIS lead bytes, 0x81 to 0x9F and 0xE0 to 0xFC, as a table: the loops over Japanese
// text test every other byte, and one load costs less than two range tests.
inline constexpr std::array<bool, 256> kLeadBytes = [] {
  std::array<bool, 256> t{};
  for (int b = 0x81; b <= 0x9F; b++) t[b] = true;
  for (int b = 0xE0; b <= 0xFC; b++) t[b] = true;
  return t;
}();

// True for a Shift-JIS lead byte; it always takes the byte after it.
inline bool isleadbyte(int c) {
  return kLeadBytes[static_cast<unsigned char>(c)];
}

// An attribute escape: the byte 0x0B ('\v') and eight hexadecimal digits, one 32-bit attribute
// word; the first four digits are its high half, the last four its low half (the attribute
// bits). Every producer writes all nine bytes, upper-case; a text may still end inside one.
constexpr int kEscapeLength = 9;
constexpr int kEscapeLow = 5;   // where the digits of the low half start
constexpr int kEscapeHalf = 4;  // digits of each half

// Bytes of the escape at p: kEscapeLength, or fewer when the text ends inside it.
inline int escapelength(const char* p) {
  int n = 1;
  while (n < kEscapeLength && p[n] != '\0') n++;
  return n;
}

// Bytes of the character at p where escapes are plain bytes: a Shift-JIS pair, or one byte. A
// lead byte that ends the text is one byte.
inline int pairlength(const char* p) {
  return isleadbyte(*p) && p[1] != '\0' ? 2 : 1;
}

// Bytes of the character at p: a whole escape (as far as the text goes), a Shift-JIS pair, or
// one byte; 0 at the end of the text. Never reaches past the terminator.
inline int charlength(const char* p) {
  if (*p == '\0') return 0;
  if (*p == '\v') return escapelength(p);
  return pairlength(p);
}

// True when the last of the n bytes of text (n at least 1) is a lead byte whose pair those
// bytes cut off: a line read to the edge of its room ends there in the middle of a character.
inline bool endsinlead(const char* text, size_t n) {
  size_t i = 0;
  while (i < n) i += isleadbyte(text[i]) ? 2 : 1;
  return i > n;
}

// Which characters a fit keeps whole: the Shift-JIS pairs alone, for texts whose escapes are
// plain bytes to their callers (so they are copied as they come, and may be cut), or the
// attribute escapes as well.
enum class Whole { Pairs, PairsAndEscapes };

// The longest start of the first `len` bytes of text that is made of whole characters and at
// most `room` bytes long; `len` reaches no further than the terminator. A character that those
// bytes cut short (a lead byte that is the last of them, an escape that runs past them) counts
// as the part of it they hold.
inline size_t fitchars(const char* text, size_t len, size_t room, Whole whole) {
  if (len <= room) return len;  // every character fits
  size_t i = 0;
  while (i < len) {
    size_t step = 1;
    if (whole == Whole::PairsAndEscapes && text[i] == '\v') {
      step = static_cast<size_t>(escapelength(text + i));
    } else if (isleadbyte(text[i])) {
      step = 2;
    }
    step = std::min(step, len - i);
    if (i + step > room) break;
    i += step;
  }
  return i;
}

// Hexadecimal digits.

// The value of a hexadecimal digit of either case; -1 for any other byte.
inline int hexvalue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// What reading digits does at a byte that is not one: stops there, or reads it as a 0.
enum class NonDigit { Stop, Zero };

// Reads at most `count` hexadecimal digits at p; returns how many it read. Their value goes to
// *value, which is left as it was when none is read.
inline int readhex(const char* p, int count, uint32_t* value, NonDigit other = NonDigit::Stop) {
  uint32_t v = 0;
  int i = 0;
  for (; i < count; i++) {
    int d = hexvalue(p[i]);
    if (d < 0) {
      if (other == NonDigit::Stop) break;
      d = 0;
    }
    v = v << 4 | static_cast<uint32_t>(d);
  }
  if (i > 0) *value = v;
  return i;
}

// Reading an escape. Each reader takes the part its callers need: the tokenizer the whole word,
// which its tokens carry into the output line; column counting the attribute bits alone; the
// output passes both halves, the high half going to the "attr" macro. An escape as every
// producer writes it (nine bytes, all digits) gives the same low half to all of them. They part
// only on an escape that is cut short or holds a byte that is not a digit: there each keeps the
// rule its callers have always had, so that no output changes. `n` is the escape's escapelength.
//
// The tokenizer's reading, for the attribute of the tokens after it: the whole attribute word,
// from the digits up to the first other byte; false, and nothing read, without a digit.
inline bool escapeword(const char* p, int n, uint32_t* word) {
  return readhex(p + 1, n - 1, word) > 0;
}

// The low half alone, for column counting: from its digits up to the first other byte; false,
// and nothing read, when there is none. The column blanks of a joined buffer read every byte of
// the low half instead, any that is not a digit as a 0 (NonDigit::Zero).
inline bool escapelow(const char* p, int n, uint32_t* low, NonDigit other = NonDigit::Stop) {
  return n > kEscapeLow && readhex(p + kEscapeLow, n - kEscapeLow, low, other) > 0;
}

// The output's reading, for the passes of a line and its attribute summary: h from the high
// half and a from the low half, each from its digits up to the first other byte, a half without
// a digit being 0. Returns the escape's length.
inline int readescape(const char* p, uint32_t* h, uint32_t* a) {
  int n = escapelength(p);
  *h = 0;
  *a = 0;
  readhex(p + 1, std::min(n - 1, kEscapeHalf), h);
  escapelow(p, n, a);
  return n;
}

// Writes the escape of an attribute word at `to`: kEscapeLength bytes, no terminator.
inline void writeescape(char* to, uint32_t word) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  to[0] = '\v';
  for (int i = kEscapeLength - 1; i >= 1; i--) {
    to[i] = kDigits[word & 0xF];
    word >>= 4;
  }
}

// Copies and arithmetic.

// Copies n bytes. Words and output pieces are mostly a few bytes long: those are moved with
// two overlapping fixed-size copies, which compile to plain moves, instead of a library call.
inline void copybytes(char* to, const char* from, size_t n) {
  auto pair = [&](auto word) {
    constexpr size_t k = sizeof word;
    decltype(word) head, tail;
    std::memcpy(&head, from, k);
    std::memcpy(&tail, from + n - k, k);
    std::memcpy(to, &head, k);
    std::memcpy(to + n - k, &tail, k);
  };
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    pair(uint64_t{});
  } else if (n >= 4) {
    pair(uint32_t{});
  } else if (n >= 2) {
    pair(uint16_t{});
  } else if (n == 1) {
    *to = *from;
  }
}

// 32-bit wrap-around arithmetic without signed overflow.
inline int32_t wrapadd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapsub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapmul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace wem
