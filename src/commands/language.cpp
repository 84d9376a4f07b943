// Language commands: the control and join characters, macro definition, escape expansion,
// expressions, conditions, inclusion of files, messages and .qu.
#include <cstring>

#include "buffers/buffers.h"
#include "commands/commands.h"
#include "core/core.h"
#include "driver/door.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {

void cmdcc(Run& r, FormatEnv*, char* arg) {
  if (arg != nullptr) r.dispatch.cc = arg[0];
}

// The join character is the argument's first character, a double-byte one kept whole; a lead
// byte without its second byte is refused.
void cmdcj(Run& r, FormatEnv*, char* arg) {
  if (arg == nullptr) {
    r.dispatch.joinchar = {' ', '\0'};
  } else if (!isleadbyte(arg[0])) {
    r.dispatch.joinchar = {arg[0], '\0'};
  } else if (arg[1] != '\0' && arg[1] != '\n') {
    r.dispatch.joinchar = {arg[0], arg[1]};
  } else {
    warning(r, ".cj : a double-byte character lacks its second byte.");
  }
}

void cmdde(Run& r, FormatEnv* env, char* arg) {
  if (arg == nullptr) {
    report(r, Level::Error, ".de : macro name must be specified.");
    return;
  }
  defmacro(r, env, arg);
}

// .es: the argument's escapes are expanded and the result is processed as an input line.
void cmdes(Run& r, FormatEnv* env, char* arg) {
  if (arg == nullptr) return;
  evallabel(r, env->out, arg);
  std::memcpy(env->line, env->out, std::strlen(env->out) + 1);
  dispatchline(r, env);
}

void cmdex(Run& r, FormatEnv*, char* arg) {
  if (arg != nullptr) evalexpr(r, arg);
}

// .if governs the next two lines or blocks: the first runs when the condition holds, the
// second when it does not. When the source ends at the first, the second is not fetched from
// the source below.
void cmdif(Run& r, FormatEnv* env, char* arg) {
  bool cond = arg != nullptr && evalexpr(r, arg) != 0;
  if (!oneline(r, env, cond ? OneLine::Run : OneLine::Skip)) return;
  oneline(r, env, cond ? OneLine::Skip : OneLine::Run);
}

void cmdso(Run& r, FormatEnv* env, char* arg) {
  if (arg == nullptr) {
    report(r, Level::Error, ".so : file name must be specified.");
    return;
  }
  arg[std::strcspn(arg, " \t\n")] = '\0';
  if (r.settings.debug) diagf(r, "try to source(%s)\n", arg);
  Source* s = opensource(r, arg, Stream{});
  r.sources.cur->ip = worktell(r, r.sources.cur->stream);
  runsource(r, s, env);
  closesource(r, s, true);
}

void cmdwm(Run& r, FormatEnv*, char* arg) {
  if (arg == nullptr) {
    report(r, Level::Note, "");
    return;
  }
  arg[std::strcspn(arg, "\n")] = '\0';
  report(r, Level::Note, arg);
}

void cmdqu(Run& r, FormatEnv*, char*) {
  fatal(r, "quit wem.", 1);
}

}  // namespace wem
