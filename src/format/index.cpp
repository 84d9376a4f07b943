// The index: `.ix` enters a text for the top-level page, `.ip` writes every entry in byte order,
// each on one line followed by its pages. Each page is written as a reference escape carrying the
// PDF object number current when it was entered, so a device macro can make it a link. Two
// settings change the order and the lines: `ixfold` orders entries with upper case folded to
// lower (entries that differ only in case are one, written as first entered), and `ixdots` runs
// leader dots from each entry to its pages, which end at the line length. `.ik` enters a text
// under a sort key of its own, such as the reading of a Japanese term.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/run.h"
#include "format/format.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {

struct PageRecord {
  int32_t page;
  int32_t object;
  bool operator==(const PageRecord&) const = default;
};

// An index entry: the text written, and its pages in the order entered.
struct IndexEntry {
  std::string text;
  std::vector<PageRecord> pages;
  bool operator==(const IndexEntry&) const = default;
};

// The index, ordered by each entry's sort bytes: the text itself for a plain .ix; the sort key
// (an .ik key, or the text), a zero byte and the text, folded to lower case under `ixfold`.
struct Index {
  std::map<std::string, IndexEntry> entries;
};

void Private::operator()(Index* i) const {
  delete i;
}

namespace {

// The entry's line: its text, then for each page a space and the page number in a reference
// escape; with leader dots, a space and dots between them so that the last page ends at column
// ll (none when the line is already as wide). A page list too long for the line buffer is cut
// after the last page that fits.
void setentry(char* out, const IndexEntry& entry, int32_t dotsto, const UserArea* units) {
  const std::string& text = entry.text;
  size_t len = fitchars(text.data(), text.size(), kLineRoom, Whole::Pairs);
  std::memcpy(out, text.data(), len);
  std::string pages;
  for (const PageRecord& rec : entry.pages) {
    char piece[1 + kReferenceSize + 1];
    piece[0] = ' ';
    int n = pagereference(piece + 1, rec.object, rec.page, false);
    if (len + pages.size() + 1 + static_cast<size_t>(n) > static_cast<size_t>(kLineRoom)) break;
    pages.append(piece, 1 + static_cast<size_t>(n));
  }
  out[len] = '\0';
  if (dotsto > 0) {
    int64_t dots =
        int64_t{dotsto} - textwidth(out, 0, units) - textwidth(pages.c_str(), 0, units) - 1;
    if (dots > 0 && len + pages.size() + 1 + static_cast<size_t>(dots) <= kLineRoom) {
      out[len++] = ' ';
      std::memset(out + len, '.', static_cast<size_t>(dots));
      len += static_cast<size_t>(dots);
    }
  }
  std::memcpy(out + len, pages.c_str(), pages.size() + 1);
}

// Upper-case letters folded to lower case, double-byte characters kept whole.
std::string folded(const std::string& text) {
  std::string s = text;
  for (size_t i = 0; i < s.size();) {
    if (isleadbyte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
      i += 2;
      continue;
    }
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
    i++;
  }
  return s;
}

std::string upto(const char* text) {
  const char* end = std::strchr(text, '\n');
  return std::string(text, end ? static_cast<size_t>(end - text) : std::strlen(text));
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
void addindex(Run& r, const char* text, const char* key, int32_t page) {
  std::string entry = upto(text);
  std::string order = entry;
  if (key != nullptr || getvar(r, "ixfold") != 0) {
    std::string sortkey = key != nullptr ? upto(key) : entry;
    order = sortkey + '\0' + entry;
    if (getvar(r, "ixfold") != 0) order = folded(order);
  }
  if (!r.index) r.index.reset(new Index);
  IndexEntry& e = r.index->entries[order];
  if (e.pages.empty()) e.text = entry;
  if (e.pages.empty() || e.pages.back().page != page) e.pages.push_back({page, r.dev.pdfobjno});
}

// Hooks run by page assembly may enter further texts while the index is written; the ordered
// map keeps its iterators valid across such insertions.
void putindex(Run& r, FormatEnv* env, const Index* index) {
  int32_t dotsto = getvar(r, "ixdots") != 0 ? env->ll : 0;
  if (index == nullptr) return;
  for (const auto& [order, entry] : index->entries) {
    setentry(env->out, entry, dotsto, unitsof(r));
    putbuf(r, env);
  }
}

bool sameindex(const Index* a, const Index* b) {
  static const Index none;
  return (a != nullptr ? *a : none).entries == (b != nullptr ? *b : none).entries;
}

}  // namespace wem
