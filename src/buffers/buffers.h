// Work buffers: the stream layer through which every read, write and positioning passes, the
// store of work buffers (in memory, moved to work files when they grow), and the buffer
// commands of the source language.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/run.h"

namespace wem {

// Stream layer and store. A write to a plain stream that fails gives -1 and leaves the stream's
// error indication set; a write to a work file that fails (when it is made or when it is
// flushed) ends the run with "file write error." ("contents file write error." for the
// contents buffer).
Stream workcreate(Run& r, int32_t capacity);
void workrelease(Run& r, Stream handle);
int workputs(Run& r, const char* text, Stream handle);
int workwrite(Run& r, const char* text, size_t len, Stream handle);  // workputs, len known
int workputc(Run& r, int c, Stream handle);                          // the single-character write
char* workgets(Run& r, char* dest, int room, Stream handle);
void workrewind(Run& r, Stream handle);
bool workeof(Run& r, Stream handle);
int workseek(Run& r, Stream handle, long offset, int mode);
long worktell(Run& r, Stream handle);
bool workerror(Run& r, Stream handle);  // error indication of a plain stream
void workflush(Run& r, Stream handle);  // flush a plain stream
WorkBuffer* workfind(Run& r, Stream handle);
Stream workbynumber(Run& r, int32_t number);
void workcleanup(Run& r);
void workstats(Run& r);
inline Stream plainstream(std::FILE* f) {
  return Stream{f, 0};
}

// Buffer commands. The argument text may be cut in place; none is nullptr.
void obcommand(Run& r, FormatEnv* env, char* arg);
void cbcommand(Run& r, FormatEnv* env, char* arg);
void wbcommand(Run& r, FormatEnv* env, char* arg);
void ubcommand(Run& r, FormatEnv* env, char* arg, int flag);  // .ub (0) and .rb (1)
void nbcommand(Run& r, FormatEnv* env, char* arg);
void sbcommand(Run& r, FormatEnv* env, char* arg);
int jbcommand(Run& r, FormatEnv* env, char* arg);
void wlcommand(Run& r, FormatEnv* env, const char* arg);
void blankcopy(char* line);

}  // namespace wem
