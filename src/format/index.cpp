// The index: `.ix` enters a text for the top-level page, `.ip` writes every entry in byte order,
// each on one line followed by its pages. Each page is written as a reference escape carrying the
// PDF object number current when it was entered, so a device macro can make it a link.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/run.h"
#include "format/format.h"
#include "text/bytes.h"

namespace wem {
namespace {

// The entry's line: its text, then for each page a space and the page number in a reference
// escape. A page list too long for the line buffer is cut after the last page that fits.
void setentry(char* out, const std::string& text, const std::vector<PageRecord>& pages) {
  size_t len = fitchars(text.data(), text.size(), kLineRoom, Whole::Pairs);
  std::memcpy(out, text.data(), len);
  for (const PageRecord& rec : pages) {
    char piece[1 + kReferenceSize + 1];
    piece[0] = ' ';
    size_t n = 1 + static_cast<size_t>(pagereference(piece + 1, rec.object, rec.page, false));
    if (len + n > static_cast<size_t>(kLineRoom)) break;
    std::memcpy(out + len, piece, n);
    len += n;
  }
  out[len] = '\0';
}

}  // namespace

int pagereference(char* dest, int32_t object, int32_t page, bool aligned) {
  uint32_t high = static_cast<uint32_t>(object) & 0xFFFFu;
  writeescape(dest, high << 16 | kAttrRef);
  int n = kEscapeLength;
  char* number = dest + n;
  size_t room = kReferenceSize - 2 * kEscapeLength;
  n += aligned ? std::snprintf(number, room, "% *d", kPageColumns, page)
               : std::snprintf(number, room, "%d", page);
  writeescape(dest + n, 0);
  n += kEscapeLength;
  dest[n] = '\0';
  return n;
}

// An entry made again on the page of its last record keeps one record; the same page after
// another page is recorded again.
void addindex(Run& r, const char* text, int32_t page) {
  const char* end = std::strchr(text, '\n');
  std::string key(text, end ? static_cast<size_t>(end - text) : std::strlen(text));
  std::vector<PageRecord>& pages = r.index.entries[key];
  if (pages.empty() || pages.back().page != page) pages.push_back({page, r.dev.pdfobjno});
}

// Hooks run by page assembly may enter further texts while the index is written; the ordered
// map keeps its iterators valid across such insertions.
void putindex(Run& r, FormatEnv* env) {
  for (const auto& [text, pages] : r.index.entries) {
    setentry(env->out, text, pages);
    putbuf(r, env);
  }
}

}  // namespace wem
