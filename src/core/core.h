// The ground floor: diagnostics, counted memory, the depth guard, and the console interrupt and
// the output stream's failure, noticed where the run polls them. Every floor above may call
// these; they call nothing above the run state.
#pragma once

#include <csignal>
#include <cstdarg>
#include <cstdio>

#include "core/run.h"
#include "text/bytes.h"

namespace wem {

// The console interrupt, noticed where the run reads a line (the stream layer's line read) and
// in the loops that run without reading: removes the work files and ends with "user abort.".
void checkinterrupt(Run& r);
// Ends the run with "file write error." once a write to the output stream has failed; polled
// with the interrupt, so that a run whose output is lost stops early.
void checkoutput(Run& r);
// The handler of the console interrupt, SIGTERM and SIGHUP, installed by the entry point for
// the run's thread; `previous` holds the kStopSignalCount handlers it replaced.
constexpr int kStopSignalCount = 3;
bool installinterrupt(struct sigaction* previous);
void restoreinterrupt(const struct sigaction* previous);
// Lets the console interrupt reach the calling thread, or holds it back (pending) there; the
// thread's mask before the change goes to previous when given.
void acceptinterrupt(bool accept, sigset_t* previous = nullptr);

// Diagnostics. The messages keep the program's own wording, odd spellings and forms included
// ("invallid command", "evalexpr fomula error.", "wirte on buffer:", "file %s can't find.",
// ".{ was not found for .}"): users and their scripts match them as they are, so they are
// written exactly so on purpose and must not be corrected.
//
// Every message has a level: a note tells, a warning reports input taken in another way than
// written, an error input that was not carried out. With --strict the worst level written
// decides the exit status of a run that ends normally. With --diagnostics=gnu every message is
// one line FILE:LINE: level: text, followed by notes at the calls that led there.
enum class Level : int { Note = 1, Warning = 2, Error = 3 };
void dumpline(Run& r, std::FILE* f, const char* text);
// The position line of the current source with the message dumped, and the chain of sources.
void warning(Run& r, const char* message);  // a warning
void report(Run& r, Level level, const char* message);
// The same at the position of a given source, for a source that reading has already left.
void warningat(Run& r, Source* at, const char* message);
void reportat(Run& r, Level level, Source* at, const char* message);
// A message with variable parts: the position line with an empty message, then the text.
void reportf(Run& r, Level level, const char* format, ...) __attribute__((format(printf, 3, 4)));
// As reportf; the GNU form places it at the given line of the given source.
void reportfrom(Run& r, Level level, Source* at, int32_t line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// A message without a position: the text as it is (in the GNU form as "wem: level: text").
void plainf(Run& r, Level level, const char* format, ...) __attribute__((format(printf, 3, 4)));
[[noreturn]] void fatal(Run& r, const char* message, int code);
// A fatal error that a line of its own explains first (the GNU form writes that line alone).
[[noreturn]] void fatalf(Run& r, const char* message, int code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// printf-style write to the diagnostics stream: debug traces and reports that are no messages.
void diagf(Run& r, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool gnuform(const Run& r);
// Notes where the line just read for the macro body that starts at body came from.
void bodyline(Run& r, long body, Source* from);
// The exit status of a run that ended with status: with --strict, 2 after a warning and 3
// after an error when it would otherwise be 0.
int exitstatus(const Run& r, int status);

// Counted memory. getmem never returns none: exhaustion ends the run.
void* getmem(Run& r, size_t size);
void freemem(Run& r, void* block);
void freeallmem(Run& r);                               // gives back every block the run still holds
char* savestr(Run& r, const char* text);               // owned copy
char* savestrn(Run& r, const char* text, size_t len);  // owned copy of len bytes
// Chunks outside the counters, for the token pools, which count every token they hand out as
// a block of its own: countmem as getmem counts (and traces) one; a token given back takes one
// off the block count, as freemem would.
// A chunk's size is a power of two, and the chunk is aligned to it.
void* getchunk(Run& r, size_t size);
void freechunk(Run& r, void* block);
void tracemem(Run& r, size_t size);  // the debug trace of one allocation
inline void countmem(Run& r, size_t size) {
  if (r.settings.debug) tracemem(r, size);
  r.mem.total = wrapadd(r.mem.total, static_cast<int32_t>(static_cast<uint32_t>(size)));
  r.mem.blocks = wrapadd(r.mem.blocks, 1);
}

// Guards against nesting without end (self-calling macros, self-including files, hooks).
struct DepthGuard {
  Run& r;
  explicit DepthGuard(Run& run);
  ~DepthGuard();
};

}  // namespace wem
