// The depth guard: every run of the source loop, command and hook holds one while it runs, so
// that a document which calls or includes itself without end is stopped with a message before
// it exhausts the stack.
#include "core/core.h"

namespace wem {

DepthGuard::DepthGuard(Run& run) : r(run) {
  if (++r.dispatch.depth > kMaxDepth) fatal(r, "macros, sources or blocks nested too deeply.", 1);
}

DepthGuard::~DepthGuard() {
  --r.dispatch.depth;
}

}  // namespace wem
