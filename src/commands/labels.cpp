// Header and footer labels: each command sets one of the environment's four label slots, the
// three parts of a title that page assembly prints at the top or foot of a page. .oh and .of
// are other names of .mh and .mf: the command table gives them the same functions.
#include <string>

#include "commands/commands.h"
#include "core/core.h"
#include "text/bytes.h"

namespace wem {
namespace {

const char* shown(const char* part) {
  return part ? part : "(null)";
}

void tracelabel(Run& r, FormatEnv* env, int slot) {
  diagf(r, "currentlabel: %s %s %s\n", shown(env->labelleft[slot]), shown(env->labelcentre[slot]),
        shown(env->labelright[slot]));
}

// The text's first byte is the delimiter; the three parts follow, each ended by it.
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
    if (gnuform(r))
      report(r, Level::Error, (std::string("label error ") + start).c_str());
    else
      plainf(r, Level::Error, "%s(%d) label error %s\n", cur->name, cur->lineno, start);
  }
  if (r.settings.debug) tracelabel(r, env, slot);
}

}  // namespace

// Headers of odd pages, and of even pages without one of their own; also .oh.
void cmdmh(Run& r, FormatEnv* env, char* arg) {
  currentlabel(r, env, kLabelHeader, arg);
}

// Headers of even pages.
void cmdeh(Run& r, FormatEnv* env, char* arg) {
  currentlabel(r, env, kLabelEvenHeader, arg);
}

// Footers of odd pages, and of even pages without one of their own; also .of.
void cmdmf(Run& r, FormatEnv* env, char* arg) {
  currentlabel(r, env, kLabelFooter, arg);
}

// Footers of even pages.
void cmdef(Run& r, FormatEnv* env, char* arg) {
  currentlabel(r, env, kLabelEvenFooter, arg);
}

}  // namespace wem
