// The stream layer: every read, write and positioning of the program, on a plain file stream or
// on a work buffer, in memory or on disk. A handle that denotes nothing (no file, or a buffer
// that is gone) is an empty, closed stream: reads find nothing and writes are dropped.
#include <cstdio>
#include <cstring>

#include "buffers/buffers.h"
#include "buffers/internal.h"
#include "core/core.h"

namespace wem {
namespace {

// Where the operations of a handle go: a file (plain, or a buffer's work file), a buffer's
// memory, or nowhere.
struct Target {
  std::FILE* file = nullptr;
  WorkBuffer* buffer = nullptr;  // any work buffer
  WorkBuffer* memory = nullptr;  // a work buffer still in memory
};

Target target(Run& r, Stream h) {
  if (h.id == 0) return Target{h.file, nullptr, nullptr};
  WorkBuffer* b = workfind(r, h);
  if (b == nullptr) return Target{};
  if (b->file != nullptr) return Target{b->file, b, nullptr};
  return Target{nullptr, b, b};
}

// A write to a work file that fails loses buffer content that the run will read back: the run
// cannot go on as if it had been made, so it ends here, however deep the writer sits.
[[noreturn]] void writefailed(Run& r, Stream h) {
  bool noted = h.id != 0 && h == r.store.noted;
  fatal(r, noted ? r.store.failure : "file write error.", 1);
}

// Writes still held in the work file's stream buffer go out before it is positioned, so that
// their failure is seen here rather than lost in the positioning.
void settle(Run& r, Stream h, const Target& t) {
  WorkBuffer* b = t.buffer;
  if (b == nullptr || b->file == nullptr || b->lastio != kIoWrite) return;
  if (std::fflush(b->file) != 0) writefailed(r, h);
}

// A work file is open for update: a switch between reading and writing needs a positioning
// between them, which a seek to the current position provides.
void transfer(Run& r, Stream h, const Target& t, int8_t io) {
  WorkBuffer* b = t.buffer;
  if (b == nullptr || b->file == nullptr) return;
  if (b->lastio != kIoNone && b->lastio != io) {
    settle(r, h, t);
    std::fseek(b->file, 0, SEEK_CUR);
  }
  b->lastio = io;
}

void positioned(const Target& t) {
  if (t.buffer != nullptr) t.buffer->lastio = kIoNone;
}

// A plain stream reports a failed write by its result (and its error indication); a work file
// ends the run. A run uses its streams from its own thread alone, so reads, writes and tests of
// the error indication skip the stream locks, which cost more than copying a short line.
int filewrite(Run& r, Stream h, std::FILE* f, const char* text, size_t len) {
  if (fwrite_unlocked(text, 1, len, f) == len) return 0;
  if (h.id != 0) writefailed(r, h);
  return -1;
}

// Appends at the buffer's position while the content fits its capacity; the first write that
// would overflow moves the buffer to its work file.
int memorywrite(Run& r, Stream h, WorkBuffer* b, const char* text, size_t len) {
  if (r.settings.debug) {
    diagf(r, "wirte on buffer:");
    dumpline(r, r.io.diag, text);
  }
  if (static_cast<size_t>(b->position) + len <= static_cast<size_t>(b->capacity)) {
    std::memcpy(b->memory + b->position, text, len);
    b->position += static_cast<int32_t>(len);
    b->memory[b->position] = '\0';
    if (b->position > b->length) b->length = b->position;
    return 0;
  }
  if (movetodisk(r, b) != 0) writefailed(r, h);
  return filewrite(r, h, b->file, text, len);
}

char* memoryread(WorkBuffer* b, char* dest, int room) {
  const char* from = b->memory + b->position;
  if (*from == '\0') return nullptr;
  int n = 0;
  while (n < room - 1 && from[n] != '\0' && from[n] != '\n') n++;
  if (n < room - 1 && from[n] == '\n') n++;
  std::memcpy(dest, from, static_cast<size_t>(n));
  dest[n] = '\0';
  b->position += n;
  return dest;
}

}  // namespace

int workputs(Run& r, const char* text, Stream handle) {
  return workwrite(r, text, std::strlen(text), handle);
}

int workwrite(Run& r, const char* text, size_t len, Stream handle) {
  if (len == 0) return 0;
  Target t = target(r, handle);
  if (t.memory != nullptr) return memorywrite(r, handle, t.memory, text, len);
  if (t.file == nullptr) return 0;
  transfer(r, handle, t, kIoWrite);
  return filewrite(r, handle, t.file, text, len);
}

// A buffer holds text: a zero byte cannot be stored in one and is dropped.
int workputc(Run& r, int c, Stream handle) {
  if (handle.id == 0) {
    if (handle.file == nullptr) return 0;
    return putc_unlocked(c, handle.file) == EOF ? -1 : 0;
  }
  char text[2] = {static_cast<char>(c), '\0'};
  return workputs(r, text, handle);
}

// Every line read is a point where the console interrupt is noticed.
char* workgets(Run& r, char* dest, int room, Stream handle) {
  checkinterrupt(r);
  if (room < 1) return nullptr;
  Target t = target(r, handle);
  if (t.memory != nullptr) return memoryread(t.memory, dest, room);
  if (t.file == nullptr) return nullptr;
  transfer(r, handle, t, kIoRead);
  char* got = handle.id == 0 ? filegets(r, dest, room, t.file) : fgets_unlocked(dest, room, t.file);
  if (got == nullptr) {
    // Neither a read cut short by the console interrupt nor one that failed may pass for the
    // end of the stream: the rest of the file would be lost without a word.
    checkinterrupt(r);
    if (ferror_unlocked(t.file)) {
      dest[0] = '\0';
      fatal(r, "file read error.", 1);
    }
  }
  return got;
}

void workrewind(Run& r, Stream handle) {
  Target t = target(r, handle);
  settle(r, handle, t);
  positioned(t);
  if (t.memory != nullptr)
    t.memory->position = 0;
  else if (t.file != nullptr)
    std::rewind(t.file);
}

bool workeof(Run& r, Stream handle) {
  Target t = target(r, handle);
  if (t.memory != nullptr) return t.memory->memory[t.memory->position] == '\0';
  if (t.file != nullptr) return std::feof(t.file) != 0 && !(handle.id == 0 && fileheld(r, t.file));
  return true;
}

// In memory a position before the start is refused, and one past the end of the content is
// taken as the end, so reads and writes stay inside the buffer's memory.
int workseek(Run& r, Stream handle, long offset, int mode) {
  if (mode < kSeekStart || mode > kSeekEnd) return -1;
  Target t = target(r, handle);
  if (t.memory != nullptr) {
    WorkBuffer* b = t.memory;
    long long to = mode == kSeekStart     ? offset
                   : mode == kSeekCurrent ? b->position + static_cast<long long>(offset)
                                          : b->length;
    if (to < 0) return -1;
    b->position = to > b->length ? b->length : static_cast<int32_t>(to);
    return 0;
  }
  if (t.file == nullptr) return -1;
  settle(r, handle, t);
  positioned(t);
  std::clearerr(t.file);
  if (handle.id == 0 && mode == kSeekStart && fileseekheld(r, t.file, offset)) return 0;
  static const int whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (std::fseek(t.file, offset, whence[mode]) != 0) return -1;
  if (handle.id == 0) fileseeked(r, t.file);
  return 0;
}

long worktell(Run& r, Stream handle) {
  Target t = target(r, handle);
  if (t.memory != nullptr) return t.memory->position;
  if (handle.id == 0 && t.file != nullptr) return filetell(r, t.file);
  if (t.file != nullptr) return std::ftell(t.file);
  return -1;
}

bool workerror(Run& /*r*/, Stream handle) {
  return streamerror(handle);
}

void workflush(Run& r, Stream handle) {
  Target t = target(r, handle);
  if (t.file == nullptr) return;
  if (std::fflush(t.file) != 0 && t.buffer != nullptr) writefailed(r, handle);
}

}  // namespace wem
