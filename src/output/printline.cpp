// Line rendering: turns one formatted line into the passes its attributes need (half-line
// feeds, upper-line and rule passes, underline and bold overprinting, the main pass and the
// vertical-rule pass). A plain line in plain output takes a single fast write instead.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "buffers/buffers.h"
#include "output/output.h"

namespace wem {
namespace {

// True when a line without attribute escapes can go out in one write: no device sequences, no
// carriage returns to add, a plain stream, and no trace asked for.
bool plainline(Run& r, Stream stream) {
  uint32_t mode = r.envs.cur->mode;
  return !(mode & (kModeDevice | kModeCr)) && !r.settings.debug && !workfind(r, stream);
}

// Writes the bytes from p up to end as they are, in pieces of at most one line buffer.
void putspan(Run& r, const char* p, const char* end, Stream stream) {
  char piece[kLineSize];
  while (p < end) {
    size_t n = std::min(static_cast<size_t>(end - p), static_cast<size_t>(kLineRoom));
    std::memcpy(piece, p, n);
    piece[n] = 0;
    workputs(r, piece, stream);
    p += n;
  }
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

// The main pass of a plain line in one write. Writes and counts exactly what the cell-by-cell
// pass would: every cell up to the first line feed, then that line feed. A line with an
// attribute escape anywhere (even as the second byte of a pair) is not plain: false, and
// nothing is written or counted.
bool fastpass(Run& r, const char* line, Stream stream) {
  int32_t cc = r.vars.putcc;
  int32_t lc = r.vars.putlc;
  int32_t kj = r.vars.kjmode;
  const char* end = line + std::strlen(line);
  const char* p = line;
  while (*p && *p != '\n') {
    const char* run = p;
    for (; isleadbyte(*p) && p[1]; p += 2) {
      if (p[1] == '\v') return false;
    }
    if (p != run) {  // a stretch of double-byte characters, two cells each
      cc = wrapadd(cc, static_cast<int32_t>(static_cast<uint32_t>(p - run)));
      kj = -1;
      continue;
    }
    p = skipordinary(p, end);
    if (p != run) {  // a stretch of ordinary cells, counted at once
      cc = wrapadd(cc, static_cast<int32_t>(static_cast<uint32_t>(p - run)));
      kj = 0;
      continue;
    }
    if (*p == '\v') return false;
    kj = 0;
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
    kj = 0;
    p++;
  }
  if (*p == 0) {
    workwrite(r, line, static_cast<size_t>(p - line), stream);
  } else {
    if (std::memchr(p, '\v', static_cast<size_t>(end - p)) != nullptr) return false;
    putspan(r, line, p, stream);
  }
  r.vars.putcc = cc;
  r.vars.putlc = lc;
  r.vars.kjmode = kj;
  return true;
}

// Half-line-feed mode follows whether the line has vertical rules.
void halflinefeed(Run& r, Stream stream, uint32_t f) {
  FormatEnv* env = r.envs.cur;
  if (r.vars.printer != 0 && (f & kAttrVrule)) {
    devmacro(r, stream, env, "halflf", "1");
    r.dev.halflf = -1;
  } else if (r.dev.halflf != 0) {
    devmacro(r, stream, env, "halflf", "0");
    r.dev.halflf = 0;
  }
}

// The line above a tall line: its upper-line characters, with the rules drawn first.
void upperline(Run& r, const char* line, Stream stream, uint32_t f) {
  FormatEnv* env = r.envs.cur;
  if ((r.vars.printer & 0x1) && (f & kAttrVrule)) {
    devmacro(r, stream, env, "halflf", "2");
    putattr(r, line, stream, 0x08);
    devmacro(r, stream, env, "halflf", "1");
    return;
  }
  if ((f & kAttrRules) && !(r.vars.outcode & 0x8)) putattr(r, line, stream, 0xC0);
  if (r.vars.outcode & 0xC) fputks(r, "\n", stream, 0);
  putattr(r, line, stream, 0x08);
  if (!(r.vars.printer & 0x3) && !(r.vars.outcode & 0xC))
    devmacro(r, stream, env, "talllf", nullptr);
}

}  // namespace

int printline(Run& r, const char* line, Stream stream) {
  if (plainline(r, stream) && fastpass(r, line, stream)) return 0;
  uint32_t f = lineattr(line);
  bool device = (r.envs.cur->mode & kModeDevice) != 0;
  if (device && !(r.vars.outcode & 0x8)) halflinefeed(r, stream, f);
  if (f & kAttrUpper) upperline(r, line, stream, f);
  if ((f & kAttrUnder) && (r.vars.printer == 0 || ((r.vars.attrmask & 0x1) && device)))
    putattr(r, line, stream, 0x01);
  if ((f & kAttrBold) && (r.vars.printer == 0 || ((r.vars.attrmask & 0x2) && device))) {
    for (int i = 0; i < 4; i++) putattr(r, line, stream, 0x02);
  }
  putattr(r, line, stream, 0);
  if (r.vars.printer != 0 && device && (f & kAttrVrule) && !(r.vars.outcode & 0x8))
    putattr(r, line, stream, 0x80);
  return 0;
}

}  // namespace wem
