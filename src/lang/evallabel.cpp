// Escape expansion of label texts (.es and the page titles): copies the text and replaces each
// percent escape by the value of its expression in one of sixteen number styles, and a bare "%"
// by the page number. Shift-JIS pairs are copied whole and never read as escapes.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {
namespace {

// The destination being filled: at most kLineRoom bytes; once something does not fit, the rest
// of the expansion is dropped (expressions are still evaluated for their assignments).
struct Label {
  char* dest;
  int len;
  bool full;
};

// Appends the n bytes at s, or as many of them as fit without splitting a Shift-JIS pair; the
// label is full from the first that does not fit.
void put(Label& l, const char* s, int n) {
  if (l.full) return;
  size_t fit =
      fitchars(s, static_cast<size_t>(n), static_cast<size_t>(kLineRoom - l.len), Whole::Pairs);
  copybytes(l.dest + l.len, s, fit);
  l.len += static_cast<int>(fit);
  if (fit < static_cast<size_t>(n)) l.full = true;
}

void putstr(Label& l, const char* s) {
  put(l, s, static_cast<int>(std::strlen(s)));
}

// The end of the group that opens at open: just after the matching ")", or the end of the text
// when the group is never closed.
const char* groupend(const char* open) {
  int depth = 0;
  const char* p = open;
  for (; *p; p++) {
    if (*p == '(') {
      depth++;
    } else if (*p == ')' && --depth == 0) {
      return p + 1;
    }
  }
  return p;
}

// The value of the group from open up to end, both parentheses included.
int32_t groupvalue(Run& r, const char* open, const char* end) {
  char expr[kLineSize];
  size_t n = static_cast<size_t>(end - open);
  if (n > static_cast<size_t>(kLineRoom)) n = kLineRoom;
  std::memcpy(expr, open, n);
  expr[n] = '\0';
  return evalexpr(r, expr);
}

// Writes the value in the style of the escape letter (or '(' for plain decimal).
void putvalue(Run& r, Label& l, char style, int32_t value) {
  char buf[64];
  buf[0] = '\0';
  switch (style) {
    case '(':
      std::snprintf(buf, sizeof buf, "%d", value);
      break;
    case 'r':
      romannumber(buf, value, false);
      break;
    case 'R':
      romannumber(buf, value, true);
      break;
    case 'a':
      if (value >= 1 && value <= 26) buf[0] = "0abcdefghijklmnopqrstuvwxyz"[value], buf[1] = '\0';
      break;
    case 'A':
      if (value >= 1 && value <= 26) buf[0] = "0ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value], buf[1] = '\0';
      break;
    case 't':
      if (r.envs.top != nullptr && (r.envs.top->mode & kModeDevice)) {
        writeescape(buf, maskattr(r.dev, static_cast<uint32_t>(value), kMaskCommand));
        buf[kEscapeLength] = '\0';
      }
      break;
    case 'x':
    case 'X':
      std::snprintf(buf, sizeof buf, style == 'x' ? "%02x" : "%02X", static_cast<uint32_t>(value));
      buf[2] = '\0';
      break;
    case 'k':
      digitnumerals(buf, value, false);
      break;
    case 'K':
      kanjinumber(buf, value, false);
      break;
    case 'l':
      kanjinumber(buf, value, true);
      break;
    case 'L':
      digitnumerals(buf, value, true);
      break;
    case 'w':
      wordnumber(buf, value, false);
      break;
    case 'W':
      wordnumber(buf, value, true);
      break;
  }
  putstr(l, buf);
}

// The value zero-padded to ten characters (the sign counting as one), cut to the `width`
// characters that end at the tenth.
void putfixed(Label& l, int width, int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%010d", value);
  if (width == 0) width = 10;
  put(l, buf + 10 - width, width);
}

void putrepeat(Label& l, char fill, int32_t count) {
  for (int32_t i = 0; i < count && !l.full; i++) put(l, &fill, 1);
}

// Expands the escape at p (a "%") and returns where reading resumes.
const char* escape(Run& r, Label& l, const char* p) {
  const char* q = p + 1;
  const char* open = nullptr;
  char style = 0;
  if (q[0] == '(') {
    style = '(';
    open = q;
  } else if (q[0] >= '0' && q[0] <= '9' && q[1] == '(') {
    style = '0';
    open = q + 1;
  } else if (q[0] == 's' && q[1] != '\0' && q[2] == '(') {
    style = 's';
    open = q + 2;
  } else if (q[0] != '\0' && std::strchr("rRaAtxXkKlLwW", q[0]) != nullptr && q[1] == '(') {
    style = q[0];
    open = q + 1;
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", r.envs.cur ? r.envs.cur->pn : 0);
    putstr(l, buf);
    return q;
  }
  const char* end = groupend(open);
  int32_t value = groupvalue(r, open, end);
  if (style == '0') {
    putfixed(l, q[0] - '0', value);
  } else if (style == 's') {
    putrepeat(l, q[1], value);
  } else {
    putvalue(r, l, style, value);
  }
  return end;
}

}  // namespace

char* evallabel(Run& r, char* dest, const char* text) {
  Label l{dest, 0, false};
  const char* p = text ? text : "";
  while (*p != '\0') {
    if (isleadbyte(*p)) {
      int unit = pairlength(p);
      put(l, p, unit);
      p += unit;
    } else if (*p == '\\' && (p[1] == '\\' || p[1] == '%')) {
      put(l, p + 1, 1);
      p += 2;
    } else if (*p == '%') {
      p = escape(r, l, p);
    } else {
      put(l, p, 1);
      p++;
    }
  }
  dest[l.len] = '\0';
  if (r.settings.debug) diagf(r, "evallabel: %s -> %s\n", text ? text : "", dest);
  return dest;
}

}  // namespace wem
