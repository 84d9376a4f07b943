// Shared by the tokenizer and the line filler: token records, the justification steps and the
// bounded writes into an environment's output buffer `out`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/driver.h"
#include "driver/run.h"
#include "format/format.h"
#include "text/bytes.h"

namespace wem {

// A token that is neither double-byte nor a .si string holds a word or one punctuation
// character cut from a text line by the tokenizer, which ends words at escapes, line feeds and
// lead bytes: its text is plain bytes.
inline bool plaintoken(const Token* t) {
  return (t->type & (kTokDouble | kTokString)) == 0;
}

// True for a token whose text can end a sentence: a lone ".", "!" or "?".
inline bool issentencemark(const Token* t) {
  return (t->marks & kMarkSentence) != 0;
}

// Bytes of a chunk of an environment's token pool (format/tokens.cpp); a token too large for
// one gets a chunk of its own size.
constexpr size_t kPoolChunkBytes = 32768;

// A chunk of an environment's token pool; the tokens follow the record.
struct TokenChunk {
  FormatEnv* owner;  // none once the environment has ended
  TokenChunk* prev;  // the next newer chunk of the environment
  TokenChunk* next;  // the next older one
  int32_t live;      // tokens cut from the chunk and not yet released
};

// Sets the oldest complete lines of a paragraph whose pending text has grown far longer than
// any line can be; run when a token is appended and the pool holds more than `backlogat`.
void keepbacklog(Run& r, FormatEnv* env);

// Tokens start on these boundaries in their chunk; a token's `home` counts in them.
constexpr size_t kTokenAlign = 8;

// The pool's slow path: a new chunk with room for `need` bytes; returns where they start.
char* newchunk(Run& r, FormatEnv* env, size_t need);

// A token of the given bytes with prespace 0, from the environment's pool; the caller appends
// it. Its text follows the record.
inline Token* maketoken(Run& r, FormatEnv* env, const char* text, size_t len, uint32_t type,
                        uint32_t attr) {
  size_t size = sizeof(Token) + len + 1;
  size_t need = (size + kTokenAlign - 1) & ~(kTokenAlign - 1);
  char* at = env->pooltop;
  if (static_cast<size_t>(env->poolend - at) < need) at = newchunk(r, env, need);
  env->pooltop = at + need;
  TokenChunk* c = env->pool;
  c->live++;
  countmem(r, size);
  Token* t = reinterpret_cast<Token*>(at);
  char* own = reinterpret_cast<char*>(t + 1);
  copybytes(own, text, len);
  own[len] = '\0';
  t->text = own;
  t->type = type;
  t->attr = attr;
  t->prespace = 0;
  t->len = static_cast<int32_t>(len);
  t->cls = textclass(own, t->len, type);
  bool mark = len == 1 && (own[0] == '.' || own[0] == '!' || own[0] == '?');
  bool bare = attr == 0 && (type & kTokString) == 0;
  t->marks = static_cast<uint8_t>((mark ? kMarkSentence : 0) | (bare ? kMarkBare : 0));
  t->spreads = false;
  t->home = static_cast<uint16_t>((at - reinterpret_cast<char*>(c)) / kTokenAlign);
  return t;
}

// Appends a token to the pending list; a paragraph grown far too long for its lines to wait
// has its oldest lines set.
void tracetoken(Run& r, const Token* token);
inline void addtoken(Run& r, Token* token, FormatEnv* env) {
  if (r.settings.debug) tracetoken(r, token);
  token->next = nullptr;
  if (env->head != nullptr) {
    env->tail->next = token;
  } else {
    env->head = token;
  }
  env->tail = token;
  if (env->poolchunks > env->backlogat) keepbacklog(r, env);
}
// Gives back the chunks of an ending environment; one still holding tokens goes with the last.
void releasepool(Run& r, FormatEnv* env);
// Gives the token a new text, a block from getmem, and releases the one it had.
void settext(Run& r, Token* token, char* text);

// Justification: one pass over the gaps before `token` .. `last`, and one gap. A gap that
// widens once widens at every pass, except in raw mode, where a double-byte token can take a
// full-width space instead.
int64_t justify(Run& r, FormatEnv* env, Token* prev, Token* token, Token* last, int64_t extra);
int64_t widen(Run& r, FormatEnv* env, Token* prev, Token* token, int64_t extra);
bool widens(const Token* prev, const Token* token, bool raw);

// Bounded writes into `out`. Each piece is written whole or not at all (an escape or a
// double-byte character is never split); after the first piece that does not fit, the line is
// full and nothing more is written. `reserve` keeps room for the escape that will close the
// line, so that a cut line still ends with its attribute back at 0.
void startline(FormatEnv* env);
int outrun(FormatEnv* env, int pos, int64_t count, int reserve);
inline int outspaces(FormatEnv* env, int pos, int64_t count, int reserve) {
  if (count <= 0) return pos;
  if (count == 1 && !env->outfull && pos + 1 + reserve <= kLineRoom) {
    env->out[pos] = ' ';  // the usual gap between two words
    return pos + 1;
  }
  return outrun(env, pos, count, reserve);
}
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
  return (env->mode & kModeRaw) == 0 && env->oattr != 0 ? kEscapeLength : 0;
}

// putspace for the spaces before a token; the usual case, no change of attribute and no rule
// on a line that is not full, is written here.
inline int putgap(Run& r, FormatEnv* env, int pos, uint32_t attr, int count) {
  if (env->oattr == attr && (attr & kAttrRules) == 0 && !env->outfull &&
      (env->mode & kModeRaw) == 0) {
    return outspaces(env, pos, count, attr != 0 ? kEscapeLength : 0);
  }
  return putspace(r, env, pos, attr, count);
}

}  // namespace wem
