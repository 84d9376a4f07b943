// The source loop: reads a source (or a block of the current source) line by line and hands
// each line to the dispatcher or the tokenizer. Runs nest as deep as the input nests them, up
// to a limit that stops documents which include or call themselves without end.
#include "buffers/buffers.h"
#include "core/core.h"
#include "driver/door.h"
#include "format/format.h"
#include "lang/lang.h"

namespace wem {

void dispatchline(Run& r, FormatEnv* env) {
  DepthGuard guard(r);
  if (env->line[0] == r.dispatch.cc)
    docommand(r, env);
  else
    textline(r, env);
}

void runsource(Run& r, Source* source, FormatEnv* env) {
  DepthGuard guard(r);
  FormatEnv* saved = r.envs.cur;
  r.envs.cur = env;
  if (source != nullptr) {
    if (r.settings.debug) {
      Source* cur = r.sources.cur;
      diagf(r, "source %s(%d:ip=%lx): source into %s\n", cur->name, cur->lineno,
            static_cast<unsigned long>(cur->ip), source->name);
    }
    if (source != r.sources.cur) {
      source->link = r.sources.cur;
      r.sources.cur = source;
    }
  }
  Source* own = r.sources.cur;
  while (own == r.sources.cur) {
    Got got = getbuf(r, env);
    checkoutput(r);
    if (got == Got::Line) {
      dispatchline(r, env);
    } else if (got == Got::BlockEnd && source != nullptr) {
      warning(r, ".{ was not found for .}");
    } else {
      break;
    }
  }
  r.envs.cur = saved;
}

}  // namespace wem
