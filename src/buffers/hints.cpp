// Hints on the slip of a missing or a needless -u, on the diagnostics stream; the output is
// never changed by them. Read without -u, a file whose every byte is UTF-8, with some beyond
// ASCII, gets one line at its end saying so. Read with -u, a file's first line that is no UTF-8
// but reads as Shift-JIS gets one line saying so, and the warnings of invalid UTF-8 stop after
// the first few lines of a file, whose end then counts the rest.
#include <cstring>

#include "buffers/internal.h"
#include "core/core.h"
#include "text/bytes.h"

namespace wem {
namespace {

// Lines of a file whose invalid UTF-8 is warned of one by one.
constexpr int32_t kShownInvalid = 3;

// One byte of the check for UTF-8: shortest forms only, no surrogates, nothing beyond U+10FFFF.
void step(PendingLine& p, unsigned char c) {
  if (p.need > 0) {
    if (c < p.low || c > p.high) p.notutf8 = true;
    p.need--;
    p.low = 0x80;
    p.high = 0xBF;
    return;
  }
  if (c < 0x80) return;
  p.nonascii = true;
  if (c >= 0xC2 && c <= 0xDF) {
    p.need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    p.need = 2;
    if (c == 0xE0) p.low = 0xA0;
    if (c == 0xED) p.high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    p.need = 3;
    if (c == 0xF0) p.low = 0x90;
    if (c == 0xF4) p.high = 0x8F;
  } else {
    p.notutf8 = true;
  }
}

// The source reading a file, when it is the current one.
Source* readerof(Run& r, std::FILE* f) {
  Source* s = r.sources.cur;
  return s != nullptr && s->stream.id == 0 && s->stream.file == f ? s : nullptr;
}

}  // namespace

void lookedat(PendingLine& p, const char* line, size_t len) {
  if (p.notutf8 || p.ended) return;
  size_t i = 0;
  // Eight bytes at a time while they are ASCII and no sequence is open; the last eight bytes of
  // the line, when ASCII, end the look at a line of ASCII.
  while (p.need == 0 && i + 8 <= len) {
    uint64_t word;
    std::memcpy(&word, line + i, 8);
    if (word & 0x8080808080808080ULL) break;
    i += 8;
    if (i + 8 > len && i < len) {
      std::memcpy(&word, line + len - 8, 8);
      if ((word & 0x8080808080808080ULL) == 0) return;
    }
  }
  for (; i < len && !p.notutf8; i++) step(p, static_cast<unsigned char>(line[i]));
}

void fileended(Run& r, PendingLine& p, std::FILE* f) {
  if (p.ended) return;
  p.ended = true;
  Source* s = readerof(r, f);
  if (s == nullptr) return;
  if (r.settings.utf8) {
    if (p.invalid > kShownInvalid)
      filenote(r, Level::Warning, s, "%d more lines of invalid UTF-8 replaced by \x81\xAC\n",
               static_cast<int>(p.invalid - kShownInvalid));
  } else if (p.nonascii && !p.notutf8 && p.need == 0) {
    filenote(r, Level::Warning, s, "looks like UTF-8; try -u\n");
  }
}

bool looksshiftjis(const char* bytes, size_t len) {
  bool pairs = false;
  for (size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
    if (!isleadbyte(c) || i + 1 >= len) return false;
    unsigned char t = static_cast<unsigned char>(bytes[++i]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    pairs = true;
  }
  return pairs;
}

bool invalidline(Run& r) {
  Source* s = r.sources.cur;
  if (s == nullptr || s->stream.id != 0) return true;
  auto at = r.edges.files.find(s->stream.file);
  if (at == r.edges.files.end()) return true;
  PendingLine& p = at->second;
  if (p.invalid < INT32_MAX) p.invalid++;
  return p.invalid <= kShownInvalid;
}

void aftershown(Run& r) {
  Source* s = r.sources.cur;
  if (s == nullptr || s->stream.id != 0) return;
  auto at = r.edges.files.find(s->stream.file);
  if (at == r.edges.files.end()) return;
  const PendingLine& p = at->second;
  if (p.invalid == 1 && p.shiftjis == 1)
    filenote(r, Level::Note, s, "looks like Shift-JIS; try without -u\n");
}

}  // namespace wem
