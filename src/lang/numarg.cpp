// Numeric command arguments: an expression that replaces the target, or, after a leading "+" or
// "-", a change relative to it.
#include "lang/lang.h"
#include "text/bytes.h"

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

}  // namespace wem
