// The entry point: one run of the formatter over its arguments and standard streams. Start-up
// makes the tables, the predefined variables, the base source and the top-level environment;
// the inputs are then read in command-line order; the end sets the last page and removes the
// work files. A fatal error unwinds here, and whatever the run still holds is given back; its
// work files are removed too (kept with -d), so that no end of a run leaves them behind.
#include "driver/entry.h"

#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "buffers/buffers.h"
#include "buffers/edges.h"
#include "commands/commands.h"
#include "core/core.h"
#include "driver/door.h"
#include "format/format.h"
#include "lang/lang.h"
#include "output/pdf/pdf.h"
#include "text/bytes.h"

namespace wem {
namespace {

// A malformed SOURCE_DATE_EPOCH ends the run: a build that asked for a fixed date must not get
// the clock's instead.
void definedate(Run& r) {
  if (const char* bad = badepoch()) {
    fatalf(r, "bad SOURCE_DATE_EPOCH.", 1,
           "SOURCE_DATE_EPOCH=%s: not a number of seconds from 1970 to the year 9999.\n", bad);
  }
  std::tm tm{};
  rundate(&tm);
  setvar(r, "CODE", 1);
  setvar(r, "LANGUAGE", 1);
  setvar(r, "year", tm.tm_year);
  setvar(r, "month", tm.tm_mon + 1);
  setvar(r, "day", tm.tm_mday);
  setvar(r, "wday", tm.tm_wday);
}

void startup(Run& r) {
  r.settings.shippeddir = shippeddir();
  initeval(r);
  initpage(r);
  definedate(r);
  r.io.doc = keptinput(r, r.io.in, false);
  Source* base = opensource(r, "unnamed", plainstream(r.io.doc));
  r.sources.cur = base;
  r.sources.base = base;
  r.io.out = plainstream(r.io.stdout_);
  r.io.diag = r.io.stderr_;
  FormatEnv* top = newenv(r, 72, 66, kModeJu | kModeFi);
  r.envs.top = top;
  r.envs.cur = top;
}

// An -x text goes straight to line dispatch, cut to what a line buffer holds.
void runtext(Run& r, const std::string& item) {
  FormatEnv* env = r.envs.cur;
  std::string text = innertext(r, item.substr(3));
  if (text.size() > kLineRoom) {
    size_t cut = fitchars(text.data(), text.size(), kLineRoom - 1, Whole::Pairs);
    text = text.substr(0, cut) + "\n";
  }
  std::memcpy(env->line, text.c_str(), text.size() + 1);
  dispatchline(r, env);
}

// The prologue of -T ps or -T tty, read before the first input.
void runprologue(Run& r) {
  const std::string& device = r.settings.device;
  if (device != "ps" && device != "tty") return;
  std::string name = "@" + device + ".mac";
  Source* s = opensource(r, name.c_str(), Stream{});
  runsource(r, s, r.envs.top);
  closesource(r, s, true);
}

// Standard input as the document when none is named (after the packages of -m, if any).
void runstdin(Run& r) {
  if (r.settings.pause) {
    plainf(r, Level::Error, "You must specify input file when you use -c.\n");
    return;
  }
  // A user who forgot to name the document would otherwise wait on a silent terminal.
  if (r.io.in != nullptr && isatty(fileno(r.io.in)))
    plainf(r, Level::Note, "wem: reading the document from the terminal; end it with Ctrl-D\n");
  runsource(r, r.sources.base, r.envs.top);
}

void processinputs(Run& r) {
  if (r.settings.device == "pdf") pdfopen(r);
  runprologue(r);
  for (const std::string& item : r.settings.inputs) {
    if (item.compare(0, 3, "-x ") == 0) {
      runtext(r, item);
      continue;
    }
    Source* s = openinput(r, item);
    runsource(r, s, r.envs.top);
    closesource(r, s, true);
  }
  if (r.settings.inputs.empty() || r.settings.stdinlast) runstdin(r);
}

// The output stream must have been written in full. The -o file is closed here, where a
// failure can still be reported.
void closeoutput(Run& r) {
  std::FILE* out = r.io.out.file;
  if (out == nullptr) return;
  bool failed = std::fflush(out) != 0 || std::ferror(out);
  if (r.io.outisfile) {
    failed = std::fclose(out) != 0 || failed;
    r.io.out = Stream{};
    r.io.outisfile = false;
  }
  if (failed) fatal(r, "file write error.", 1);
}

// So must the -r file; its failure is reported on standard error, the report being lost.
void closereport(Run& r) {
  if (!r.io.diagisfile) return;
  std::FILE* diag = r.io.diag;
  bool failed = std::fflush(diag) != 0 || std::ferror(diag);
  failed = std::fclose(diag) != 0 || failed;
  r.io.diag = r.io.stderr_;
  r.io.diagisfile = false;
  if (failed) fatal(r, "file write error.", 1);
}

// Normal end: the top-level environment is ended, the work files are removed (kept with -d,
// after the statistics line), and the output must have been written in full.
void finish(Run& r) {
  FormatEnv* top = r.envs.top;
  endenv(r, top);
  r.envs.top = r.envs.cur = nullptr;
  if (r.pdf) pdfclose(r);
  if (r.settings.debug) {
    diagf(r, "wem: active=%d total=%d disk=%d workn=%d buffno=%d\n", r.store.active, r.store.total,
          r.store.disk, r.store.nextserial, r.store.nextnumber);
  } else {
    workcleanup(r);
  }
  endpass(r, false);
  closeoutput(r);
  closereport(r);
}

// Gives back what a run holds however it ended: open files, work files' streams, memory.
void release(Run& r) {
  for (Source* s = r.sources.cur; s != nullptr && s != s->link; s = s->link) {
    std::FILE* f = s->stream.file;
    if (f != nullptr && f != r.io.doc && s != r.sources.base) std::fclose(f);
    s->stream.file = nullptr;
  }
  if (r.io.doc != nullptr && r.io.doc != r.io.in) std::fclose(r.io.doc);
  r.io.doc = nullptr;
  for (WorkBuffer* b = r.store.list; b != nullptr; b = b->next) {
    if (b->file != nullptr) std::fclose(b->file);
    b->file = nullptr;
  }
  if (r.io.outisfile && r.io.out.file != nullptr)
    std::fclose(r.io.out.file);
  else if (r.io.stdout_ != nullptr)
    std::fflush(r.io.stdout_);
  if (r.io.diagisfile)
    std::fclose(r.io.diag);
  else if (r.io.stderr_ != nullptr)
    std::fflush(r.io.stderr_);
  releasepasses(r);
  freeallmem(r);
}

// What one pass hands to the next: its number, its contents records and its index.
struct Carry {
  int32_t number = 1;
  long inputstart = -1;
  std::string records;
  PrivateTo<Index> index;
  int worst = 0;
};

// One pass over the document; sets `again` when the document is to be read once more.
int runpass(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err,
            Carry& carry, bool& again) {
  auto r = std::make_unique<Run>();
  r->io.in = in;
  r->io.stdout_ = out;
  r->io.stderr_ = err;
  r->io.diag = err;
  r->io.out = plainstream(out);
  r->passes.number = carry.number;
  r->passes.inputstart = carry.inputstart;
  r->passes.given = std::move(carry.records);
  r->passes.givenindex = std::move(carry.index);
  r->messages.worst = carry.worst;  // messages written by an earlier pass count for --strict
  struct sigaction previous[kStopSignalCount] {};
  bool installed = false;
  int status = 0;
  try {
    try {
      installed = installinterrupt(previous);
      if (!installed) fatal(*r, "can't handle SIGINT\n", 1);
      acceptinterrupt(true);
      startup(*r);
      startpass(*r, err, false);
      if (getoptions(*r, argc, argv)) {
        startpass(*r, err, true);
        processinputs(*r);
        finish(*r);
      }
    } catch (const std::bad_alloc&) {
      diagf(*r, "total %ld bytes allocated.\n", static_cast<long>(r->mem.total));
      fatal(*r, "no more memory.", 1);
    }
  } catch (const FatalExit& e) {
    status = e.code;
    if (!r->settings.debug) workcleanup(*r);
    try {
      endpass(*r, true);
    } catch (const FatalExit&) {
    }
  }
  acceptinterrupt(false);
  again = r->passes.again;
  if (again) {
    carry.number++;
    carry.records = std::move(r->passes.made);
    carry.index = std::move(r->index);
    carry.worst = r->messages.worst;
  }
  release(*r);
  if (installed) restoreinterrupt(previous);
  return exitstatus(*r, status);
}

// A document that asks for its contents at the front is read again until they settle; standard
// input, when it is read, begins again where it began.
int runmain(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Carry carry;
  carry.inputstart = in != nullptr ? std::ftell(in) : -1;
  for (;;) {
    bool again = false;
    int status = runpass(argc, argv, in, out, err, carry, again);
    if (!again) return status;
    if (in != nullptr && carry.inputstart >= 0) {
      std::fseek(in, carry.inputstart, SEEK_SET);
      std::clearerr(in);
    }
  }
}

struct Call {
  int argc;
  const char* const* argv;
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
  int status;
};

void* runcall(void* p) {
  auto* c = static_cast<Call*>(p);
  c->status = runmain(c->argc, c->argv, c->in, c->out, c->err);
  return nullptr;
}

}  // namespace

// Runs on a thread of its own with a large stack: sources, macros, blocks and hooks nest by
// recursion, up to the depth that DepthGuard allows. The calling thread holds the console
// interrupt back while it waits, so that the interrupt reaches the run's thread and wakes it
// from a read of standard input.
int run(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Call call{argc, argv, in, out, err, 1};
  sigset_t held;
  acceptinterrupt(false, &held);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t{512} << 20);
  pthread_t thread;
  bool started = pthread_create(&thread, &attr, runcall, &call) == 0;
  pthread_attr_destroy(&attr);
  if (started) pthread_join(thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &held, nullptr);
  return started ? call.status : runmain(argc, argv, in, out, err);
}

}  // namespace wem
