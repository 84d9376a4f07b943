// One-line conditions: oneline runs or skips the next line of the current source, a block
// counting as one line. .if, .wl and .wb take their line or block through it.
#include "core/core.h"
#include "driver/door.h"
#include "lang/lang.h"

namespace wem {
namespace {

// The change of block depth a skipped line makes: +1 for a block start, -1 for a block end
// (but not for the end line of a macro body).
int blockstep(const char* line, char cc) {
  if (line[0] != cc) return 0;
  const char* p = line + 1;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '{') return 1;
  if (*p == '}' && p[1] != '}') return -1;
  return 0;
}

}  // namespace

// Block ends and body ends met before the line are passed over.
bool oneline(Run& r, FormatEnv* env, OneLine action) {
  Got got;
  do {
    got = getbuf(r, env);
    checkoutput(r);
  } while (got != Got::Line && got != Got::Exhausted);
  if (got == Got::Exhausted) return false;
  if (action == OneLine::Run) {
    if (r.settings.debug) diagf(r, "oneline: execute %s", env->line);
    dispatchline(r, env);
    return true;
  }
  int depth = 0;
  for (;;) {
    if (r.settings.debug) diagf(r, "oneline: ignore(%d) %s", depth, env->line);
    depth += blockstep(env->line, r.dispatch.cc);
    if (depth <= 0) return true;
    if (getbuf(r, env) == Got::Exhausted) return true;
  }
}

}  // namespace wem
