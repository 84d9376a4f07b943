// Diagnostics: the visible dump of a text, warnings with the input position and the chain of
// sources that led there, and fatal errors, which unwind to the entry point with an exit code.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "text/bytes.h"

namespace wem {

void diagf(Run& r, const char* format, ...) {
  if (r.io.diag == nullptr) return;
  va_list ap;
  va_start(ap, format);
  std::vfprintf(r.io.diag, format, ap);
  va_end(ap);
}

void dumpline(Run& /*r*/, std::FILE* f, const char* text) {
  if (f == nullptr) return;
  size_t len = std::strlen(text);
  std::fprintf(f, "(%d)<", static_cast<int>(len));
  for (size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isleadbyte(c)) {
      std::fputc(c, f);
      if (i + 1 >= len) break;
      std::fputc(text[++i], f);
    } else if (c >= 0x20 && c <= 0x7E) {
      std::fputc(c, f);
    } else {
      std::fprintf(f, "\\x%02X", c);
    }
  }
  std::fputs(">\n", f);
}

namespace {

bool below(Run& r, Source* s) {
  return s != nullptr && s != r.sources.base && s != s->link;
}

// The chain of sources below the current one, the n-th marked with n ">". A chain deeper than
// any real document (a runaway recursion) shows its first and last entries only.
void traceback(Run& r, std::FILE* f, Source* cur) {
  constexpr int kShown = 20;
  int depth = 0;
  for (Source* s = cur->link; below(r, s); s = s->link) depth++;
  int n = 1;
  for (Source* s = cur->link; below(r, s); s = s->link, n++) {
    if (depth > 2 * kShown && n > kShown && n <= depth - kShown) {
      if (n == kShown + 1) std::fprintf(f, "... %d more\n", depth - 2 * kShown);
      continue;
    }
    for (int i = 0; i < n; i++) std::fputc('>', f);
    std::fprintf(f, " %s(%d)\n", s->name, s->lineno);
  }
}

}  // namespace

void warning(Run& r, const char* message) {
  warningat(r, r.sources.cur, message);
}

void warningat(Run& r, Source* cur, const char* message) {
  std::FILE* f = r.io.diag;
  if (f == nullptr) return;
  if (cur == nullptr) {
    std::fprintf(f, "%s: ", kBanner);
    dumpline(r, f, message);
    return;
  }
  std::fprintf(f, "%s: %s(%d)", kBanner, cur->name, cur->lineno);
  dumpline(r, f, message);
  traceback(r, f, cur);
}

void fatal(Run& r, const char* message, int code) {
  warning(r, message);
  if (r.envs.cur != nullptr && r.io.diag != nullptr) {
    std::fputs("input buffer: ", r.io.diag);
    dumpline(r, r.io.diag, r.envs.cur->line);
  }
  throw FatalExit{code};
}

}  // namespace wem
