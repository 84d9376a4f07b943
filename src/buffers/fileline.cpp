// Lines of file sources (files and standard input): the stream layer's read of a plain stream.
// A carriage return right before the line feed that ends a line is not part of the line. With
// -u the file is UTF-8: a line is read ahead from the file, decoded, and delivered in pieces of
// at most the room asked for, whole characters only, so the room limits the internal line, not
// the UTF-8 one. The position of a file read ahead is where its undelivered bytes start, so that
// a seek back to a position taken between two pieces goes on with the second piece.
#include <cstring>

#include "buffers/internal.h"

namespace wem {
namespace {

// Bytes read ahead at a time from a line longer than that.
constexpr size_t kChunk = 4096;

const char kByteOrderMark[] = "\xEF\xBB\xBF";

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

// Reads on to the end of the line or kChunk bytes further; a read never stops right after a
// carriage return while the file goes on, so a CR LF is always seen whole.
void fill(PendingLine& p, std::FILE* f) {
  p.bytes.erase(0, p.pos);
  p.pos = 0;
  p.dropped = false;
  size_t start = p.bytes.size();
  // Bytes gather in a piece that goes into the line at once.
  char piece[256];
  size_t n = 0;
  int c;
  while ((c = getc_unlocked(f)) != EOF) {
    piece[n++] = static_cast<char>(c);
    if (c == '\n' || (p.bytes.size() - start + n >= kChunk && c != '\r')) break;
    if (n == sizeof piece) {
      p.bytes.append(piece, n);
      n = 0;
    }
  }
  p.bytes.append(piece, n);
  p.more = c != EOF && c != '\n';
  size_t size = p.bytes.size();
  if (c == '\n' && size >= 2 && p.bytes[size - 2] == '\r') {
    p.bytes.erase(size - 2, 1);
    p.dropped = true;
  }
  if (!p.started) {
    p.started = true;
    if (p.bytes.compare(0, 3, kByteOrderMark) == 0) p.pos = 3;
  }
}

char* utf8gets(Run& r, char* dest, int room, std::FILE* f) {
  PendingLine& p = r.edges.files[f];
  size_t limit = static_cast<size_t>(room) - 1;
  size_t made = 0;
  if (p.pos == p.bytes.size()) fill(p, f);
  for (;;) {
    size_t used = 0;
    size_t n = 0;
    Decoded d = decodeutf8(r.edges.area, p.bytes.data() + p.pos, p.bytes.size() - p.pos, p.more,
                           dest + made, limit - made, used, n, r.edges.notes);
    p.pos += used;
    made += n;
    if (d == Decoded::Full || !p.more) break;
    fill(p, f);
  }
  dest[made] = '\0';
  // As a plain read, an empty room gives an empty line and no room at the end nothing.
  return made > 0 || limit == 0 ? dest : nullptr;
}

}  // namespace

char* filegets(Run& r, char* dest, int room, std::FILE* f) {
  if (r.settings.utf8) return utf8gets(r, dest, room, f);
  if (room >= 2) dest[room - 2] = '\0';
  char* got = fgets_unlocked(dest, room, f);
  if (got != nullptr) dropcr(dest, room, f);
  return got;
}

long filetell(Run& r, std::FILE* f) {
  long at = std::ftell(f);
  if (at < 0 || !r.settings.utf8) return at;
  auto found = r.edges.files.find(f);
  if (found == r.edges.files.end()) return at;
  const PendingLine& p = found->second;
  size_t held = p.bytes.size() - p.pos;
  if (held == 0) return at;
  return at - static_cast<long>(held) - (p.dropped ? 1 : 0);
}

bool fileheld(Run& r, std::FILE* f) {
  auto found = r.edges.files.find(f);
  return found != r.edges.files.end() && found->second.pos < found->second.bytes.size();
}

void fileseeked(Run& r, std::FILE* f) {
  auto found = r.edges.files.find(f);
  if (found == r.edges.files.end()) return;
  PendingLine& p = found->second;
  p.bytes.clear();
  p.pos = 0;
  p.more = false;
  p.dropped = false;
}

void fileclosed(Run& r, std::FILE* f) {
  r.edges.files.erase(f);
}

}  // namespace wem
