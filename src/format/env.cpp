// Formatting environments: made at start-up for the whole run and by .wb for one diversion.
// Ending one sets its pending text, completes its page, runs the device's end hook for the
// top-level environment, and gives back everything it owns.
#include <cstring>
#include <new>

#include "core/core.h"
#include "driver/door.h"
#include "format/filler.h"
#include "format/format.h"
#include "lang/lang.h"

namespace wem {

FormatEnv* newenv(Run& r, int32_t ll, int32_t pl, uint32_t mode) {
  FormatEnv* env = new (getmem(r, sizeof(FormatEnv))) FormatEnv{};
  env->line = static_cast<char*>(getmem(r, kLineSize));
  env->out = static_cast<char*>(getmem(r, kLineSize));
  // The whole line buffer starts as zero bytes: the tokenizer copies short words in moves of
  // 16 bytes, past the end of a line.
  std::memset(env->line, 0, kLineSize);
  env->out[0] = '\0';
  env->ll = ll;
  env->pl = pl;
  env->mode = mode;
  env->pn = 1;
  env->ti = -1;
  env->jdir = (mode & kModeJu) ? -1 : 0;
  r.envs.live++;
  return env;
}

void endenv(Run& r, FormatEnv* env) {
  wrapall(r, env);
  if ((env->mode & kModeTx) == 0 && env->cl != 0) fillpage(r, env);
  if (env == r.envs.top && (env->mode & kModeDevice)) callhook(r, env, "RESET", nullptr);
  while (env->head != nullptr) {  // left by a hook: nothing sets it any more
    Token* next = env->head->next;
    freetoken(r, env->head);
    env->head = next;
  }
  releasepool(r, env);
  freemem(r, env->line);
  freemem(r, env->out);
  for (int slot = 0; slot < kLabelSlots; slot++) {
    freemem(r, env->labelleft[slot]);
    freemem(r, env->labelcentre[slot]);
    freemem(r, env->labelright[slot]);
  }
  freelocals(r, env);
  freemem(r, env);
  r.envs.live--;
}

}  // namespace wem
