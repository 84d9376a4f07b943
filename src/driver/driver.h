// Run control and command dispatch: the entry point, diagnostics and counted memory, the
// source loop, the command dispatcher and one-line conditions.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "driver/run.h"
#include "text/bytes.h"

namespace wem {

// Entry point of one run: the arguments and the three standard streams; returns the exit status.
int run(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err);

// The console interrupt, noticed where the run reads a line (the stream layer's line read) and
// in the loops that run without reading: removes the work files and ends with "user abort.".
void checkinterrupt(Run& r);
// Ends the run with "file write error." once a write to the output stream has failed; polled
// with the interrupt, so that a run whose output is lost stops early.
void checkoutput(Run& r);

// Diagnostics. The messages keep the program's own wording, odd spellings and forms included
// ("invallid command", "evalexpr fomula error.", "wirte on buffer:", "file %s can't find.",
// ".{ was not found for .}"): users and their scripts match them as they are, so they are
// written exactly so on purpose and must not be corrected.
void dumpline(Run& r, std::FILE* f, const char* text);
void warning(Run& r, const char* message);
// A warning at the position of a given source, for a source that reading has already left.
void warningat(Run& r, Source* at, const char* message);
[[noreturn]] void fatal(Run& r, const char* message, int code);
// printf-style write to the diagnostics stream.
void diagf(Run& r, const char* format, ...) __attribute__((format(printf, 2, 3)));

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

// Passes for contents at the front (passes.cpp). startpass, at the start of a pass after the
// first, discards output and messages until the first .tc (call it before the options and,
// with `options` true, after them, with the run's standard error stream); contentshere, for .tc,
// holds the output back from there on (false, with a warning, when the document cannot be read
// again); endpass, at the end of a pass, writes what was held back or asks for another pass
// (passes.again); releasepasses closes the pass's files however the run ended.
void startpass(Run& r, std::FILE* err, bool options);
bool contentshere(Run& r, FormatEnv* env);
void endpass(Run& r, bool failed);
void releasepasses(Run& r);

// Source loop and line dispatch.
void runsource(Run& r, Source* source, FormatEnv* env);
void dispatchline(Run& r, FormatEnv* env);

// Guards against nesting without end (self-calling macros, self-including files, hooks).
struct DepthGuard {
  Run& r;
  explicit DepthGuard(Run& run);
  ~DepthGuard();
};

// Command dispatcher.
void docommand(Run& r, FormatEnv* env);
void breakline(Run& r, FormatEnv* env);  // the break: set all pending text

// One-line conditions: oneline runs or skips the next line of the current source, a block
// counting as one line; false when the source ended before a line was found.
enum class OneLine { Skip, Run };
bool oneline(Run& r, FormatEnv* env, OneLine action);

}  // namespace wem
