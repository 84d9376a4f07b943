// The local date of the run: the time SOURCE_DATE_EPOCH gives, so that a document's date can be
// fixed for reproducible output, or else the clock. A value that gives no date is refused at
// start-up rather than passed over for the clock. Start-up sets the date variables from it
// and .dy writes it as text.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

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

}  // namespace wem
