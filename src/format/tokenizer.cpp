// Tokenizer: cuts one text line of an environment's line buffer into words, single punctuation
// and bracket characters and single double-byte characters, each with its attribute word and
// the spacing before it, and appends them to the environment's pending list. Indented and
// empty lines set the pending text first; an empty line also asks for an empty output line.
#include <array>
#include <cstring>

#include "driver/driver.h"
#include "format/filler.h"
#include "format/format.h"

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

const char* skipword(const char* p) {
  while (kWordByte[static_cast<unsigned char>(*p)]) p++;
  return p;
}

// Characters that attach to what stands before them when no space separates them.
bool gluesleft(char c) {
  return c != '\0' && std::strchr(")}]>.,?!", c) != nullptr;
}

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

// What one scan of a text line keeps between bytes.
struct Scan {
  const char* line;
  const char* word;  // start of the word being read; a word is pending when it is before p
  int32_t spacing;   // spacing for the next token
  uint32_t attr;     // attribute word of this line's tokens
  bool made;         // a token has been made from this line
};

void takeword(Run& r, FormatEnv* env, Scan& s, const char* end) {
  addtoken(r, newtoken(r, s.line, end, s.word, s.spacing, env, s.attr), env);
  s.spacing = 0;
  s.made = true;
  s.word = end;
}

// A double-byte character at p. A line whose first character is indented by spaces, full-width
// spaces or escapes starts a new output line; Japanese text runs on from the previous line
// without a space, except after Japanese punctuation.
void takedouble(Run& r, FormatEnv* env, Scan& s, const char* p) {
  Token* t = maketoken(r, p, 2, kTokDouble, s.attr);
  bool first = r.tok.linestart;
  if ((first && p != s.line) || (p == s.line && isfullspace(p))) {
    t->type |= kTokNewLine;
    wrapall(r, env);
  } else if (first && env->head != nullptr && (env->tail->type & kTokDouble) &&
             breakclass(env->tail) < 2) {
    s.spacing = -1;
  }
  if (breakclass(t) > 0 && s.spacing == 0) s.spacing = -1;
  t->prespace = s.spacing;
  addtoken(r, t, env);
  s.made = true;
  r.tok.linestart = false;
  s.word = p + 2;
  s.spacing = breakclass(t) < 2 ? -1 : 0;
}

}  // namespace

// A token and its text are one block, the text right after the record: one allocation per
// token. A text given later by settext is a block of its own.
Token* maketoken(Run& r, const char* text, size_t len, uint32_t type, uint32_t attr) {
  Token* t = static_cast<Token*>(getmem(r, sizeof(Token) + len + 1));
  char* own = reinterpret_cast<char*>(t + 1);
  copybytes(own, text, len);
  own[len] = '\0';
  t->next = nullptr;
  t->text = own;
  t->type = type;
  t->attr = attr;
  t->prespace = 0;
  t->len = static_cast<int32_t>(len);
  t->cls = textclass(own, t->len, type);
  return t;
}

void settext(Run& r, Token* token, char* text) {
  if (token->text != reinterpret_cast<char*>(token + 1)) freemem(r, token->text);
  token->text = text;
  token->len = static_cast<int32_t>(std::strlen(text));
  token->cls = textclass(text, token->len, token->type);
}

void freetoken(Run& r, Token* token) {
  if (token->text != reinterpret_cast<char*>(token + 1)) freemem(r, token->text);
  freemem(r, token);
}

namespace {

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
  if ((env->tail->attr & kAttrRules) && (t->attr & kAttrRules) && prespace == 0) {
    return -1;  // rules run on unbroken from line to line
  }
  return (env->tail->type & kTokDouble) ? 0 : 1;
}

}  // namespace

Token* newtoken(Run& r, const char* line, const char* end, const char* start, int32_t prespace,
                FormatEnv* env, uint32_t attr) {
  Token* t = maketoken(r, start, static_cast<size_t>(end - start), 0, attr);
  if (r.tok.linestart) {
    prespace = firstspacing(r, t, line, start, prespace, env);
    r.tok.linestart = false;
  }
  bool narrowafterwide =
      (attr & kAttrNarrow) && env->head != nullptr && (env->tail->attr & kAttrNarrow) == 0;
  t->prespace = narrowafterwide ? -1 : prespace;
  return t;
}

void addtoken(Run& r, Token* token, FormatEnv* env) {
  if (r.settings.debug) {
    int first = static_cast<signed char>(token->text[0]);
    diagf(r, "<%s>%02x type=%02x attr=%04x prespace=%d\n", token->text,
          static_cast<unsigned>(first), token->type, token->attr, token->prespace);
  }
  token->next = nullptr;
  if (env->head != nullptr) {
    env->tail->next = token;
  } else {
    env->head = token;
  }
  env->tail = token;
}

// The end of the text counts as a newline, so the last word of a line without one is kept.
void textline(Run& r, FormatEnv* env) {
  r.tok.linestart = true;
  tabstospaces(env->line);
  if (preline(r, env)) return;
  Scan s{env->line, env->line, 0, env->attr, false};
  const char* p = s.line;
  bool dbl = false;
  for (;;) {
    char c = *p;
    if (dbl) {
      if (!isleadbyte(c)) {
        dbl = false;
        if (s.spacing < 0) s.spacing = 0;
        continue;
      }
      if (p[1] == '\0') return;  // a lead byte at the end is no character
      if (isfullspace(p) && (env->mode & kModeRaw) == 0) {
        p += 2;
        s.word = p;
        s.spacing = s.spacing <= 0 ? 2 : s.spacing + 2;
        continue;
      }
      takedouble(r, env, s, p);
      p += 2;
      continue;
    }
    if (kWordByte[static_cast<unsigned char>(c)]) {
      p = skipword(p);
      c = *p;
    }
    if (c == ' ') {  // a space ends the word before it and counts as spacing
      if (s.word < p) takeword(r, env, s, p);
      s.spacing++;
      p++;
      s.word = p;
      continue;
    }
    if (isleadbyte(c)) {
      if (s.word < p) takeword(r, env, s, p);
      dbl = true;
      s.word = p;
      continue;
    }
    if (s.word < p) takeword(r, env, s, p);
    if (c == '\v') {
      int n = escapelength(p);
      uint32_t attr;
      if (readhex(p + 1, n - 1, &attr)) s.attr = attr;
      p += n;
      s.word = p;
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
      s.word = p;
      continue;
    }
    p++;
    s.word = p;
    if (gluesleft(c) && s.spacing == 0) s.spacing = -1;
    addtoken(r, newtoken(r, s.line, p, p - 1, s.spacing, env, s.attr), env);
    s.spacing = 0;
    s.made = true;
  }
}

}  // namespace wem
