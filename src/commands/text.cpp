// Text commands: .si adds its argument as one unbreakable token, .dy sets the run's date as a
// text line, .hl sets lines of hyphens across the line, and .cw writes characters (with
// backslash escapes for control bytes) straight to the output stream, past the formatter.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "buffers/buffers.h"
#include "commands/commands.h"
#include "core/core.h"
#include "format/format.h"
#include "lang/lang.h"
#include "output/pdf/pdf.h"
#include "text/bytes.h"

namespace wem {
namespace {

// The byte a backslash escape letter stands for, or -1 for none.
int escapebyte(char c) {
  switch (c) {
    case 'a':
      return 0x07;
    case 'b':
      return 0x08;
    case 'f':
      return 0x0C;
    case 'n':
      return 0x0A;
    case 'r':
      return 0x0D;
    case 't':
      return 0x09;
    case 'v':
      return 0x0B;
    case '\\':
      return 0x5C;
    case '?':
      return 0x3F;
    case '\'':
      return 0x27;
    case '"':
      return 0x22;
    case 'e':
      return 0x1B;
    case '0':
      return 0x00;
  }
  return -1;
}

// Bytes of .cw on their way to the output stream. A zero byte cannot travel in a text, so it is
// written on its own, and only to a plain stream.
struct RawOut {
  Run& r;
  bool plain;
  char buf[kLineSize];
  int len = 0;

  RawOut(Run& run, bool isplain) : r(run), plain(isplain) {}

  void flush() {
    buf[len] = '\0';
    if (len > 0 && plain && r.pdf) {
      pdftext(r, buf);  // the PDF writer takes the bytes as text of the page
    } else if (len > 0) {
      workputs(r, buf, r.io.out);
    }
    len = 0;
  }
  void put(int c) {
    if (c == 0) {
      flush();
      if (plain && !r.pdf) workputc(r, 0, r.io.out);
      return;
    }
    if (len >= kLineRoom) flush();
    buf[len++] = static_cast<char>(c);
  }
};

}  // namespace

void cmdsi(Run& r, FormatEnv* env, char* arg) {
  if (arg != nullptr) insertstring(r, env, arg);
}

// .lb width label: the first argument is the width in columns, the rest the label.
void cmdlb(Run& r, FormatEnv* env, char* arg) {
  if (arg == nullptr) return;
  int32_t width = 0;
  char* label = arg;
  while (*label != '\0' && *label != ' ' && *label != '\t' && *label != '\n') label++;
  if (*label != '\0') *label++ = '\0';
  while (*label == ' ' || *label == '\t') label++;
  numarg(r, &width, arg);
  insertlabel(r, env, width, *label != '\0' && *label != '\n' ? label : nullptr);
}

void cmddy(Run& r, FormatEnv* env, char* arg) {
  int32_t style = 0;
  numarg(r, &style, arg);
  std::tm tm;
  rundate(&tm);
  dateline(env->line, style, tm);
  textline(r, env);
}

void cmdhl(Run& r, FormatEnv* env, char* arg) {
  int32_t n = 0;
  if (numarg(r, &n, arg) <= 0) n = 1;
  // Near the foot of a page the lines are cut so that the footer's lines stay free.
  if (env == r.envs.top && !(env->mode & kModeTx) &&
      static_cast<int64_t>(env->cl) + n + kFrameLines > env->pl)
    n = wrapsub(wrapsub(env->pl, kFrameLines), env->cl);
  for (int32_t i = 0; i < n; i++) {
    int32_t width = wrapsub(env->ll, env->ti >= 0 ? env->ti : env->in);
    if (width < 0) width = 0;
    if (width > kLineRoom - 1) width = kLineRoom - 1;
    std::memset(env->line, '-', static_cast<size_t>(width));
    env->line[width] = '\n';
    env->line[width + 1] = '\0';
    textline(r, env);
    wrapall(r, env);
    checkinterrupt(r);  // without pages the count alone bounds the loop
  }
}

void cmdcw(Run& r, FormatEnv* /*env*/, char* arg) {
  if (arg == nullptr) return;
  size_t n = std::strlen(arg);
  while (n > 0 && (arg[n - 1] == '\n' || arg[n - 1] == ' ' || arg[n - 1] == '\t')) n--;
  RawOut out(r, workfind(r, r.io.out) == nullptr);
  for (size_t i = 0; i < n;) {
    if (isleadbyte(arg[i]) && i + 1 < n) {  // a double-byte character goes out whole
      out.put(static_cast<unsigned char>(arg[i++]));
      out.put(static_cast<unsigned char>(arg[i++]));
      continue;
    }
    if (arg[i] != '\\') {
      out.put(static_cast<unsigned char>(arg[i++]));
      continue;
    }
    if (i + 1 >= n) break;  // a trailing backslash writes nothing
    char c = arg[i + 1];
    i += 2;
    if (c == 'x') {
      uint32_t byte = 0;
      if (i + 1 < n && readhex(arg + i, 2, &byte) == 2) {  // exactly two digits, either case
        out.put(static_cast<int>(byte));
        i += 2;
      }
    } else if (int b = escapebyte(c); b >= 0) {
      out.put(b);
    }
  }
  out.flush();
  if (out.plain) workflush(r, r.io.out);
}

}  // namespace wem
