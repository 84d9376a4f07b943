// Tokenizer: cuts one text line of an environment's line buffer into words, single punctuation
// and bracket characters and single double-byte characters, each with its attribute word and
// the spacing before it, and appends them to the environment's pending list. Indented and
// empty lines set the pending text first; an empty line also asks for an empty output line.
//
// Text is set only at the next break. Reading a text line writes nothing: its tokens wait in the
// pending list until a break (a command whose table row breaks, an indented or empty line, the
// end of the environment, or a backlog far longer than any line) fills, justifies and writes
// them. So a command without a break between two text lines acts on how the text already
// pending is set, not only on the text after it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/core.h"
#include "format/filler.h"
#include "format/format.h"
#include "text/utf8.h"

namespace wem {
namespace {

bool isfullspace(const char* p) {
  return p[0] == '\x81' && p[1] == '\x40';
}

bool isdelimiter(char c) {
  return c != '\0' && std::strchr("\n\v !(),.<>?[]{}", c) != nullptr;
}

// Bytes that belong to the word being read: neither the end, a delimiter nor a lead byte.
const std::array<bool, 256> kWordByte = [] {
  std::array<bool, 256> t{};
  for (int c = 1; c < 256; c++) t[c] = !isdelimiter(static_cast<char>(c)) && !isleadbyte(c);
  return t;
}();

// The end of the word at p; four bytes a round, each looked at no further than the end of the
// word (the end of the text ends every word).
const char* skipword(const char* p) {
  auto word = [](char c) { return kWordByte[static_cast<unsigned char>(c)]; };
  for (;; p += 4) {
    if (!word(p[0])) return p;
    if (!word(p[1])) return p + 1;
    if (!word(p[2])) return p + 2;
    if (!word(p[3])) return p + 3;
  }
}

// Characters that attach to what stands before them when no space separates them.
const std::array<bool, 256> kGluesLeft = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view(")}]>.,?!")) t[c] = true;
  return t;
}();

// There are no tab stops: a tab is one space.
void tabstospaces(char* line) {
  if (std::strchr(line, '\t') == nullptr) return;  // most lines: found at memory speed
  for (char* p = line; *p != '\0';) {
    if (isleadbyte(*p)) {
      if (p[1] == '\0') break;
      p += 2;
      continue;
    }
    if (*p == '\t') *p = ' ';
    p++;
  }
}

// Offset of the first byte after the attribute escapes that open the line.
size_t afterescapes(const char* line) {
  size_t i = 0;
  while (line[i] == '\v') i += escapelength(line + i);
  return i;
}

// What one scan of a text line keeps between tokens.
struct Scan {
  const char* line;
  int32_t spacing;  // spacing for the next token
  uint32_t attr;    // attribute word of this line's tokens
  bool made;        // a token has been made from this line
};

// The spacing of the first token of an input line, which joins the text pending from earlier
// lines. An indented line starts a new output line instead. Kept out of line, so that the
// tokens inside a line cost little.
[[gnu::noinline]] int32_t firstspacing(Run& r, Token* t, const char* line, const char* start,
                                       int32_t prespace, FormatEnv* env) {
  size_t at = static_cast<size_t>(start - line);
  if (at != 0 && at != afterescapes(env->line)) {
    // An indented line starts a new output line and keeps its leading spaces.
    t->type |= kTokNewLine;
    wrapall(r, env);
    return prespace;
  }
  if (env->head == nullptr) return 1;
  if (env->tail->type & kTokLabel) return -1;  // the text beside a label keeps its column
  if ((env->tail->attr & kAttrRules) && (t->attr & kAttrRules) && prespace == 0) {
    return -1;  // rules run on unbroken from line to line
  }
  return (env->tail->type & kTokDouble) ? 0 : 1;
}

// A word, or one punctuation or bracket character, from start to end. Narrow text right after
// text that is not narrow is glued to it. Made in the scan's own loop, as most tokens are.
[[gnu::always_inline]] inline Token* takeword(Run& r, FormatEnv* env, Scan& s, const char* start,
                                              const char* end, uint32_t type = 0) {
  Token* t = maketoken(r, env, start, static_cast<size_t>(end - start), type, s.attr,
                       env->line + kLineSize);
  int32_t prespace = s.spacing;
  if (r.tok.linestart) {
    prespace = firstspacing(r, t, s.line, start, prespace, env);
    r.tok.linestart = false;
  }
  if ((s.attr & kAttrNarrow) && env->head != nullptr && (env->tail->attr & kAttrNarrow) == 0) {
    prespace = -1;
  }
  t->prespace = prespace;
  addtoken(r, t, env);
  s.spacing = 0;
  s.made = true;
  return t;
}

// A double-byte character at p. A line whose first character is indented by spaces, full-width
// spaces or escapes starts a new output line; Japanese text runs on from the previous line
// without a space, except after Japanese punctuation.
[[gnu::always_inline]] inline void takedouble(Run& r, FormatEnv* env, Scan& s, const char* p) {
  Token* t = maketoken(r, env, p, 2, kTokDouble, s.attr);
  if (r.tok.linestart) {
    if (p != s.line || isfullspace(p)) {
      t->type |= kTokNewLine;
      wrapall(r, env);
    } else if (env->head != nullptr &&
               (((env->tail->type & kTokDouble) && breakclass(env->tail) < kClassPunctuation) ||
                (env->tail->type & kTokLabel))) {
      s.spacing = -1;
    }
    r.tok.linestart = false;
  }
  if (t->cls > kClassOrdinary && s.spacing == 0) s.spacing = -1;
  t->prespace = s.spacing;
  addtoken(r, t, env);
  s.made = true;
  s.spacing = breakclass(t) < kClassPunctuation ? -1 : 0;
}

// A character at p that a run may take: a bare double-byte character of class 0, which is not
// the full-width space outside raw mode. Only characters whose lead byte is 0x81 have a class
// or are the space, so most are told by their lead byte alone. With -u (`units`) a narrow unit
// of the user-defined area is no double-byte character.
template <bool units>
bool joinsrun(const UserArea& area, const char* p, bool raw) {
  if (!isleadbyte(p[0]) || p[1] == '\0') return false;
  if (units && pairform(area, p) != UnitForm::Wide) return false;
  return p[0] != '\x81' || (textclass(p, 2, kTokDouble) == 0 && (raw || !isfullspace(p)));
}

// Adds the characters from p on to the run t, a bare token of class 0 at the end of the pool,
// while they are glued to it and it may grow: bare characters of class 0 (a full-width space
// only in raw mode, where it is a character), up to the longest run, in the room the pool has
// after it. Returns where they end: p when none joins.
template <bool units>
const char* growrun(Run& r, FormatEnv* env, Token* t, const char* p, bool raw) {
  char* text = t->text;
  int32_t len = t->len;
  int32_t most = static_cast<int32_t>(std::min<ptrdiff_t>(kRunBytes, env->poolend - text - 1));
  int32_t room = std::max(most - len, 0) / 2;  // characters the run has room for
  int32_t joined = 0;
  // Each character is copied as it is taken, in one move of its two bytes: runs are short and
  // of every length, which a copy of the whole run would have to tell apart.
  for (; joined < room && joinsrun<units>(r.edges.area, p + 2 * joined, raw); joined++) {
    std::memcpy(text + len + 2 * joined, p + 2 * joined, 2);
  }
  if (joined == 0) return p;
  len += 2 * joined;
  text[len] = '\0';
  t->len = len;
  t->pieces = static_cast<uint16_t>(t->pieces + joined);
  env->pooltop = reinterpret_cast<char*>(t) + tokenbytes(static_cast<size_t>(len));
  // Each character is counted as the token it stands for: with no trace asked for, all at once.
  size_t each = sizeof(Token) + 3;
  r.mem.total = wrapadd(r.mem.total, static_cast<int32_t>(static_cast<uint32_t>(each * joined)));
  r.mem.blocks = wrapadd(r.mem.blocks, joined);
  return p + 2 * joined;
}

// A token that characters glued to it may join: a bare double-byte one of class 0 (a run or a
// lone character) made last in the pool, when no trace shows the characters one by one.
bool growable(Run& r, FormatEnv* env, const Token* t) {
  if (t == nullptr || t->cls != 0 || (t->type & ~kTokNewLine) != kTokDouble || t->attr != 0 ||
      r.settings.debug || t->text != reinterpret_cast<const char*>(t + 1)) {
    return false;
  }
  return reinterpret_cast<const char*>(t) + tokenbytes(static_cast<size_t>(t->len)) == env->pooltop;
}

// A stretch of double-byte characters from p, full-width spaces counting as spacing (except in
// raw mode, where they are characters); returns where it ends. A lead byte at the very end of
// the text is no character: the scan stops there, and so does the line. With -u the stretch
// also ends at a narrow unit.
template <bool units>
const char* takedoubles(Run& r, FormatEnv* env, Scan& s, const char* p) {
  bool raw = (env->mode & kModeRaw) != 0;
  while (isleadbyte(*p)) {
    if (p[1] == '\0') return nullptr;
    if (units && pairform(r.edges.area, p) != UnitForm::Wide) break;
    if (isfullspace(p) && !raw) {
      s.spacing = s.spacing <= 0 ? 2 : s.spacing + 2;
      p += 2;
      continue;
    }
    // A bare character of class 0 glued to a bare one of class 0 joins its run, and so do the
    // ones after it that may; the spacing stays -1.
    if (!r.tok.linestart && s.spacing < 0 && s.attr == 0 && textclass(p, 2, kTokDouble) == 0 &&
        growable(r, env, env->tail)) {
      const char* q = growrun<units>(r, env, env->tail, p, raw);
      if (q != p) {
        s.made = true;
        p = q;
        continue;
      }
    }
    takedouble(r, env, s, p);
    p += 2;
  }
  if (s.spacing < 0) s.spacing = 0;
  return p;
}

// An attribute escape at p sets the attribute of the tokens after it; returns where it ends.
const char* takeescape(Scan& s, const char* p) {
  int n = escapelength(p);
  uint32_t attr;
  if (escapeword(p, n, &attr)) s.attr = attr;
  return p + n;
}

// The end of the word whose bytes start at p. With -u (`units`) the narrow units of the
// user-defined area that join words continue it, and `mixed` tells that it holds one.
template <bool units>
const char* wordend(const UserArea& area, const char* p, bool& mixed) {
  const char* end = skipword(p);
  if constexpr (units) {
    while (isuserlead(*end) && end[1] != '\0') {
      UnitForm f = pairform(area, end);
      if (f != UnitForm::Word && f != UnitForm::Zero) break;
      mixed = true;
      end = skipword(end + 2);
    }
  }
  return end;
}

// With -u: the lead byte at p, one of the user-defined area, starts a narrow unit, which begins
// a word or is a bracket of its own as an ASCII letter or bracket would be; returns where it
// ends, or p when it is a double-byte character.
const char* takeunit(Run& r, FormatEnv* env, Scan& s, const char* p) {
  const UserArea& area = r.edges.area;
  if (p[1] == '\0') return p;
  UnitForm f = pairform(area, p);
  if (f == UnitForm::Wide) return p;
  if (f == UnitForm::Word || f == UnitForm::Zero) {
    bool mixed = true;
    const char* end = wordend<true>(area, p, mixed);
    takeword(r, env, s, p, end, kTokUnits);
    return end;
  }
  if (f == UnitForm::Closing && s.spacing == 0) s.spacing = -1;
  Token* t = takeword(r, env, s, p, p + 2, kTokUnits);
  t->cls = f == UnitForm::Opening ? kClassOpening : kClassClosing;
  return p + 2;
}

// The end of the text counts as a newline, so the last word of a line without one is kept.
template <bool units>
void scanline(Run& r, FormatEnv* env) {
  Scan s{env->line, 0, env->attr, false};
  const char* p = s.line;
  for (;;) {
    if (kWordByte[static_cast<unsigned char>(*p)]) {
      bool mixed = false;
      const char* end = wordend<units>(r.edges.area, p, mixed);
      takeword(r, env, s, p, end, mixed ? uint32_t{kTokUnits} : 0u);
      p = end;
    }
    char c = *p;
    if (c == ' ') {  // spacing for the next token
      s.spacing++;
      p++;
      continue;
    }
    if (isleadbyte(c)) {
      if constexpr (units) {
        if (isuserlead(c)) {
          const char* q = takeunit(r, env, s, p);
          if (q != p) {
            p = q;
            continue;
          }
        }
      }
      p = takedoubles<units>(r, env, s, p);
      if (p == nullptr) return;
      continue;
    }
    if (c == '\v') {
      p = takeescape(s, p);
      continue;
    }
    if (c == '\n' || c == '\0') {
      if (!s.made && (c == '\n' || p != s.line)) {
        // A line of nothing but spacing and escapes ends the paragraph with an empty line.
        wrapall(r, env);
        wrap(r, env);
        return;
      }
      if (c == '\0') return;
      p++;
      continue;
    }
    // One punctuation or bracket character.
    p++;
    if (kGluesLeft[static_cast<unsigned char>(c)] && s.spacing == 0) s.spacing = -1;
    takeword(r, env, s, p - 1, p);
  }
}

}  // namespace

[[gnu::noinline]] void tracetoken(Run& r, const Token* token) {
  int first = static_cast<signed char>(token->text[0]);
  diagf(r, "<%s>%02x type=%02x attr=%04x prespace=%d\n", token->text, static_cast<unsigned>(first),
        token->type, token->attr, token->prespace);
}

void textline(Run& r, FormatEnv* env) {
  r.tok.linestart = true;
  tabstospaces(env->line);
  if (preline(r, env)) return;
  if (r.settings.utf8) {
    scanline<true>(r, env);
  } else {
    scanline<false>(r, env);
  }
}

}  // namespace wem
