// Layout commands: line and page geometry, indents, centring and right-setting, spacing and
// page breaks, fill and justify modes, the attribute word and the sentence exception list.
// Most break first, by their rule in the command table; .sp, .ne and .pp read their argument
// before the break, and .bp takes the page number before it, so their expressions see the state
// before the pending text is set.
#include <cstring>

#include "commands/commands.h"
#include "core/core.h"
#include "driver/door.h"
#include "format/format.h"
#include "lang/lang.h"
#include "output/output.h"

namespace wem {

// .br: nothing more than the break, which the table gives it.
void cmdbr(Run&, FormatEnv*, char*) {}

void cmdll(Run& r, FormatEnv* env, char* arg) {
  if (arg == nullptr) return;
  int32_t n = env->ll;
  numarg(r, &n, arg);
  if (n >= 1 && n <= kLineRoom) {
    env->ll = n;
  } else {
    reportf(r, Level::Error, ".ll %d out of range.\n", n);
  }
}

void cmdin(Run& r, FormatEnv* env, char* arg) {
  int32_t n = env->in;
  numarg(r, &n, arg);
  if (n >= 0 && n < env->ll) env->in = n;
  env->ti = -1;
}

void cmdti(Run& r, FormatEnv* env, char* arg) {
  int32_t n = env->in;
  numarg(r, &n, arg);
  if (n != env->in && n >= 0 && n < env->ll) env->ti = n;
}

namespace {

// The count of .ce and .ri: the argument when there is one and it is not negative, else 1.
int32_t linecount(Run& r, const char* arg) {
  int32_t n = 0;
  int32_t value = numarg(r, &n, arg);
  return arg != nullptr && value >= 0 ? n : 1;
}

// The count of .sp and .ne: read before the break; 1 when the argument is not above 0.
int32_t spacecount(Run& r, const char* arg) {
  int32_t n = 0;
  if (numarg(r, &n, arg) <= 0) n = 1;
  return n;
}

}  // namespace

void cmdce(Run& r, FormatEnv* env, char* arg) {
  env->ce = linecount(r, arg);
}

void cmdri(Run& r, FormatEnv* env, char* arg) {
  env->ri = linecount(r, arg);
}

void cmdsp(Run& r, FormatEnv* env, char* arg) {
  int32_t n = spacecount(r, arg);
  breakline(r, env);
  for (int32_t i = 0; i < n; i++) {
    wrap(r, env);
    if (!(env->mode & kModeTx) && env->cl == 0) break;
    checkinterrupt(r);  // without pages the count alone bounds the loop
  }
}

// .bp: in tx mode nothing at all, not even the break.
void cmdbp(Run& r, FormatEnv* env, char* arg) {
  if (env->mode & kModeTx) return;
  int32_t n = env->pn;
  breakline(r, env);
  fillpage(r, env);
  if (arg != nullptr && numarg(r, &n, arg) > 0) env->pn = n;
}

// .ne: in tx mode nothing at all, not even the break. The footer's lines stay free at the foot
// of the page.
void cmdne(Run& r, FormatEnv* env, char* arg) {
  if (env->mode & kModeTx) return;
  int32_t n = spacecount(r, arg);
  breakline(r, env);
  if (int64_t{env->pl} < int64_t{env->cl} + n + kFrameLines) {
    wrap(r, env);
    fillpage(r, env);
  }
}

void cmdpl(Run& r, FormatEnv* env, char* arg) {
  numarg(r, &env->pl, arg);
}

void cmdfi(Run&, FormatEnv* env, char*) {
  env->mode |= kModeFi;
}

void cmdnf(Run&, FormatEnv* env, char*) {
  env->mode &= ~kModeFi;
}

void cmdju(Run&, FormatEnv* env, char*) {
  env->mode |= kModeJu;
  env->jdir = -1;
}

void cmdnj(Run&, FormatEnv* env, char*) {
  env->mode &= ~kModeJu;
  env->jdir = 0;
}

// .at: only with the device bit of the top-level environment. A leading sign is skipped and
// does not change the value.
void cmdat(Run& r, FormatEnv* env, char* arg) {
  if (!(r.envs.top->mode & kModeDevice)) return;
  int32_t value = 0;
  if (arg != nullptr) value = evalexpr(r, arg[0] == '+' || arg[0] == '-' ? arg + 1 : arg);
  env->attr = maskattr(r.dev, static_cast<uint32_t>(value), kMaskCommand);
}

void cmdpp(Run& r, FormatEnv* env, char* arg) {
  char* list = nullptr;
  if (arg != nullptr) {
    size_t len = std::strcspn(arg, "\n");
    list = static_cast<char*>(getmem(r, len + 3));
    list[0] = ' ';
    std::memcpy(list + 1, arg, len);
    list[len + 1] = ' ';
    list[len + 2] = '\0';
  }
  breakline(r, env);
  freemem(r, r.dispatch.exceptions);
  r.dispatch.exceptions = list;
}

}  // namespace wem
