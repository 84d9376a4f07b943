// Work buffers: the stream layer through which every read, write and positioning passes, and
// the store of work buffers (in memory, moved to work files when they grow).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/run.h"

namespace wem {

// Bytes a work buffer holds in memory before it moves to a work file: the macro store, which
// holds every macro body, takes kMacroStoreCapacity; every other buffer the program makes (named
// and joined buffers, the page buffer, the contents store) kBufferCapacity.
constexpr int32_t kBufferCapacity = 2049;
constexpr int32_t kMacroStoreCapacity = 40000;

// Stream layer and store. A write to a plain stream that fails gives -1 and leaves the stream's
// error indication set; a write to a work file that fails (when it is made or when it is
// flushed) ends the run with "file write error.", or with the message worknote gave the buffer.
// Where workseek counts the offset from, as for fseek; an end ignores it in a buffer in memory.
enum : int { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };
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
// Gives the buffer of a handle a message of its own for a failed write of its work file (the
// contents store's); one buffer at a time, a later call naming another.
void worknote(Run& r, Stream handle, const char* failure);
Stream workbynumber(Run& r, int32_t number);
void workcleanup(Run& r);
// The stream through which an input is read as a document: the input itself when it can be
// positioned, else a stream over every byte read from it, kept (keptinput.cpp). An owned input
// is closed with that stream.
std::FILE* keptinput(Run& r, std::FILE* in, bool owned);
inline Stream plainstream(std::FILE* f) {
  return Stream{f, 0};
}
void fileclosed(Run& r, std::FILE* f);  // a file source's stream is closed: forget its reading

}  // namespace wem
