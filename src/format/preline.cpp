// The pre-pass over each text line before it is tokenized: contents recording, one output
// line per input line without fill, and centred and right-set lines, which are written as
// the input line stands (spaces and escapes included) on a line of their own.
#include <cstdint>

#include "format/filler.h"
#include "format/format.h"

namespace wem {
namespace {

// `before` spaces, the line in the environment's attribute up to its newline, `after`
// spaces, and the escape back to 0, which always has room kept for it.
void setaside(Run& r, FormatEnv* env, int64_t before, int64_t after) {
  startline(env);
  int pos = outspaces(env, 0, before, kEscapeLength);
  pos = outescape(env, pos, env->attr, kEscapeLength);
  pos = outtext(env, pos, env->line, true, kEscapeLength);
  pos = outspaces(env, pos, after, kEscapeLength);
  pos = outclose(env, pos);
  env->out[pos] = '\0';
  env->oattr = 0;
  putbuf(r, env);
}

}  // namespace

int preline(Run& r, FormatEnv* env) {
  if (env->mode & kModeContents) recordcontents(r, env);
  if ((env->mode & kModeFi) == 0) wrapall(r, env);
  if (env->ri > 0) {
    int64_t gap = static_cast<int64_t>(env->ll) - textwidth(env->line, env->attr, unitsof(r));
    wrapall(r, env);
    env->ri--;
    if (gap < 0) return 0;  // too wide: filled as usual
    setaside(r, env, gap, 0);
    return 1;
  }
  if (env->ce > 0) {
    int32_t indent = env->ti >= 0 ? env->ti : env->in;
    env->ti = -1;
    int64_t gap =
        static_cast<int64_t>(env->ll) - indent - textwidth(env->line, env->attr, unitsof(r));
    int64_t half = gap / 2;
    int64_t left = gap - half + indent;  // the odd column goes to the left
    wrapall(r, env);
    env->ce--;
    if (left < 0) return 0;
    setaside(r, env, left, (env->mode & kModePad) ? half : 0);
    return 1;
  }
  return 0;
}

}  // namespace wem
