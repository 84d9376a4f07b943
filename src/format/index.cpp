// The index: `.ix` enters a text for the top-level page, `.ip` writes every entry in byte order,
// each on one line followed by its pages. Each page is written as a reference escape carrying the
// PDF object number current when it was entered, so a device macro can make it a link.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/run.h"
#include "format/format.h"

namespace wem {
namespace {

// Bytes of the text that fit into room bytes without splitting a double-byte character.
size_t fitbytes(const char* text, size_t len, size_t room) {
  size_t i = 0;
  while (i < len) {
    size_t step = (isleadbyte(text[i]) && i + 1 < len) ? 2 : 1;
    if (i + step > room) break;
    i += step;
  }
  return i;
}

// The entry's line: its text, then for each page a space and the page number in a reference
// escape. A page list too long for the line buffer is cut after the last page that fits.
void setentry(char* out, const std::string& text, const std::vector<PageRecord>& pages) {
  size_t len = fitbytes(text.data(), text.size(), kLineRoom);
  std::memcpy(out, text.data(), len);
  for (const PageRecord& rec : pages) {
    char piece[48];
    int n = std::snprintf(piece, sizeof piece, " \v%04X8000%d\v00000000",
                          static_cast<unsigned>(rec.object) & 0xFFFFu, rec.page);
    if (n < 0 || len + static_cast<size_t>(n) > static_cast<size_t>(kLineRoom)) break;
    std::memcpy(out + len, piece, static_cast<size_t>(n));
    len += static_cast<size_t>(n);
  }
  out[len] = '\0';
}

}  // namespace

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
