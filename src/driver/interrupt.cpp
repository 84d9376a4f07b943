// The console interrupt: the handler only records that it came; the run notices it where it
// reads a line or waits for the operator, removes its work files and ends with "user abort.".
// The handler is installed without restarting interrupted reads, so a run waiting for input
// wakes up at once. The output stream's failure is polled at the same places.
#include <pthread.h>

#include <cerrno>
#include <csignal>

#include "buffers/buffers.h"
#include "driver/driver.h"
#include "driver/entry.h"

namespace wem {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// The thread of the run that installed the handler. An interrupt caught by another thread of
// the process is passed on to it, so that a read it is waiting in is interrupted too.
pthread_t g_runthread;
volatile std::sig_atomic_t g_hasrunthread = 0;

extern "C" void onsigint(int) {
  int saved = errno;
  g_interrupted = 1;
  if (g_hasrunthread && !pthread_equal(pthread_self(), g_runthread))
    pthread_kill(g_runthread, SIGINT);
  errno = saved;
}

}  // namespace

bool interrupted() { return g_interrupted != 0; }

bool installinterrupt(struct sigaction* previous) {
  g_interrupted = 0;
  g_runthread = pthread_self();
  g_hasrunthread = 1;
  struct sigaction sa {};
  sa.sa_handler = onsigint;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  return sigaction(SIGINT, &sa, previous) == 0;
}

void restoreinterrupt(const struct sigaction* previous) {
  g_hasrunthread = 0;
  sigaction(SIGINT, previous, nullptr);
}

void acceptinterrupt(bool accept, sigset_t* previous) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  pthread_sigmask(accept ? SIG_UNBLOCK : SIG_BLOCK, &set, previous);
}

// onabort: the work of the interrupt, done in the run's own context.
void checkinterrupt(Run& r) {
  if (!g_interrupted) return;
  g_interrupted = 0;
  if (!r.settings.debug) workcleanup(r);
  fatal(r, "user abort.", 1);
}

// A failed write leaves the output stream's error indication set until the end of the run.
void checkoutput(Run& r) {
  if (workerror(r, r.io.out)) fatal(r, "file write error.", 1);
}

}  // namespace wem
