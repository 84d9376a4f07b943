// Lines of file sources (files and standard input): the stream layer's read of a plain stream.
// A carriage return right before the line feed that ends a line is not part of the line. With
// -u the file is UTF-8: a line is read ahead from the file, decoded, and delivered in pieces of
// at most the room asked for, whole characters only, so the room limits the internal line, not
// the UTF-8 one. Without -u a regular file is read ahead in blocks, and each line is cut from
// the block as a line read from the stream itself would be, at its line feed or where the room
// ends; anything else is read from the stream line by line. Either way a Shift-JIS pair is never
// split at the edge of the room: it goes whole to the next piece. The position of a file read ahead
// is where its undelivered bytes start, so that a seek back to a position taken between two
// pieces goes on with the second piece.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "buffers/internal.h"
#include "text/bytes.h"

namespace wem {
namespace {

// Bytes read ahead at a time from a line longer than that.
constexpr size_t kChunk = 4096;

// Bytes read ahead at a time from a regular file without -u.
constexpr size_t kBlock = 65536;

bool regularfile(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// The reading state of a file source, made at its first read. Standard input is never read
// ahead in blocks: the operator's pause reads its next line from it.
PendingLine& pending(Run& r, std::FILE* f) {
  Edges& e = r.edges;
  if (e.lastfile == f) return *e.last;
  auto [at, made] = e.files.try_emplace(f);
  if (made && !r.settings.utf8) at->second.blocks = f != r.io.in && f != r.io.doc && regularfile(f);
  e.lastfile = f;
  e.last = &at->second;
  return at->second;
}

// Bytes read from the file and not yet delivered.
size_t held(const PendingLine& p) {
  return (p.blocks ? p.end : p.bytes.size()) - p.pos;
}

// The reading state of a file source that has been read, or none.
const PendingLine* found(const Run& r, std::FILE* f) {
  if (r.edges.lastfile == f) return r.edges.last;
  auto at = r.edges.files.find(f);
  return at == r.edges.files.end() ? nullptr : &at->second;
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Reads at most `room` bytes of the stream, up to and with a line feed, into `piece`, which has
// p.piece; the number read, 0 at the end of the file. The stream's own line read does the
// work; since the line may hold NUL bytes, its end is found as the last NUL, the piece having
// been filled with bytes that are not NUL beforehand (only those the last read wrote need it).
// A piece that ends in a line feed or fills the room holds no NUL before its end, so the first
// NUL is its end.
size_t readpiece(PendingLine& p, size_t room, std::FILE* f) {
  char* piece = p.piece.data();
  std::memset(piece, 0xFF, p.piecedirty);
  p.piecedirty = room + 1;  // all that a failed read may have written
  if (fgets_unlocked(piece, static_cast<int>(room + 1), f) == nullptr) return 0;
  size_t n = std::strlen(piece);
  if (n != room && (n == 0 || piece[n - 1] != '\n'))
    n = static_cast<size_t>(static_cast<const char*>(memrchr(piece + n, '\0', room + 1 - n)) -
                            piece);
  p.piecedirty = n + 1;
  return n;
}

// Reads on to the end of the line or kChunk bytes further, whatever the bytes are: a run of
// carriage returns is read a chunk at a time like any other. A chunk that ends in a carriage
// return takes the line feed after it too, so a CR LF is always seen whole.
void fill(PendingLine& p, std::FILE* f) {
  p.bytes.erase(0, p.pos);
  p.pos = 0;
  p.dropped = false;
  size_t start = p.bytes.size();
  const char* piece = p.piece.data();
  int c = EOF;  // the last byte read
  for (;;) {
    size_t room = std::min(p.piece.size() - 1, kChunk - (p.bytes.size() - start));
    size_t n = readpiece(p, room, f);
    if (n == 0) {
      c = EOF;
      break;
    }
    p.bytes.append(piece, n);
    c = static_cast<unsigned char>(piece[n - 1]);
    if (c == '\n') break;
    if (p.bytes.size() - start >= kChunk) {
      if (c == '\r') {
        c = getc_unlocked(f);
        if (c == '\n') p.bytes += '\n';
        if (c != '\n' && c != EOF) ungetc(c, f);
      }
      break;
    }
  }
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

// A character that does not fit the room left is carried over whole to the next read, which
// may leave this read empty: an empty line, not the end of the file.
long utf8gets(Run& r, PendingLine& p, char* dest, size_t limit, std::FILE* f) {
  size_t made = 0;
  if (p.pos == p.bytes.size()) fill(p, f);
  Decoded d;
  for (;;) {
    size_t used = 0;
    size_t n = 0;
    bool valid = !r.edges.notes.invalid;
    d = decodeutf8(r.edges.area, p.bytes.data() + p.pos, p.bytes.size() - p.pos, p.more,
                   dest + made, limit - made, used, n, r.edges.notes);
    if (valid && r.edges.notes.invalid && p.shiftjis < 0)
      p.shiftjis = looksshiftjis(p.bytes.data() + p.pos, used) ? 1 : 0;
    p.pos += used;
    made += n;
    if (d == Decoded::Full || !p.more) break;
    fill(p, f);
  }
  // As a plain read, an empty room gives an empty line and no room at the end nothing.
  return made > 0 || limit == 0 || d == Decoded::Full ? static_cast<long>(made) : -1;
}

// Reads the next block of the file, once every byte held has been delivered; false when the
// file gave none. The stream notes the end of the file only when a read finds nothing more to
// deliver, as a read of the stream itself would: a block cut short by the end leaves no note.
bool readblock(PendingLine& p, std::FILE* f) {
  if (p.bytes.size() < kBlock) p.bytes.resize(kBlock);
  size_t n = fread_unlocked(p.bytes.data(), 1, kBlock, f);
  p.pos = 0;
  p.end = n;
  // The block is looked at for a NUL byte once, until the file's first is found, rather than
  // every line cut from it.
  const void* nul = p.nulseen ? nullptr : std::memchr(p.bytes.data(), '\0', n);
  p.nulat =
      nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - p.bytes.data()) : n;
  if (n > 0 && feof_unlocked(f) && !ferror_unlocked(f)) clearerr_unlocked(f);
  return n > 0;
}

// The next byte held, reading a block when none is; EOF at the end of the file.
int peekbyte(PendingLine& p, std::FILE* f) {
  if (p.pos == p.end && !readblock(p, f)) return EOF;
  return static_cast<unsigned char>(p.bytes[p.pos]);
}

// A line cut from the block that ends in CR LF loses the carriage return; a line that filled
// the room with a carriage return last takes the line feed after it, looked at in the block.
// The line's length is known, so it is not measured again; the result is the new length.
size_t dropblockcr(PendingLine& p, char* line, size_t made, size_t limit, std::FILE* f) {
  if (made >= 2 && line[made - 2] == '\r' && line[made - 1] == '\n') {
    line[made - 2] = '\n';
    return made - 1;
  }
  if (made == limit && line[made - 1] == '\r' && peekbyte(p, f) == '\n') {
    line[made - 1] = '\n';
    p.pos++;
  }
  return made;
}

// As fgets: at most room - 1 bytes, up to and with the first line feed; none at the end of the
// file or after a failed read. A carriage return before that line feed is dropped. `nul` tells
// that the line holds the NUL byte found in its block.
long blockgets(PendingLine& p, char* dest, size_t limit, std::FILE* f, bool& nul) {
  size_t made = 0;
  while (made < limit && (p.pos < p.end || readblock(p, f))) {
    const char* from = p.bytes.data() + p.pos;
    size_t look = std::min(p.end - p.pos, limit - made);
    const void* feed = std::memchr(from, '\n', look);
    size_t take =
        feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - from) + 1 : look;
    std::memcpy(dest + made, from, take);
    if (p.nulat >= p.pos && p.nulat - p.pos < take) nul = true;
    made += take;
    p.pos += take;
    if (feed != nullptr) break;
  }
  if (limit == 0) return 0;
  if (made == 0 || ferror_unlocked(f)) return -1;
  // The last byte copied came from the block held, so it can be given back to it.
  if (made == limit && endsinlead(dest, made)) {
    p.pos--;
    return static_cast<long>(made - 1);
  }
  return static_cast<long>(dropblockcr(p, dest, made, limit, f));
}

// Standard input and the streams that are not read ahead, taken from the stream's buffer byte by
// byte; the byte carried over from the read before (see below) comes first.
long streamgets(PendingLine& p, char* dest, size_t limit, std::FILE* f) {
  size_t made = 0;
  if (limit == 0) return 0;
  if (p.pos < p.bytes.size()) dest[made++] = p.bytes[p.pos++];
  p.bytes.clear();
  p.pos = 0;
  int c;
  while (made < limit && (c = getc_unlocked(f)) != EOF) {
    dest[made++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (made == 0 || ferror_unlocked(f)) return -1;
  if (made >= 2 && dest[made - 2] == '\r' && dest[made - 1] == '\n') {
    dest[made - 2] = '\n';
    return static_cast<long>(made - 1);
  }
  if (made < limit) return static_cast<long>(made);
  if (dest[made - 1] == '\r') {
    // The line feed that may follow a carriage return at the edge of the room ends the line.
    c = getc_unlocked(f);
    if (c == '\n') dest[made - 1] = '\n';
    if (c != '\n' && c != EOF) ungetc(c, f);
  } else if (endsinlead(dest, made)) {
    // A stream gives back one byte at most: the lead byte waits here for the next read.
    p.bytes.assign(1, dest[--made]);
  }
  return static_cast<long>(made);
}

}  // namespace

// A line is read whole characters at a time: a Shift-JIS pair that the edge of the room would
// split goes whole to the next read. A NUL byte ends the line as the rest of the run sees it; the
// first in each file is reported with its line.
char* filegets(Run& r, char* dest, int room, std::FILE* f) {
  PendingLine& p = pending(r, f);
  size_t limit = static_cast<size_t>(room) - 1;
  bool nul = false;
  long made = r.settings.utf8 ? utf8gets(r, p, dest, limit, f)
              : p.blocks      ? blockgets(p, dest, limit, f, nul)
                              : streamgets(p, dest, limit, f);
  if (made < 0) {
    fileended(r, p, f);
    return nullptr;
  }
  dest[made] = '\0';
  if (!r.settings.utf8) lookedat(p, dest, static_cast<size_t>(made));
  if (!p.blocks && !p.nulseen) nul = std::memchr(dest, '\0', static_cast<size_t>(made)) != nullptr;
  if (!p.nulseen && nul) {
    p.nulseen = true;
    r.edges.notes.nul = true;
  }
  return dest;
}

long filetell(Run& r, std::FILE* f) {
  long at = std::ftell(f);
  const PendingLine* p = found(r, f);
  if (at < 0 || p == nullptr) return at;
  size_t n = held(*p);
  if (n == 0) return at;
  return at - static_cast<long>(n) - (p->dropped ? 1 : 0);
}

bool fileheld(Run& r, std::FILE* f) {
  const PendingLine* p = found(r, f);
  return p != nullptr && held(*p) > 0;
}

bool fileseekheld(Run& r, std::FILE* f, long offset) {
  auto at = r.edges.files.find(f);
  if (at == r.edges.files.end() || !at->second.blocks) return false;
  PendingLine& p = at->second;
  long end = std::ftell(f);
  long start = end - static_cast<long>(p.end);
  if (end < 0 || offset < start || offset > end) return false;
  p.pos = static_cast<size_t>(offset - start);
  return true;
}

void fileseeked(Run& r, std::FILE* f) {
  auto at = r.edges.files.find(f);
  if (at == r.edges.files.end()) return;
  PendingLine& p = at->second;
  if (!p.blocks) p.bytes.clear();  // a block keeps its room for the next
  p.pos = 0;
  p.end = 0;
  p.more = false;
  p.dropped = false;
}

void fileclosed(Run& r, std::FILE* f) {
  r.edges.files.erase(f);
  if (r.edges.lastfile == f) {
    r.edges.lastfile = nullptr;
    r.edges.last = nullptr;
  }
}

}  // namespace wem
