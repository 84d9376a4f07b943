// Text commands: .si adds its argument as one unbreakable token, .dy sets the run's date as a
// text line, .hl sets lines of hyphens across the line, and .cw writes characters (with
// backslash escapes for control bytes) straight to the output stream, past the formatter.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <tuple>

#include "buffers/buffers.h"
#include "commands/commands.h"
#include "core/core.h"
#include "format/format.h"
#include "lang/lang.h"
#include "output/pdf/pdf.h"
#include "text/bytes.h"

namespace wem {
namespace {

constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The eras of the era date, the latest first: the first day of each (years since 1900, month
// from 0, day of the month), the years since 1900 before its first year, and its name in
// Shift-JIS. A date before the first day of every other era is in the last one.
struct Era {
  int year;
  int month;
  int day;
  int offset;
  const char* name;
};
constexpr Era kEras[] = {
    {119, 4, 1, 118, "\x97\xDF\x98\x61"},  // Reiwa, from 2019-05-01
    {89, 0, 8, 88, "\x95\xBD\x90\xAC"},    // Heisei, from 1989-01-08
    {0, 0, 0, 25, "\x8F\xBA\x98\x61"},     // Showa, before Heisei
};

// Shift-JIS texts of the era date: the year and month signs, and for each day of the week the
// day sign followed by the weekday in full-width parentheses.
constexpr const char* kYearSign = "\x94\x4E";
constexpr const char* kMonthSign = "\x8C\x8E";
constexpr const char* kWeekdays[7] = {
    "\x93\xFA\x81\x69\x93\xFA\x81\x6A", "\x93\xFA\x81\x69\x8C\x8E\x81\x6A",
    "\x93\xFA\x81\x69\x89\xCE\x81\x6A", "\x93\xFA\x81\x69\x90\x85\x81\x6A",
    "\x93\xFA\x81\x69\x96\xD8\x81\x6A", "\x93\xFA\x81\x69\x8B\xE0\x81\x6A",
    "\x93\xFA\x81\x69\x93\x79\x81\x6A",
};

int clampindex(int i, int n) {
  return i >= 0 && i < n ? i : 0;
}

// The standard 24-character date text, as in "Sun Dec 18 06:21:07 2005", without a newline.
void datetext(char* dest, size_t room, const std::tm& tm) {
  std::snprintf(dest, room, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld",
                kDayNames[clampindex(tm.tm_wday, 7)], kMonthNames[clampindex(tm.tm_mon, 12)],
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<long long>(tm.tm_year) + 1900);
}

const Era& eraof(const std::tm& tm) {
  size_t i = 0;
  while (i + 1 < std::size(kEras) && std::tie(tm.tm_year, tm.tm_mon, tm.tm_mday) <
                                         std::tie(kEras[i].year, kEras[i].month, kEras[i].day))
    i++;
  return kEras[i];
}

void dateline(char* line, int style, const std::tm& tm) {
  char text[64];
  datetext(text, sizeof text, tm);
  if (style == 2) {
    const Era& era = eraof(tm);
    std::snprintf(line, kLineSize, "%s%d%s%d%s%d%s\n", era.name, tm.tm_year - era.offset, kYearSign,
                  tm.tm_mon + 1, kMonthSign, tm.tm_mday, kWeekdays[clampindex(tm.tm_wday, 7)]);
  } else if (style == 3) {
    char day[3] = {text[8], text[9], '\0'};
    std::snprintf(line, kLineSize, "%3.3s. %d %4.4s\n", text + 4, std::atoi(day), text + 20);
  } else {
    std::snprintf(line, kLineSize, "%s\n", text);
  }
}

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
