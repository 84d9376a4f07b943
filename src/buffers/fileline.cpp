// Lines of file sources (files and standard input): the stream layer's read of a plain stream.
// A carriage return right before the line feed that ends a line is not part of the line.
#include <cstring>

#include "buffers/internal.h"

namespace wem {
namespace {

// The read fills the room when room - 1 bytes came; the byte before the terminator is then the
// last byte read, which the caller marked beforehand to tell it from an earlier line's byte.
void dropcr(char* line, int room, std::FILE* f) {
  size_t n = std::strlen(line);
  if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
    line[n - 2] = '\n';
    line[n - 1] = '\0';
  } else if (room >= 2 && line[room - 2] == '\r') {
    int c = getc_unlocked(f);
    if (c == '\n') {
      line[room - 2] = '\n';
    } else if (c != EOF) {
      ungetc(c, f);
    }
  }
}

}  // namespace

char* filegets(Run& /*r*/, char* dest, int room, std::FILE* f) {
  if (room >= 2) dest[room - 2] = '\0';
  char* got = fgets_unlocked(dest, room, f);
  if (got != nullptr) dropcr(dest, room, f);
  return got;
}

}  // namespace wem
