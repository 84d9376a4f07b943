// Shared by the tokenizer and the line filler: token records, the attribute escape reader, the
// justification steps and the bounded writes into an environment's output buffer `out`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/run.h"

namespace wem {

// Bytes of one attribute escape: nine, or fewer when the text ends inside it.
inline int escapelength(const char* p) {
  int n = 1;
  while (n < 9 && p[n] != '\0') n++;
  return n;
}

// Reads at most `count` hexadecimal digits, stopping at any other byte; false when none is read.
inline bool readhex(const char* p, int count, uint32_t* value) {
  uint32_t v = 0;
  int i = 0;
  for (; i < count; i++) {
    char c = p[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      break;
    }
    v = v << 4 | static_cast<uint32_t>(d);
  }
  if (i == 0) return false;
  *value = v;
  return true;
}

// A token that is neither double-byte nor a .si string holds a word or one punctuation
// character cut from a text line by the tokenizer, which ends words at escapes, line feeds and
// lead bytes: its text is plain bytes.
inline bool plaintoken(const Token* t) {
  return (t->type & (kTokDouble | kTokString)) == 0;
}

// True for a token whose text can end a sentence: a lone ".", "!" or "?".
inline bool issentencemark(const Token* t) {
  return t->len == 1 && (t->text[0] == '.' || t->text[0] == '!' || t->text[0] == '?');
}

// A token of the given bytes with prespace 0; the caller appends it.
Token* maketoken(Run& r, const char* text, size_t len, uint32_t type, uint32_t attr);
// Gives the token a new text, a block from getmem, and releases the one it had.
void settext(Run& r, Token* token, char* text);

// Justification: one pass over the gaps before `token` .. `last`, and one gap.
int64_t justify(Run& r, FormatEnv* env, Token* prev, Token* token, Token* last, int64_t extra);
int64_t widen(Run& r, FormatEnv* env, Token* prev, Token* token, int64_t extra);

// Bounded writes into `out`. Each piece is written whole or not at all (an escape or a
// double-byte character is never split); after the first piece that does not fit, the line is
// full and nothing more is written. `reserve` keeps room for the escape that will close the
// line, so that a cut line still ends with its attribute back at 0.
void startline(FormatEnv* env);
int outspaces(FormatEnv* env, int pos, int64_t count, int reserve);
int outescape(FormatEnv* env, int pos, uint32_t attr, int reserve);
int outtext(FormatEnv* env, int pos, const char* text, bool tonewline, int reserve);
// The same for a text of `len` bytes in pieces of `unit` bytes each: as much of it as fits is
// written, then the line is full. The usual case, a text that fits whole, is written here.
int outcut(FormatEnv* env, int pos, const char* text, int len, int reserve, int unit);
inline int outunits(FormatEnv* env, int pos, const char* text, int len, int reserve, int unit) {
  if (env->outfull || pos + len + reserve > kLineRoom) {
    return outcut(env, pos, text, len, reserve, unit);
  }
  copybytes(env->out + pos, text, static_cast<size_t>(len));
  return pos + len;
}
// A text whose bytes are all one-byte pieces: no escape, line feed or Shift-JIS lead byte. Such
// is the text of every plain token (below).
inline int outplain(FormatEnv* env, int pos, const char* text, int len, int reserve) {
  return outunits(env, pos, text, len, reserve, 1);
}
// The text of a double-byte token: whole Shift-JIS pairs, never one cut in two.
inline int outpairs(FormatEnv* env, int pos, const char* text, int len, int reserve) {
  return outunits(env, pos, text, len, reserve, 2);
}
int outclose(FormatEnv* env, int pos);
// Room the closing escape will need for what is written now.
inline int closereserve(const FormatEnv* env) {
  return (env->mode & kModeRaw) == 0 && env->oattr != 0 ? 9 : 0;
}

}  // namespace wem
