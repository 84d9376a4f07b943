// .wl: runs the next line or block of the current source while an expression is not 0, by
// seeking the source back to the start of that line after each run. A source that cannot be
// positioned (a console or a pipe) runs the body once; a loop with no line after it ends at once.
#include "buffers/buffers.h"
#include "commands/commands.h"
#include "core/core.h"
#include "driver/door.h"
#include "lang/lang.h"

namespace wem {

void cmdwl(Run& r, FormatEnv* env, char* arg) {
  if (arg == nullptr) {
    oneline(r, env, OneLine::Skip);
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
    bool found = oneline(r, env, OneLine::Run);
    if (workseek(r, src->stream, start, kSeekStart) != 0) {
      plainf(r, Level::Error, "Sorry, but you can't use .wl for this file.\n");
      ended = false;
      break;
    }
    // A loop that ends its source has no line to repeat: a pass that finds none ends it, where
    // it would otherwise go round for ever. (A source that cannot be positioned has already
    // been told so above, as it always was.)
    if (!found) {
      warningat(r, src, ".wl : no line to repeat.");
      ended = false;
      break;
    }
  }
  if (ended) oneline(r, env, OneLine::Skip);
  freemem(r, expression);
}

}  // namespace wem
