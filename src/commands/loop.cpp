// .wl: runs the next line or block of the current source while an expression is not 0, by
// seeking the source back to the start of that line after each run. A source that cannot be
// positioned (a console or a pipe) runs the body once; a loop with no line after it ends at once.
#include "buffers/buffers.h"
#include "commands/commands.h"
#include "driver/driver.h"
#include "lang/lang.h"

namespace wem {

void cmdwl(Run& r, FormatEnv* env, char* arg) {
  if (arg == nullptr) {
    oneline(r, env, 0);
    return;
  }
  // The line buffer is overwritten by every run of the body: the loop evaluates a copy.
  char* expression = savestr(r, arg);
  Source* src = r.sources.cur;
  long start = worktell(r, src->stream);
  int32_t lineno = src->lineno;
  bool ended = true;
  while (evalexpr(r, expression) != 0) {
    checkinterrupt(r);
    src->lineno = lineno;
    int got = oneline(r, env, 1);
    if (workseek(r, src->stream, start, 0) != 0) {
      diagf(r, "Sorry, but you can't use .wl for this file.\n");
      ended = false;
      break;
    }
    // A loop that ends its source has no line to repeat: a pass that finds none ends it, where
    // it would otherwise go round for ever. (A source that cannot be positioned has already
    // been told so above, as it always was.)
    if (got == -1) {
      warningat(r, src, ".wl : no line to repeat.");
      ended = false;
      break;
    }
  }
  if (ended) oneline(r, env, 0);
  freemem(r, expression);
}

}  // namespace wem
