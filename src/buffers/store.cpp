// The work buffer store: records of buffers that live in memory and move to a work file of their
// own when they outgrow it, buffer numbers, work file names and the store's counters. Work files
// are only ever created new, so a run never writes into or deletes a file it did not make.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "buffers/buffers.h"
#include "buffers/internal.h"
#include "core/core.h"

namespace wem {
namespace {

// The peak counts of the statistics line: buffer records, and buffers in use at once.
void workstats(Run& r) {
  int32_t records = 0;
  int32_t inuse = 0;
  for (WorkBuffer* b = r.store.list; b != nullptr; b = b->next) {
    records++;
    if (b->number > 0) inuse++;
  }
  if (records > r.store.total) r.store.total = records;
  if (inuse > r.store.active) r.store.active = inuse;
}

constexpr int32_t kMaxNumber = 32767;
constexpr int32_t kSerials = 2048;

// The work directory: the -wk option, else TMP; empty text counts as none.
const char* workdir(Run& r) {
  const char* dir = r.settings.hasworkdir ? r.settings.workdir.c_str() : std::getenv("TMP");
  return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

// The work file name for a serial: "wemwork.%03x", in the work directory when there is one,
// joined to it with a slash unless the directory text ends in one.
char* workname(Run& r, int32_t serial) {
  const char* dir = workdir(r);
  if (dir == nullptr) {
    char name[32];
    std::snprintf(name, sizeof name, "wemwork.%03x", static_cast<unsigned>(serial));
    return savestr(r, name);
  }
  size_t dirlen = std::strlen(dir);
  size_t room = dirlen + 32;
  char* name = static_cast<char*>(getmem(r, room));
  const char* sep = dir[dirlen - 1] == '/' ? "" : "/";
  std::snprintf(name, room, "%s%swemwork.%03x", dir, sep, static_cast<unsigned>(serial));
  return name;
}

// A name for a newly made record: the next file serial, which wraps after 0x7ff.
char* nextname(Run& r) {
  char* name = workname(r, r.store.nextserial);
  r.store.nextserial = r.store.nextserial >= kSerials - 1 ? 0 : r.store.nextserial + 1;
  return name;
}

WorkBuffer* newrecord(Run& r, int32_t capacity) {
  auto* b = static_cast<WorkBuffer*>(getmem(r, sizeof(WorkBuffer)));
  b->next = nullptr;
  b->name = nextname(r);
  b->file = nullptr;
  b->memory = static_cast<char*>(getmem(r, static_cast<size_t>(capacity) + 1));
  b->memory[capacity] = '\0';
  b->position = 0;
  b->length = 0;
  b->number = -1;
  b->capacity = capacity;
  b->id = r.store.nextid++;
  b->ownsfile = false;
  b->lastio = kIoNone;
  r.store.byid[b->id] = b;
  return b;
}

// A released record waiting in memory, first from the head of the list.
WorkBuffer* waitingrecord(Run& r) {
  for (WorkBuffer* b = r.store.list; b != nullptr; b = b->next) {
    if (b->number == -1) return b;
  }
  return nullptr;
}

// Advances the next buffer number past every number in use; the search runs upward only.
void advancenumber(Run& r) {
  WorkStore& s = r.store;
  s.nextnumber = s.nextnumber >= kMaxNumber ? 1 : s.nextnumber + 1;
  while (workbynumber(r, s.nextnumber)) {
    s.nextnumber++;
    if (s.nextnumber >= kMaxNumber) fatal(r, "Too many buffers.", 1);
  }
}

// Takes a record out of the list and gives back its storage; its handles then denote nothing.
void discard(Run& r, WorkBuffer* b) {
  for (WorkBuffer** p = &r.store.list; *p != nullptr; p = &(*p)->next) {
    if (*p == b) {
      *p = b->next;
      break;
    }
  }
  r.store.byid.erase(b->id);
  freemem(r, b->memory);
  freemem(r, b->name);
  freemem(r, b);
}

[[noreturn]] void cantopen(Run& r, const char* name) {
  fatalf(r, "buffer file can't open.", 1, "buffer file %s can't open.\n", name);
}

// Creates the record's work file, never opening a file that exists already (nor following a
// link planted under the name): a name that is taken passes to the next serial's name.
void createworkfile(Run& r, WorkBuffer* b) {
  for (int tries = 1;; tries++) {
    int fd;
    do {
      fd = open(b->name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      std::FILE* f = fdopen(fd, "w+b");
      if (f == nullptr) {
        close(fd);
        unlink(b->name);
        cantopen(r, b->name);
      }
      b->file = f;
      b->ownsfile = true;
      return;
    }
    if (errno != EEXIST || tries >= kSerials) cantopen(r, b->name);
    freemem(r, b->name);
    b->name = nextname(r);
  }
}

}  // namespace

Stream workcreate(Run& r, int32_t capacity) {
  if (capacity < 0) capacity = 0;
  WorkBuffer* b = waitingrecord(r);
  bool made = b == nullptr;
  if (made) {
    b = newrecord(r, capacity);
  } else if (b->capacity != capacity) {
    freemem(r, b->memory);
    b->memory = static_cast<char*>(getmem(r, static_cast<size_t>(capacity) + 1));
    b->memory[capacity] = '\0';
    b->capacity = capacity;
  }
  b->number = r.store.nextnumber;
  advancenumber(r);
  b->memory[0] = '\0';
  b->position = 0;
  b->length = 0;
  if (made) {
    b->next = r.store.list;
    r.store.list = b;
  }
  workstats(r);
  return Stream{nullptr, b->id};
}

// The content so far and then the text go to the new work file; from here on the buffer is
// that file, positioned at its end. Positions stay valid: the file gets the bytes unchanged.
// Returns -1 when the content could not be written.
int movetodisk(Run& r, WorkBuffer* b) {
  createworkfile(r, b);
  r.store.disk++;
  workstats(r);
  size_t len = std::strlen(b->memory);
  bool written = std::fwrite(b->memory, 1, len, b->file) == len;
  freemem(r, b->memory);
  b->memory = nullptr;
  b->position = 0;
  b->length = 0;
  b->lastio = kIoWrite;  // the content was just written
  return written ? 0 : -1;
}

// A buffer in memory waits for reuse; one on disk loses its file and its record.
void workrelease(Run& r, Stream handle) {
  WorkBuffer* b = workfind(r, handle);
  if (b == nullptr) return;
  if (b->file == nullptr) {
    b->number = -1;
    return;
  }
  std::fclose(b->file);
  b->file = nullptr;
  bool failed = b->ownsfile && std::remove(b->name) != 0;
  if (!failed) {
    discard(r, b);
    return;
  }
  std::string name = b->name;
  discard(r, b);
  fatalf(r, "file can't remove.", 1, "filename: %s\n", name.c_str());
}

WorkBuffer* workfind(Run& r, Stream handle) {
  if (handle.id == 0) return nullptr;
  auto it = r.store.byid.find(handle.id);
  if (it == r.store.byid.end()) return nullptr;
  // A released record waiting for reuse is no buffer: a handle kept from before its release
  // neither reads nor writes it, so it stays empty and in memory until it is taken again.
  return it->second->number == -1 ? nullptr : it->second;
}

void worknote(Run& r, Stream handle, const char* failure) {
  r.store.noted = handle;
  r.store.failure = failure;
}

Stream workbynumber(Run& r, int32_t number) {
  if (number < 1) return Stream{};
  for (WorkBuffer* b = r.store.list; b != nullptr; b = b->next) {
    if (b->number == number) return Stream{nullptr, b->id};
  }
  return Stream{};
}

// The end of the run: every record goes, and every work file the run made is deleted.
void workcleanup(Run& r) {
  while (r.store.list != nullptr) {
    WorkBuffer* b = r.store.list;
    if (b->file != nullptr) {
      std::fclose(b->file);
      b->file = nullptr;
      if (b->ownsfile) std::remove(b->name);
    }
    discard(r, b);
  }
}

}  // namespace wem
