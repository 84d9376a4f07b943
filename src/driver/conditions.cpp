// One-line conditions and labels: oneline runs or skips the next line of the current source, a
// block counting as one line; currentlabel sets the three parts of a header or footer slot.
#include <cstring>

#include "driver/driver.h"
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

int oneline(Run& r, FormatEnv* env, int mode) {
  int got;
  do {
    got = getbuf(r, env);
    checkinterrupt(r);
    checkoutput(r);
  } while (got != 0 && got != -1);
  if (got == -1) return -1;
  if (mode) {
    if (r.settings.debug) diagf(r, "oneline: execute %s", env->line);
    dispatchline(r, env);
    return 0;
  }
  int depth = 0;
  for (;;) {
    if (r.settings.debug) diagf(r, "oneline: ignore(%d) %s", depth, env->line);
    depth += blockstep(env->line, r.dispatch.cc);
    if (depth <= 0) return 0;
    if (getbuf(r, env) == -1) return 0;
    checkinterrupt(r);
  }
}

namespace {

const char* shown(const char* part) { return part ? part : "(null)"; }

void tracelabel(Run& r, FormatEnv* env, int slot) {
  diagf(r, "currentlabel: %s %s %s\n", shown(env->labelleft[slot]),
        shown(env->labelcentre[slot]), shown(env->labelright[slot]));
}

}  // namespace

void currentlabel(Run& r, FormatEnv* env, int slot, const char* text) {
  if (text == nullptr) return;  // no label text: the slot keeps its parts
  char delim = text[0];
  if (r.settings.debug) tracelabel(r, env, slot);
  char** parts[3] = {&env->labelleft[slot], &env->labelcentre[slot], &env->labelright[slot]};
  for (char** part : parts) {
    freemem(r, *part);
    *part = nullptr;
  }
  int stored = 0;
  const char* start = text + 1;
  for (const char* p = start; *p != '\0' && stored < 3; p++) {
    if (isleadbyte(*p)) {
      if (p[1] == '\0') break;
      p++;
    } else if (*p == delim) {
      *parts[stored++] = savestrn(r, start, static_cast<size_t>(p - start));
      start = p + 1;
    }
  }
  if (stored < 3) {
    Source* cur = r.sources.cur;
    diagf(r, "%s(%d) label error %s\n", cur->name, cur->lineno, start);
  }
  if (r.settings.debug) tracelabel(r, env, slot);
}

}  // namespace wem
