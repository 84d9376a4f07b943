// The contents: between `.(t` and `.)t` every text line is recorded with its page in the contents
// store, a work buffer of one record a line ("%05d %04X " page and object number, the line, " \n").
// `.tp` writes the records as contents lines of `ll` columns, the title, leader dots and the
// page number as a reference escape, and starts an empty store.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "buffers/buffers.h"
#include "core/core.h"
#include "format/format.h"
#include "output/output.h"
#include "output/pdf/pdf.h"
#include "text/bytes.h"
#include "text/utf8.h"

namespace wem {
namespace {

// The record's text starts after the page, the object number and their spaces.
constexpr size_t kTextStart = 10;
// A failed write of the store ends the run with this message.
constexpr const char* kStoreFailed = "contents file write error.";

// Spaces from column col up to column n, and no further than `end`.
char* padto(char* dest, int col, int n, const char* end = nullptr) {
  while (col++ < n && dest != end) *dest++ = ' ';
  return dest;
}

// One contents line from the record in the line buffer into `out`: the title cut to ll minus the
// page number's columns, leader dots up to that width, and the page number right-aligned. A line
// length close to the buffer size leaves no room for all of it; the title and dots then give way
// so the line keeps its page number.
void setcontents(Run& r, FormatEnv* env) {
  int page = 0;
  unsigned object = 0;
  std::sscanf(env->line, "%5d %4X", &page, &object);
  char suffix[kReferenceSize + 1];
  int slen = pagereference(suffix, static_cast<int32_t>(object & 0xFFFFu), page, true);
  int n = static_cast<int>(
      std::clamp<int64_t>(static_cast<int64_t>(env->ll) - kPageColumns, 0, kLineRoom));
  const char* text = std::strlen(env->line) >= kTextStart ? env->line + kTextStart : "";
  char* out = env->out;
  const UserArea* units = unitsof(r);
  if (units != nullptr) {
    clipunits(out, text, n, kLineRoom, *units);
  } else {
    clipcolumns(out, text, n);
    out[n] = '\0';
  }
  if (char* nl = std::strchr(out, '\n')) *nl = '\0';
  size_t room = static_cast<size_t>(kLineRoom - slen);
  size_t len = fitchars(out, std::strlen(out), room, Whole::Pairs);
  out[len] = '\0';
  int64_t dots = static_cast<int64_t>(n) - textwidth(out, 0, units);
  for (; dots > 0 && len < room; dots--) out[len++] = '.';
  std::memcpy(out + len, suffix, static_cast<size_t>(slen) + 1);
}

// A new, empty contents store, the one place where a store is made.
void newstore(Run& r) {
  r.dispatch.contents = workcreate(r, kBufferCapacity);
  worknote(r, r.dispatch.contents, kStoreFailed);
}

}  // namespace

void opencontents(Run& r, FormatEnv* env) {
  if (!r.dispatch.contents) newstore(r);
  env->mode |= kModeContents;
}

// Records a text line of an environment under contents capture. Capture switched on through the
// mode word before any `.(t` finds no store yet and makes one.
void recordcontents(Run& r, FormatEnv* env) {
  char* out = env->out;
  int len = std::snprintf(out, kLineSize, "%05d %04X ", r.envs.top->pn,
                          static_cast<unsigned>(r.dev.pdfobjno) & 0xFFFFu);
  const char* line = env->line;
  size_t take = std::strcspn(line, "\n");
  char* end = out + len;
  size_t room = static_cast<size_t>(kLineRoom - 2 - len);
  // Fitted in the whole line, not in `take` bytes: a lead byte before the line feed takes it as
  // its second byte, and that pair does not fit.
  size_t fit = fitchars(line, std::strlen(line), std::min(take, room), Whole::Pairs);
  std::memcpy(end, line, fit);
  std::memcpy(end + fit, " \n", 3);
  if (!workfind(r, r.dispatch.contents)) newstore(r);
  if (putline(r, env, out, r.dispatch.contents) < 0) fatal(r, kStoreFailed, 1);
  if (r.pdf) pdfentry(r, line);
  r.passes.made += out;  // for .tc, should the document be read again
}

void putrecords(Run& r, FormatEnv* env, const std::string& records) {
  while (env->head) wrap(r, env);
  for (size_t at = 0; at < records.size();) {
    size_t end = records.find('\n', at);
    end = end == std::string::npos ? records.size() : end + 1;
    size_t n = std::min(end - at, static_cast<size_t>(kLineRoom));
    std::memcpy(env->line, records.data() + at, n);
    env->line[n] = '\0';
    setcontents(r, env);
    putbuf(r, env);
    env->out[0] = '\0';
    at = end;
  }
}

void putcontents(Run& r, FormatEnv* env) {
  while (env->head) wrap(r, env);
  Stream store = r.dispatch.contents;
  if (workfind(r, store)) {
    workseek(r, store, 0, kSeekStart);
    while (workgets(r, env->line, kLineSize, store)) {
      setcontents(r, env);
      putbuf(r, env);
      env->out[0] = '\0';
    }
  }
  workrelease(r, store);
  // A `.tp` run by a hook while this one wrote has already replaced the store.
  if (r.dispatch.contents == store) newstore(r);
}

// Copies the text cell by cell while counting columns; the destination needs columns + 1 bytes.
// A double-byte character is not copied where it would reach the last column after a single
// byte, or pass it; the columns left are then filled with spaces. The destination is
// terminated only when the whole text fits.
void clipcolumns(char* dest, const char* text, int columns) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  int col = 0;
  bool afterdouble = false;
  for (;;) {
    if (*s == '\0' || (isleadbyte(*s) && s[1] == '\0')) {
      *dest = '\0';
      return;
    }
    if (isleadbyte(*s)) {
      if (col > columns - (afterdouble ? 2 : 3)) {
        padto(dest, col, columns);
        return;
      }
      *dest++ = static_cast<char>(*s++);
      *dest++ = static_cast<char>(*s++);
      col += 2;
      afterdouble = true;
      if (col >= columns - 1) {
        padto(dest, col, columns);
        return;
      }
    } else {
      *dest++ = static_cast<char>(*s++);
      col++;
      afterdouble = false;
      if (col >= columns) return;
    }
  }
}

// As clipcolumns, a narrow unit counting as a single byte of its columns.
size_t clipunits(char* dest, const char* text, int columns, size_t room, const UserArea& area) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  char* start = dest;
  int col = 0;
  bool afterdouble = false;
  auto finish = [&](char* end) {
    *end = '\0';
    return static_cast<size_t>(end - start);
  };
  for (;;) {
    if (*s == '\0' || (isleadbyte(*s) && s[1] == '\0')) return finish(dest);
    size_t used = static_cast<size_t>(dest - start);
    if (isleadbyte(*s) && pairform(area, reinterpret_cast<const char*>(s)) == UnitForm::Wide) {
      if (col > columns - (afterdouble ? 2 : 3) || used + 2 > room) {
        return finish(padto(dest, col, columns, start + room));
      }
      *dest++ = static_cast<char>(*s++);
      *dest++ = static_cast<char>(*s++);
      col += 2;
      afterdouble = true;
      if (col >= columns - 1) return finish(padto(dest, col, columns, start + room));
    } else {
      int n = isleadbyte(*s) ? 2 : 1;
      int w = n == 2 ? formcolumns(pairform(area, reinterpret_cast<const char*>(s))) : 1;
      if (col + w > columns || used + static_cast<size_t>(n) > room) return finish(dest);
      for (int i = 0; i < n; i++) *dest++ = static_cast<char>(*s++);
      col += w;
      afterdouble = false;
      if (col >= columns && w > 0) return finish(dest);
    }
  }
}

}  // namespace wem
