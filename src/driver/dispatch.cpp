// The command dispatcher: splits a command line into its name and argument text, gives a macro
// of that name the first chance, recognises comments and blocks, and runs a built-in command,
// breaking first when its break rule says so.
#include <cstring>
#include <string>

#include "commands/commands.h"
#include "core/core.h"
#include "driver/door.h"
#include "driver/suggest.h"
#include "format/format.h"
#include "lang/lang.h"

namespace wem {
namespace {

bool isblank(char c) {
  return c == ' ' || c == '\t';
}

// The GNU form names the commands and macros that the unknown name may have meant.
void invalid(Run& r, const char* name, const char* arg) {
  if (!gnuform(r)) {
    if (arg)
      reportf(r, Level::Error, "invalid command:.%s %s\n", name, arg);
    else
      reportf(r, Level::Error, "invalid command:.%s\n", name);
    return;
  }
  std::string text = std::string("invalid command:.") + name;
  if (arg) text += " " + std::string(arg, std::strcspn(arg, "\n"));
  std::string hint = meant(r, name);
  if (!hint.empty()) text += "; did you mean " + hint + "?";
  report(r, Level::Error, text.c_str());
}

}  // namespace

void breakline(Run& r, FormatEnv* env) {
  wrapall(r, env);
}

void docommand(Run& r, FormatEnv* env) {
  char* p = env->line + 1;
  while (isblank(*p)) p++;
  if (*p == '\0') {
    reportf(r, Level::Error, "invallid command%s\n", env->line);
    return;
  }
  char* name = p;
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') p++;
  char* nameend = p;
  while (isblank(*p)) p++;
  char* arg = (*p == '\0' || *p == '\n') ? nullptr : p;
  *nameend = '\0';

  if (callmacro(r, env, name, arg) == 0) return;
  if (name[0] == '\\' && name[1] == '"') return;
  if (name[0] == '{') {
    runsource(r, nullptr, env);
    return;
  }
  const Command* command = std::strlen(name) == 2 ? findcommand(name) : nullptr;
  if (command == nullptr) {
    invalid(r, name, arg);
    return;
  }
  if (command->brk == BreakRule::First) breakline(r, env);
  command->fn(r, env, arg);
}

}  // namespace wem
