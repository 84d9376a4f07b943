// Line rendering: turns one formatted line into the passes its attributes need (half-line
// feeds, upper-line and rule passes, underline and bold overprinting, the main pass and the
// vertical-rule pass). A plain line in plain output takes a single fast write instead, in UTF-8
// with -u.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "buffers/buffers.h"
#include "buffers/edges.h"
#include "output/output.h"
#include "text/bytes.h"

namespace wem {
namespace {

// True when a line without attribute escapes can go out in one write: no device sequences, no
// carriage returns to add, a plain stream, and no trace asked for.
bool plainline(Run& r, FormatEnv* env, Stream stream) {
  uint32_t mode = env->mode;
  return !(mode & (kModeDevice | kModeCr)) && !r.settings.debug && !workfind(r, stream);
}

// Bytes that are one-column cells of their own: everything but the end of the text, the line
// feed, the carriage return, the form feed, the escape byte (which ends the plain way) and the
// Shift-JIS lead bytes.
const std::array<bool, 256> kOrdinary = [] {
  std::array<bool, 256> t{};
  for (int c = 1; c < 256; c++) {
    t[c] = c != '\n' && c != '\r' && c != '\f' && c != '\v' && !isleadbyte(c);
  }
  return t;
}();

// Second bytes that stop a stretch of double-byte characters: the end of the text, and the
// escape byte, which makes the line no plain one.
const std::array<bool, 256> kEndsPair = [] {
  std::array<bool, 256> t{};
  t['\0'] = t['\v'] = true;
  return t;
}();

// The end of the stretch of ordinary cells from p; `end` is the end of the text. Eight bytes
// are passed at once while they are all printable ASCII (0x20 to 0x7F), which one test on the
// word tells: no byte has its high bit, and none borrows when 0x20 is taken from each.
const char* skipordinary(const char* p, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if ((((w - 0x20 * kOnes) | w) & kHighs) != 0) break;
    p += 8;
  }
  while (kOrdinary[static_cast<unsigned char>(*p)]) p++;
  return p;
}

// True when a byte below 0x20 (a line feed, an escape, a form feed or another control
// character) is among the n bytes at p. Eight bytes are tested at once: only a byte below 0x20
// borrows when 0x20 is taken from it while its high bit is clear, and no borrow passes on
// from a byte that is not below 0x20.
bool hascontrol(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (((w - 0x20 * kOnes) & ~w & kHighs) != 0) return true;
  }
  for (; i < n; i++) {
    if (static_cast<unsigned char>(p[i]) < 0x20) return true;
  }
  return false;
}

// True when the byte at `at` is the second byte of a pair: the lead bytes right before it are
// an odd number. A character starts after the last byte before them that is no lead byte,
// whether that byte stood alone or ended a pair, and from there the lead bytes pair up.
bool secondofpair(const char* line, size_t at) {
  size_t leads = 0;
  while (leads < at && isleadbyte(line[at - leads - 1])) leads++;
  return leads % 2 != 0;
}

// The usual formatted line: no control character but the line feed that ends it, which is no
// pair's second byte. The pass over it comes to the same whatever its text: the line feed sets
// the column back to 0 and the character mode to one-byte, and counts one line.
bool simpleline(const char* line, size_t len) {
  return len > 0 && line[len - 1] == '\n' && !hascontrol(line, len - 1) &&
         !secondofpair(line, len - 1);
}

void writeplain(Run& r, const char* line, size_t len, Stream stream) {
  if (r.settings.utf8)
    pututf8(r, line, len, stream);
  else
    workwrite(r, line, len, stream);
}

// The main pass of a plain line in one write. Writes and counts exactly what the cell-by-cell
// pass would: every cell up to the first line feed, then that line feed. A line with an
// attribute escape anywhere (even as the second byte of a pair) is not plain: false, and
// nothing is written or counted.
bool fastpass(Run& r, const char* line, Stream stream) {
  size_t len = std::strlen(line);
  if (simpleline(line, len)) {
    writeplain(r, line, len, stream);
    r.dev.putcc = 0;
    r.dev.putlc = wrapadd(r.dev.putlc, 1);
    r.dev.kjmode = kKjSingle;
    return true;
  }
  int32_t cc = r.dev.putcc;
  int32_t lc = r.dev.putlc;
  int32_t kj = r.dev.kjmode;
  const char* end = line + len;
  const char* p = line;
  while (*p && *p != '\n') {
    const char* run = p;
    while (isleadbyte(p[0]) && !kEndsPair[static_cast<unsigned char>(p[1])]) p += 2;
    if (isleadbyte(p[0]) && p[1] == '\v') return false;
    if (p != run) {  // a stretch of double-byte characters, two cells each
      cc = wrapadd(cc, static_cast<int32_t>(static_cast<uint32_t>(p - run)));
      kj = kKjDouble;
      continue;
    }
    p = skipordinary(p, end);
    if (p != run) {  // a stretch of ordinary cells, counted at once
      cc = wrapadd(cc, static_cast<int32_t>(static_cast<uint32_t>(p - run)));
      kj = kKjSingle;
      continue;
    }
    if (*p == '\v') return false;
    kj = kKjSingle;
    if (*p == '\r')
      cc = 0;
    else if (*p == '\f')
      lc = 0;
    else
      cc = wrapadd(cc, 1);
    p++;
  }
  if (*p == '\n') {
    cc = 0;
    lc = wrapadd(lc, 1);
    kj = kKjSingle;
    p++;
  }
  if (*p != 0 && std::memchr(p, '\v', static_cast<size_t>(end - p)) != nullptr) return false;
  writeplain(r, line, static_cast<size_t>(p - line), stream);
  r.dev.putcc = cc;
  r.dev.putlc = lc;
  r.dev.kjmode = kj;
  return true;
}

// Bold is made by printing the bold cells this many times over the line before the main pass.
constexpr int kBoldPasses = 4;

// Half-line-feed mode follows whether the line has vertical rules.
void halflinefeed(Run& r, FormatEnv* env, Stream stream, uint32_t f) {
  if (r.dev.printer != 0 && (f & kAttrVrule)) {
    devmacro(r, env, stream, "halflf", "1");
    r.dev.halflf = -1;
  } else if (r.dev.halflf != 0) {
    devmacro(r, env, stream, "halflf", "0");
    r.dev.halflf = 0;
  }
}

// The line above a tall line: its upper-line characters, with the rules drawn first.
void upperline(Run& r, FormatEnv* env, const char* line, Stream stream, uint32_t f) {
  const Device& d = r.dev;
  if ((d.printer & kPrinterUpper) && (f & kAttrVrule)) {
    devmacro(r, env, stream, "halflf", "2");
    putattr(r, env, line, stream, kPassUpper);
    devmacro(r, env, stream, "halflf", "1");
    return;
  }
  // Each setting is read where it is used, since the passes run device macros that may change it.
  constexpr int32_t kPsOrPdf = kOutPostScript | kOutPdf;
  if ((f & kAttrRules) && !(d.outcode & kOutPdf)) putattr(r, env, line, stream, kPassRules);
  if (d.outcode & kPsOrPdf) fputks(r, env, "\n", stream, 0);
  putattr(r, env, line, stream, kPassUpper);
  if (!(d.printer & (kPrinterUpper | kPrinterUpperDouble)) && !(d.outcode & kPsOrPdf))
    devmacro(r, env, stream, "talllf", nullptr);
}

}  // namespace

void printline(Run& r, FormatEnv* env, const char* line, Stream stream) {
  if (plainline(r, env, stream) && fastpass(r, line, stream)) return;
  const Device& d = r.dev;
  uint32_t f = lineattr(line);
  bool device = (env->mode & kModeDevice) != 0;
  if (device && !(d.outcode & kOutPdf)) halflinefeed(r, env, stream, f);
  if (f & kAttrUpper) upperline(r, env, line, stream, f);
  // An attribute the printer cannot do (named in attrmask) is made by passes, as on plain output.
  if ((f & kAttrUnder) && (d.printer == 0 || ((d.attrmask & kAttrUnder) && device)))
    putattr(r, env, line, stream, kPassUnder);
  if ((f & kAttrBold) && (d.printer == 0 || ((d.attrmask & kAttrBold) && device))) {
    for (int i = 0; i < kBoldPasses; i++) putattr(r, env, line, stream, kPassBold);
  }
  putattr(r, env, line, stream, kPassMain);
  if (d.printer != 0 && device && (f & kAttrVrule) && !(d.outcode & kOutPdf))
    putattr(r, env, line, stream, kPassVrule);
}

}  // namespace wem
