// The local date of the run: the time SOURCE_DATE_EPOCH gives, so that a document's date can be
// fixed for reproducible output, or else the clock. Start-up sets the date variables from it
// and .dy writes it as text.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lang/lang.h"

namespace wem {
namespace {

// The epoch from SOURCE_DATE_EPOCH when it holds a decimal number.
bool fixedepoch(std::time_t* t) {
  const char* s = std::getenv("SOURCE_DATE_EPOCH");
  if (s == nullptr || *s < '0' || *s > '9') return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *t = static_cast<std::time_t>(v);
  return true;
}

}  // namespace

bool rundate(std::tm* tm) {
  std::time_t t;
  if (fixedepoch(&t) && localtime_r(&t, tm) != nullptr) return true;
  t = std::time(nullptr);
  if (t != static_cast<std::time_t>(-1) && localtime_r(&t, tm) != nullptr) return true;
  std::memset(tm, 0, sizeof *tm);
  return false;
}

}  // namespace wem
