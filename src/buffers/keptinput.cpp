// Inputs that read like files. A pipe or a terminal cannot be positioned, yet a loop seeks back
// to the start of its line: so every byte read from such an input (standard input, or a file
// that is a pipe) is kept, the first kKeptInMemory of them in memory and
// the rest in a work file, and the stream that the sources read is one over what is kept,
// positioned as a file is. Bytes are taken from the input a line at a time, as they are needed,
// so a document typed at a terminal is formatted as it is typed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "buffers/buffers.h"
#include "core/core.h"

namespace wem {
namespace {

constexpr size_t kKeptInMemory = size_t{1} << 20;

struct Kept {
  Run* r;
  std::FILE* in;
  bool owned;          // the input is closed with the stream
  std::string memory;  // the first bytes read
  std::FILE* disk;     // the bytes after them, once there are any
  long long length;    // bytes read from the input
  long long at;        // the position of the next byte delivered
};

// The work file: made under a name of its own in the work directory (-wk, else TMP, else the
// current one) and unlinked at once, so that it goes with the stream however the run ends.
std::FILE* makedisk(Run& r) {
  const char* dir = r.settings.hasworkdir ? r.settings.workdir.c_str() : std::getenv("TMP");
  std::string name = "wemstdin.XXXXXX";
  if (dir != nullptr && *dir != '\0') name = std::string(dir) + "/" + name;
  std::string shown = name;
  int fd = mkstemp(name.data());
  if (fd < 0) {
    plainf(r, Level::Error, "buffer file %s can't open.\n", shown.c_str());
    return nullptr;
  }
  unlink(name.c_str());
  std::FILE* f = fdopen(fd, "w+b");
  if (f == nullptr) close(fd);
  return f;
}

bool keep(Kept& k, const char* bytes, size_t n) {
  size_t room = k.memory.size() < kKeptInMemory ? kKeptInMemory - k.memory.size() : 0;
  size_t here = n < room ? n : room;
  k.memory.append(bytes, here);
  if (here == n) return true;
  if (k.disk == nullptr && (k.disk = makedisk(*k.r)) == nullptr) return false;
  return std::fseek(k.disk, 0, SEEK_END) == 0 &&
         std::fwrite(bytes + here, 1, n - here, k.disk) == n - here;
}

// Bytes kept from an earlier read, from the position on.
ssize_t replay(Kept& k, char* buf, size_t size) {
  long long left = k.length - k.at;
  size_t n = static_cast<size_t>(left) < size ? static_cast<size_t>(left) : size;
  long long inmemory = static_cast<long long>(k.memory.size());
  if (k.at < inmemory) {
    if (static_cast<long long>(n) > inmemory - k.at) n = static_cast<size_t>(inmemory - k.at);
    std::memcpy(buf, k.memory.data() + k.at, n);
  } else {
    if (std::fseek(k.disk, static_cast<long>(k.at - inmemory), SEEK_SET) != 0) return -1;
    n = std::fread(buf, 1, n, k.disk);
    if (n == 0) return -1;
  }
  k.at += static_cast<long long>(n);
  return static_cast<ssize_t>(n);
}

ssize_t keptread(void* cookie, char* buf, size_t size) {
  Kept& k = *static_cast<Kept*>(cookie);
  if (k.at < k.length) return replay(k, buf, size);
  size_t n = 0;
  int c = EOF;
  while (n < size && (c = getc_unlocked(k.in)) != EOF) {
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return ferror_unlocked(k.in) ? -1 : 0;
  if (!keep(k, buf, n)) return -1;
  k.length += static_cast<long long>(n);
  k.at = k.length;
  return static_cast<ssize_t>(n);
}

// Any position up to what has been read; none beyond it, nor from the end, which is not known.
int keptseek(void* cookie, off64_t* offset, int whence) {
  Kept& k = *static_cast<Kept*>(cookie);
  long long to = whence == SEEK_SET ? *offset : whence == SEEK_CUR ? k.at + *offset : -1;
  if (to < 0 || to > k.length) {
    errno = EINVAL;
    return -1;
  }
  k.at = to;
  *offset = to;
  return 0;
}

int keptclose(void* cookie) {
  Kept* k = static_cast<Kept*>(cookie);
  if (k->disk != nullptr) std::fclose(k->disk);
  if (k->owned) std::fclose(k->in);
  delete k;
  return 0;
}

}  // namespace

std::FILE* keptinput(Run& r, std::FILE* in, bool owned) {
  if (in == nullptr || std::ftell(in) >= 0) return in;
  auto* k = new Kept{&r, in, owned, {}, nullptr, 0, 0};
  std::FILE* f = fopencookie(k, "r", cookie_io_functions_t{keptread, nullptr, keptseek, keptclose});
  if (f == nullptr) {
    delete k;
    return in;
  }
  return f;
}

}  // namespace wem
