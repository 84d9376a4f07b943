// The console interrupt, and the signals that ask a process to end (SIGTERM, SIGHUP): the
// handler only records which came; the run notices it where it reads a line or waits for the
// operator, and ends with "user abort." ("terminated." for the others), its work files removed.
// The handler is installed without restarting interrupted reads, so a run waiting for input
// wakes up at once. The output stream's failure is polled at the same places.
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "core/core.h"

namespace wem {
namespace {

// The signal that came (SIGINT, SIGTERM or SIGHUP), 0 when none.
volatile std::sig_atomic_t g_interrupted = 0;

constexpr int kStopSignals[kStopSignalCount] = {SIGINT, SIGTERM, SIGHUP};

// The thread of the run that installed the handler. An interrupt caught by another thread of
// the process is passed on to it, so that a read it is waiting in is interrupted too. The run's
// thread must not end while a handler on another thread is passing an interrupt on to it:
// `g_forwarding` counts such handlers, and the run waits for none to be left before it ends.
pthread_t g_runthread;
std::atomic<bool> g_hasrunthread{false};
std::atomic<int> g_forwarding{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handler may only use lock-free atomics");

extern "C" void onsigint(int sig) {
  int saved = errno;
  g_interrupted = sig;
  g_forwarding.fetch_add(1);
  if (g_hasrunthread.load() && !pthread_equal(pthread_self(), g_runthread))
    pthread_kill(g_runthread, sig);
  g_forwarding.fetch_sub(1);
  errno = saved;
}

}  // namespace

bool installinterrupt(struct sigaction* previous) {
  g_interrupted = 0;
  g_runthread = pthread_self();
  g_hasrunthread.store(true);
  struct sigaction sa {};
  sa.sa_handler = onsigint;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int i = 0; i < kStopSignalCount; i++) {
    if (sigaction(kStopSignals[i], &sa, &previous[i]) == 0) continue;
    while (i-- > 0) sigaction(kStopSignals[i], &previous[i], nullptr);
    g_hasrunthread.store(false);
    return false;
  }
  return true;
}

void restoreinterrupt(const struct sigaction* previous) {
  g_hasrunthread.store(false);
  while (g_forwarding.load() != 0) {
    // A handler on another thread that saw the run's thread is passing an interrupt on.
  }
  for (int i = 0; i < kStopSignalCount; i++) sigaction(kStopSignals[i], &previous[i], nullptr);
}

void acceptinterrupt(bool accept, sigset_t* previous) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  pthread_sigmask(accept ? SIG_UNBLOCK : SIG_BLOCK, &set, previous);
}

// onabort: the work of the interrupt, done in the run's own context. The entry point removes the
// work files as the run unwinds.
void checkinterrupt(Run& r) {
  int sig = g_interrupted;
  if (sig == 0) return;
  g_interrupted = 0;
  fatal(r, sig == SIGINT ? "user abort." : "terminated.", 1);
}

// A failed write leaves the output stream's error indication set until the end of the run.
void checkoutput(Run& r) {
  if (streamerror(r.io.out)) fatal(r, "file write error.", 1);
}

}  // namespace wem
