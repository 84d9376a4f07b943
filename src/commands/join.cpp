// .jb: joins two buffers line by line into a two-column buffer, the columns separated by a tab.
// The shorter buffer's column is padded with blanks as wide as its last line, so the columns
// stay aligned; the joined buffer takes the place of the first.
#include <cstring>

#include "buffers/buffers.h"
#include "commands/commands.h"
#include "commands/internal.h"
#include "core/core.h"
#include "format/format.h"
#include "lang/lang.h"
#include "text/bytes.h"
#include "text/utf8.h"

namespace wem {
namespace {

// The low half of the attribute escape at text, as far as the text goes. Every byte of it is
// read, one that is not a digit as a 0: a damaged escape gives the blanks it always gave.
uint32_t escapeattr(const char* text) {
  uint32_t a = 0;
  escapelow(text, escapelength(text), &a, NonDigit::Zero);
  return a;
}

// The longest start of the first n bytes of a column line that fits into room bytes: whole
// Shift-JIS pairs and whole escapes, so that no character is split.
int fitcolumn(const char* text, int n, int room) {
  return static_cast<int>(
      fitchars(text, static_cast<size_t>(n), static_cast<size_t>(room), Whole::PairsAndEscapes));
}

// The length of a column line without its line feed and what follows it.
int columnlength(const char* col) {
  const char* lf = std::strchr(col, '\n');
  return static_cast<int>(lf != nullptr ? lf - col : std::strlen(col));
}

// Takes the next line of a buffer into its column; at the buffer's end the column keeps its
// last line turned into blanks, from then on.
void nextcolumn(Run& r, Stream h, char* col, char* area, bool* done) {
  if (*done) return;
  if (workgets(r, area, kLineRoom, h) == nullptr) {
    *done = true;
    blankcopy(col, unitsof(r));
    return;
  }
  std::memcpy(col, area, std::strlen(area) + 1);
}

// One joined line: the left column, a tab, the right column and a line feed, cut to what a
// line buffer holds. The left column then ends with a line feed, as it was read.
void joincolumns(char* left, const char* right, char* joined) {
  int l = fitcolumn(left, columnlength(left), kLineRoom - 2);
  std::memcpy(joined, left, static_cast<size_t>(l));
  joined[l] = '\t';
  int len = l + 1;
  int rlen = fitcolumn(right, columnlength(right), kLineRoom - 1 - len);
  std::memcpy(joined + len, right, static_cast<size_t>(rlen));
  len += rlen;
  joined[len++] = '\n';
  joined[len] = '\0';
  left[l] = '\n';
  left[l + 1] = '\0';
}

}  // namespace

// Blanks of each character's display width, tabs kept, escapes dropped but followed; the line
// ends at its first line feed, which is dropped. Cut at a line buffer's room. A unit that -u
// sets narrow is as wide as its columns, a single-byte character's each.
void blankcopy(char* line, const UserArea* units) {
  char out[kLineSize];
  int len = 0;
  uint32_t attr = 0;
  for (const char* p = line; *p != '\0' && *p != '\n';) {
    int bytes = charlength(p);
    if (*p == '\v') {
      attr = escapeattr(p);
    } else if (*p == '\t') {
      if (len + 1 > kLineRoom) break;
      out[len++] = '\t';
    } else {
      int width = 0;
      UnitForm f = units != nullptr && bytes == 2 ? pairform(*units, p) : UnitForm::Wide;
      if (f != UnitForm::Wide) {
        width = formcolumns(f) * ((attr & kAttrWide) ? 2 : 1);
      } else {
        for (int i = 0; i < bytes; i++) width += (attr & kAttrWide) && p[i] != ' ' ? 2 : 1;
      }
      if (len + width > kLineRoom) break;
      std::memset(out + len, ' ', static_cast<size_t>(width));
      len += width;
    }
    p += bytes;
  }
  out[len] = '\0';
  std::memcpy(line, out, static_cast<size_t>(len) + 1);
}

namespace {

// The join itself; -1 when the argument does not name two buffers.
int joinbuffers(Run& r, char* arg) {
  if (arg == nullptr) return -1;
  char* end = wordend(arg);
  if (*end == '\0' || *end == '\n') return -1;
  *end = '\0';
  char* name2 = end + 1;
  while (*name2 == ' ' || *name2 == '\t') name2++;
  if (*name2 == '\0' || *name2 == '\n') return -1;
  *wordend(name2) = '\0';
  Stream h1 = namedbuffer(r, arg);
  Stream h2 = namedbuffer(r, name2);
  if (!h1 || !h2) return -1;

  workrewind(r, h1);
  workrewind(r, h2);
  Stream joined = workcreate(r, kBufferCapacity);
  char* left = static_cast<char*>(getmem(r, kLineSize));
  char* right = static_cast<char*>(getmem(r, kLineSize));
  char* area = static_cast<char*>(getmem(r, kLineSize));
  left[0] = right[0] = '\0';
  bool done1 = false;
  bool done2 = false;
  for (;;) {
    nextcolumn(r, h1, left, area, &done1);
    nextcolumn(r, h2, right, area, &done2);
    if (done1 && done2) break;
    joincolumns(left, right, area);
    workputs(r, area, joined);
  }
  freemem(r, area);
  freemem(r, right);
  freemem(r, left);
  setvar(r, arg, workfind(r, joined)->number);
  workrelease(r, h1);
  return 0;
}

}  // namespace

// The report shows the argument text as the join left it: once the first name has been cut
// out in place, without the rest and its line feed.
void cmdjb(Run& r, FormatEnv*, char* arg) {
  if (joinbuffers(r, arg) == -1) {
    reportf(r, Level::Error, ".jb needs two buffers.%s", arg ? arg : "");
  }
}

}  // namespace wem
