// Diagnostics: the visible dump of a text, warnings with the input position and the chain of
// sources that led there, and fatal errors, which unwind to the entry point with an exit code.
// With -u everything written to the diagnostics stream is encoded to UTF-8.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "text/bytes.h"

namespace wem {

namespace {

// Every write to the diagnostics stream comes through here: with -u the internal text is
// written in UTF-8, so messages quoting the input read as it was written.
void emit(Run& r, std::FILE* f, const char* text, size_t len) {
  if (!r.settings.utf8) {
    std::fwrite(text, 1, len, f);
    return;
  }
  std::string shown;
  encodeutf8(r.edges.area, text, len, shown);
  std::fwrite(shown.data(), 1, shown.size(), f);
}

void emitv(Run& r, std::FILE* f, const char* format, va_list ap) {
  if (!r.settings.utf8) {
    std::vfprintf(f, format, ap);
    return;
  }
  va_list again;
  va_copy(again, ap);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, ap);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    emit(r, f, small, static_cast<size_t>(n));
  } else if (n > 0) {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    emit(r, f, text.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

__attribute__((format(printf, 3, 4))) void emitf(Run& r, std::FILE* f, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  emitv(r, f, format, ap);
  va_end(ap);
}

}  // namespace

void diagf(Run& r, const char* format, ...) {
  if (r.io.diag == nullptr) return;
  va_list ap;
  va_start(ap, format);
  emitv(r, r.io.diag, format, ap);
  va_end(ap);
}

void dumpline(Run& r, std::FILE* f, const char* text) {
  if (f == nullptr) return;
  size_t len = std::strlen(text);
  std::string shown = "(" + std::to_string(len) + ")<";
  for (size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isleadbyte(c)) {
      shown += static_cast<char>(c);
      if (i + 1 >= len) break;
      shown += text[++i];
    } else if (c >= 0x20 && c <= 0x7E) {
      shown += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    }
  }
  shown += ">\n";
  emit(r, f, shown.data(), shown.size());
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
      if (n == kShown + 1) emitf(r, f, "... %d more\n", depth - 2 * kShown);
      continue;
    }
    emitf(r, f, "%s %s(%d)\n", std::string(static_cast<size_t>(n), '>').c_str(), s->name,
          s->lineno);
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
    emitf(r, f, "%s: ", kBanner);
    dumpline(r, f, message);
    return;
  }
  emitf(r, f, "%s: %s(%d)", kBanner, cur->name, cur->lineno);
  dumpline(r, f, message);
  traceback(r, f, cur);
}

void fatal(Run& r, const char* message, int code) {
  warning(r, message);
  if (r.envs.cur != nullptr && r.io.diag != nullptr) {
    emitf(r, r.io.diag, "input buffer: ");
    dumpline(r, r.io.diag, r.envs.cur->line);
  }
  throw FatalExit{code};
}

}  // namespace wem
