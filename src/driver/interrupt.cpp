// The console interrupt: the handler only records that it came; the run notices it where it
// reads a line or waits for the operator, removes its work files and ends with "user abort.".
// The handler is installed without restarting interrupted reads, so a run waiting for input
// wakes up at once.
#include <csignal>

#include "buffers/buffers.h"
#include "driver/driver.h"

namespace wem {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onsigint(int) { g_interrupted = 1; }

}  // namespace

bool interrupted() { return g_interrupted != 0; }

bool installinterrupt(struct sigaction* previous) {
  g_interrupted = 0;
  struct sigaction sa {};
  sa.sa_handler = onsigint;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  return sigaction(SIGINT, &sa, previous) == 0;
}

void restoreinterrupt(const struct sigaction* previous) { sigaction(SIGINT, previous, nullptr); }

// onabort: the work of the interrupt, done in the run's own context.
void checkinterrupt(Run& r) {
  if (!g_interrupted) return;
  g_interrupted = 0;
  if (!r.settings.debug) workcleanup(r);
  fatal(r, "user abort.", 1);
}

}  // namespace wem
