// The local date of the run: the time SOURCE_DATE_EPOCH gives, so that a document's date can be
// fixed for reproducible output, or else the clock. A value that gives no date is refused at
// start-up rather than passed over for the clock. Start-up sets the date variables from it;
// the date texts (the standard text, the era date, the short form) are made here for .dy.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <tuple>

#include "lang/lang.h"

namespace wem {
namespace {

// The largest year a date is written with: four digits.
constexpr int kLastYear = 9999;

// The local date SOURCE_DATE_EPOCH gives when it holds a decimal number of seconds whose date
// has a year of four digits.
bool fixedepoch(const char* s, std::tm* tm) {
  if (*s == '\0') return false;
  for (const char* p = s; *p; p++)
    if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  if (errno != 0 || v > std::numeric_limits<std::time_t>::max()) return false;
  std::time_t t = static_cast<std::time_t>(v);
  return localtime_r(&t, tm) != nullptr && tm->tm_year <= kLastYear - 1900;
}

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

}  // namespace

const char* badepoch() {
  const char* s = std::getenv("SOURCE_DATE_EPOCH");
  std::tm tm;
  return s != nullptr && !fixedepoch(s, &tm) ? s : nullptr;
}

bool rundate(std::tm* tm) {
  const char* s = std::getenv("SOURCE_DATE_EPOCH");
  if (s != nullptr && fixedepoch(s, tm)) return true;
  std::time_t t;
  t = std::time(nullptr);
  if (t != static_cast<std::time_t>(-1) && localtime_r(&t, tm) != nullptr) return true;
  std::memset(tm, 0, sizeof *tm);
  return false;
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

}  // namespace wem
