// Hook macros: the page, device and output layers run user macros by name in the middle of
// setting a line. The environment's line state is put aside for the hook and put back after it,
// so a hook can write output of its own without disturbing the line being assembled.
#include <cstring>

#include "core/core.h"
#include "driver/door.h"
#include "format/format.h"
#include "lang/lang.h"

namespace wem {

namespace {

// Everything a hook may change that the interrupted line depends on. Put back when the hook
// ends, also when a fatal error unwinds through it, so diagnostics see a consistent state.
// The two line buffers are saved on the heap: hooks nest deeply and the stack must not grow
// by two kilobytes per level.
class HookState {
 public:
  HookState(Run& r, FormatEnv* env) : r_(r), env_(env) {
    head_ = env->head;
    tail_ = env->tail;
    in_ = env->in;
    ti_ = env->ti;
    ce_ = env->ce;
    ri_ = env->ri;
    oattr_ = env->oattr;
    attr_ = env->attr;
    cc_ = r.dispatch.cc;
    linestart_ = r.tok.linestart;
    saved_ = static_cast<char*>(getmem(r, 2 * kLineSize));
    std::memcpy(saved_, env->line, kLineSize);
    std::memcpy(saved_ + kLineSize, env->out, kLineSize);

    env->head = nullptr;
    env->tail = nullptr;
    env->in = 0;
    env->ti = -1;
    env->ce = 0;
    env->ri = 0;
    env->oattr = 0;
    env->attr = 0;
    r.dispatch.cc = '.';
  }

  ~HookState() {
    // Text the hook left unset cannot be placed in the interrupted line: it is dropped.
    while (Token* t = env_->head) {
      env_->head = t->next;
      freetoken(r_, t);
    }
    env_->head = head_;
    env_->tail = tail_;
    env_->in = in_;
    env_->ti = ti_;
    env_->ce = ce_;
    env_->ri = ri_;
    env_->oattr = oattr_;
    env_->attr = attr_;
    r_.dispatch.cc = cc_;
    r_.tok.linestart = linestart_;
    std::memcpy(env_->line, saved_, kLineSize);
    std::memcpy(env_->out, saved_ + kLineSize, kLineSize);
    freemem(r_, saved_);
  }

  HookState(const HookState&) = delete;
  HookState& operator=(const HookState&) = delete;

 private:
  Run& r_;
  FormatEnv* env_;
  Token* head_;
  Token* tail_;
  int32_t in_, ti_, ce_, ri_;
  uint32_t oattr_, attr_;
  char cc_;
  bool linestart_;
  char* saved_;
};

}  // namespace

int callhook(Run& r, FormatEnv* env, const char* name, const char* arg) {
  DepthGuard guard(r);
  if (!ismacro(r, name)) return -1;  // most hooks are left undefined: nothing to put aside
  HookState state(r, env);
  return callmacro(r, env, name, arg);
}

}  // namespace wem
