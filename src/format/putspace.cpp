// Writing into an output line: spaces between tokens with the attribute escapes that carry the
// line from one token's attribute to the next, and the bounded writes every piece of an output
// line goes through, so that no line overruns the 1,024 bytes of `out`.
#include <array>
#include <cstring>

#include "format/filler.h"
#include "format/format.h"

namespace wem {

void startline(FormatEnv* env) {
  env->outfull = false;
  env->oattr = 0;
}

// True when `n` more bytes fit and leave `reserve` bytes free; marks the line full otherwise.
static bool fits(FormatEnv* env, int pos, int n, int reserve) {
  if (env->outfull) return false;
  if (pos + n + reserve > kLineRoom) {
    env->outfull = true;
    return false;
  }
  return true;
}

int outrun(FormatEnv* env, int pos, int64_t count, int reserve) {
  int room = kLineRoom - reserve - pos;
  if (env->outfull || room <= 0) {
    if (!env->outfull) env->outfull = true;
    return pos;
  }
  int n = count > room ? room : static_cast<int>(count);
  std::memset(env->out + pos, ' ', n);
  if (n < count) env->outfull = true;
  return pos + n;
}

static int putescape(FormatEnv* env, int pos, uint32_t attr) {
  writeescape(env->out + pos, attr);
  env->oattr = attr;
  return pos + kEscapeLength;
}

int outescape(FormatEnv* env, int pos, uint32_t attr, int reserve) {
  if (!fits(env, pos, kEscapeLength, reserve)) return pos;
  return putescape(env, pos, attr);
}

int outclose(FormatEnv* env, int pos) {
  if (pos + kEscapeLength > kLineRoom) return pos;
  return putescape(env, pos, 0);
}

// Bytes that are pieces of one byte whatever `tonewline` says: all but the end, the escape
// byte, the line feed and the Shift-JIS lead bytes.
const std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> t{};
  for (int c = 1; c < 256; c++) t[c] = c != '\v' && c != '\n' && !isleadbyte(c);
  return t;
}();

int outtext(FormatEnv* env, int pos, const char* text, bool tonewline, int reserve) {
  const char* p = text;
  char* out = env->out;
  while (*p != '\0' && !(tonewline && *p == '\n')) {
    // Plain bytes are copied one by one for as long as they fit, without further tests.
    int limit = env->outfull ? pos : kLineRoom - reserve;
    if (kPlainByte[static_cast<unsigned char>(*p)]) {
      for (; kPlainByte[static_cast<unsigned char>(*p)]; p++) {
        if (pos >= limit) {
          env->outfull = true;
          return pos;
        }
        out[pos++] = *p;
      }
      continue;
    }
    int n = 1;
    if (*p == '\v') {
      n = escapelength(p);
    } else if (isleadbyte(*p)) {
      if (p[1] == '\0') break;  // a lead byte without its second byte is no character
      n = 2;
    }
    if (!fits(env, pos, n, reserve)) break;
    std::memcpy(env->out + pos, p, n);
    pos += n;
    p += n;
  }
  return pos;
}

int outcut(FormatEnv* env, int pos, const char* text, int len, int reserve, int unit) {
  int room = env->outfull ? 0 : kLineRoom - reserve - pos;
  int n = room <= 0 ? 0 : room - room % unit;
  if (n > len) n = len;
  std::memcpy(env->out + pos, text, static_cast<size_t>(n));
  if (n < len) env->outfull = true;
  return pos + n;
}

namespace {

// The spaces before a token, with the escapes for a change of attribute or a rule, or after
// the line was cut.
int changespace(FormatEnv* env, int pos, uint32_t attr, int count) {
  uint32_t o = env->oattr;
  if (env->outfull) {
    if (attr == 0 && o != 0) pos = outclose(env, pos);
    return pos;
  }
  auto esc = [&](uint32_t a) { pos = outescape(env, pos, a, a != 0 ? kEscapeLength : 0); };
  auto spaces = [&] { pos = outspaces(env, pos, count, closereserve(env)); };
  if (o == attr && (o & kAttrRules)) {
    esc(o & ~kAttrRules);
    spaces();
    esc(attr);
  } else if (o == attr) {
    spaces();
  } else if ((attr & ~o) == 0) {
    esc(attr);
    spaces();
  } else if ((o & ~attr) == 0) {
    spaces();
    esc(attr);
  } else {
    esc(o & attr);
    spaces();
    esc(attr);
  }
  if (env->outfull && attr == 0 && env->oattr != 0) pos = outclose(env, pos);
  return pos;
}

}  // namespace

// The spaces carry only the attribute bits both neighbours share, and never a rule; a line
// that was cut still gets the escape back to 0 when that is asked for.
int putspace(Run&, FormatEnv* env, int pos, uint32_t attr, int count) {
  if (env->mode & kModeRaw) {
    pos = outspaces(env, pos, count, 0);
    env->oattr = attr;
    return pos;
  }
  return changespace(env, pos, attr, count);
}

}  // namespace wem
