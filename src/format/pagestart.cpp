// The start of a page on the device (top-level environment with the device bit only): either
// the operator's pause of -c, or the form feed between pages and the page report of -r, which
// gives each written page's ordinal and the output offset at which it begins.
#include <cstdio>

#include "buffers/buffers.h"
#include "core/core.h"
#include "format/format.h"
#include "output/output.h"
#include "text/bytes.h"

namespace wem {
namespace {

// Waits for the operator's newline; the end of the input, or an interrupt, ends the wait.
void pause(Run& r) {
  workflush(r, r.io.out);
  if (r.io.stderr_) {
    std::fputs("hit return.", r.io.stderr_);
    std::fflush(r.io.stderr_);
  }
  if (!r.io.in) return;
  int c;
  while ((c = std::getc(r.io.in)) != EOF && c != '\n') {
  }
  // An interrupt while waiting ends the wait with an interrupted read.
  checkinterrupt(r);
}

}  // namespace

void pagestart(Run& r, FormatEnv* env) {
  if (env != r.envs.top || !(env->mode & kModeDevice)) return;
  if (r.settings.pause) {
    pause(r);
    return;
  }
  if (r.page.firstpage) {
    r.page.firstpage = false;
  } else {
    putline(r, env, "\f", r.io.out);
  }
  if (r.settings.report) {
    workflush(r, r.io.out);
    diagf(r, "### %ld %ld\n", static_cast<long>(r.page.pagenum), worktell(r, r.io.out));
    r.page.pagenum = wrapadd(r.page.pagenum, 1);
  }
}

}  // namespace wem
