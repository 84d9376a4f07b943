// Macro arguments in body lines: "$1" to "$19" become the call's arguments and "$0" its whole
// argument text, as each line is read from the macro store.
#include <cstring>

#include "core/core.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {

namespace {

constexpr size_t kScratch = sizeof(SourceStack::argline);
// Output beyond this many bytes stops the walk; the line keeps this many at most.
constexpr size_t kCut = kLineRoom;
// An argument puts at most this many bytes into a line.
constexpr size_t kArgTake = 1024;
// Argument numbers from here on are not references.
constexpr int kNoArg = 20;

bool isdigitbyte(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// The walk stops once more than kCut bytes are out; each step adds at most kArgTake bytes, so
// the output never outgrows the 2048-byte scratch.
void evalargs(Run& r, FormatEnv* env, char** args) {
  char* out = r.sources.argline;
  size_t n = 0;
  const char* p = env->line;
  while (*p && n <= kCut) {
    if (isleadbyte(*p)) {
      out[n++] = *p++;
      if (*p) out[n++] = *p++;
    } else if (p[0] == '\\' && p[1] == '$') {
      out[n++] = '$';
      p += 2;
    } else if (p[0] == '$' && isdigitbyte(p[1])) {
      const char* digits = p + 1;
      int num = 0;
      for (p = digits; isdigitbyte(*p); p++) {
        if (num < kNoArg) num = num * 10 + (*p - '0');
      }
      if (num >= kNoArg) {
        p = digits;  // only the "$" goes; the digits are copied as text
      } else if (args && args[num]) {
        if (r.settings.debug) diagf(r, "evalargs: $%d -> %s\n", num, args[num]);
        size_t len = strnlen(args[num], kArgTake);
        if (len > kScratch - n) len = kScratch - n;
        std::memcpy(out + n, args[num], len);
        n += len;
      }
    } else if (p[0] == '$') {
      p++;
      if (*p == ' ') p++;
    } else {
      out[n++] = *p++;
    }
  }
  if (n > kCut) n = kCut;
  std::memcpy(env->line, out, n);
  env->line[n] = '\0';
}

}  // namespace wem
