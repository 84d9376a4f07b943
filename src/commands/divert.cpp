// .wb: diverts the formatted output of the next line or block into a buffer. The line is set in
// an environment of its own, with the buffer as the output stream; both are put back afterwards,
// also when a fatal error unwinds through the diversion.
#include "buffers/buffers.h"
#include "commands/commands.h"
#include "commands/internal.h"
#include "core/core.h"
#include "driver/door.h"
#include "format/format.h"
#include "lang/lang.h"

namespace wem {
namespace {

// Puts the output stream and the run's current environment (which variables and diagnostics
// read) back when the diversion ends.
struct DivertGuard {
  Run& r;
  Stream out;
  FormatEnv* cur;
  explicit DivertGuard(Run& run) : r(run), out(run.io.out), cur(run.envs.cur) {}
  ~DivertGuard() {
    r.io.out = out;
    r.envs.cur = cur;
  }
  DivertGuard(const DivertGuard&) = delete;
  DivertGuard& operator=(const DivertGuard&) = delete;
};

}  // namespace

void cmdwb(Run& r, FormatEnv* env, char* arg) {
  char* words[3];
  int n = splitwords(arg, words, 3);
  if (n == 0) return nonamereport(r, ".wb");
  uint32_t mode = n > 1 ? static_cast<uint32_t>(evalexpr(r, words[1])) : 0;
  int32_t ll = n > 2 ? evalexpr(r, words[2]) : 0;
  if (ll < 1 || ll > kLineRoom) ll = env->ll;
  Stream h = namedbuffer(r, words[0]);
  if (!h) return nobufferreport(r, words[0]);
  if (r.io.out == h) fatal(r, "nested .wb on the same buffer.", 1);

  // The environment is made with the caller's modes (its justify direction follows them); an
  // explicit mode then replaces them, else the diversion is unpaginated and padded.
  FormatEnv* div = newenv(r, ll, env->pl, env->mode);
  div->mode = mode != 0 ? mode : div->mode | kModeTx | kModePad;
  {
    DivertGuard guard(r);
    r.envs.cur = div;
    workseek(r, h, 0, kSeekEnd);
    r.io.out = h;
    oneline(r, div, OneLine::Run);
    wrapall(r, div);
    endenv(r, div);
  }
}

}  // namespace wem
