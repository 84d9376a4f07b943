// Numeric command arguments: an expression that replaces the target, or, after a leading "+" or
// "-", a change relative to it. Also the hexadecimal digit reader of the character escapes.
#include <cctype>
#include <cstring>

#include "lang/lang.h"

namespace wem {

// Returns the value evaluated (after the sign for a relative argument), not the new target.
int32_t numarg(Run& r, int32_t* target, const char* text) {
  if (text == nullptr) return 0;
  if (text[0] == '+' || text[0] == '-') {
    int32_t value = evalexpr(r, text + 1);
    if (target != nullptr)
      *target = text[0] == '+' ? wrapadd(*target, value) : wrapsub(*target, value);
    return value;
  }
  int32_t value = evalexpr(r, text);
  if (target != nullptr && text[0] != '\0' && text[0] != '\n') *target = value;
  return value;
}

int hexdigit(int c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int u = std::toupper(static_cast<unsigned char>(c));
  if (u == '\0') return 0;  // strchr would find the terminator
  const char* p = std::strchr(kDigits, u);
  return p ? static_cast<int>(p - kDigits) : 0;
}

}  // namespace wem
