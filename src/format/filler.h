// Shared by the tokenizer and the line filler: token records, the justification steps and the
// bounded writes into an environment's output buffer `out`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/core.h"
#include "core/run.h"
#include "format/format.h"
#include "text/bytes.h"

namespace wem {

// A token that is neither double-byte, a .si string nor a word with narrow units (-u) holds a
// word or one punctuation character cut from a text line by the tokenizer, which ends words at
// escapes, line feeds and lead bytes: its text is plain bytes.
inline bool plaintoken(const Token* t) {
  return (t->type & (kTokDouble | kTokString | kTokUnits)) == 0;
}

// True for a token whose text can end a sentence: a lone ".", "!" or "?".
inline bool issentencemark(const Token* t) {
  return (t->marks & kMarkSentence) != 0;
}

// The token pool (format/tokens.cpp). Chunks are aligned to their size, so a token's chunk
// is its address with the low bits cleared. A token holds at most a line, so one always fits.
constexpr size_t kPoolChunkBytes = 32768;

// The record at the start of a chunk; the tokens follow it.
struct TokenChunk {
  FormatEnv* owner;  // none once the environment has ended
  TokenChunk* prev;  // the next newer chunk of the environment
  TokenChunk* next;  // the next older one
  int32_t live;      // tokens cut from the chunk and not yet released
};

// Tokens start on these boundaries in their chunk.
constexpr size_t kTokenAlign = 8;
constexpr size_t kChunkHead = (sizeof(TokenChunk) + kTokenAlign - 1) & ~(kTokenAlign - 1);
static_assert(kChunkHead + sizeof(Token) + kLineSize + kTokenAlign <= kPoolChunkBytes,
              "a chunk holds a token of a whole line");

inline TokenChunk* chunkof(const Token* t) {
  return reinterpret_cast<TokenChunk*>(reinterpret_cast<uintptr_t>(t) & ~(kPoolChunkBytes - 1));
}

// The pool's slow path, when the newest chunk has no room for `need` bytes: a paragraph grown
// far too long for its lines to wait has its oldest lines set (keepbacklog), and a new chunk is
// taken if there is still no room. Returns where the bytes start.
char* poolroom(Run& r, FormatEnv* env, size_t need);

// Sets the oldest complete lines of a paragraph whose pending text has grown far longer than
// any line can be; run when the pool needs a chunk beyond `backlogat`.
void keepbacklog(Run& r, FormatEnv* env);

// A short text is copied in one move of kShortText bytes, which the place it comes from and
// the place it goes to both have room for, whatever its length: a token's text has room for
// as many, and so has the line buffer the tokenizer reads, except at its very end.
constexpr size_t kShortText = 16;
inline void copyshort(char* to, const char* toend, const char* from, const char* fromend,
                      size_t len) {
  constexpr auto kMove = static_cast<ptrdiff_t>(kShortText);
  if (len <= kShortText && fromend - from >= kMove && toend - to >= kMove) {
    std::memcpy(to, from, kShortText);
  } else {
    copybytes(to, from, len);
  }
}

// Bytes a token of a text of len bytes takes in its chunk.
inline size_t tokenbytes(size_t len) {
  size_t size = sizeof(Token) + std::max(len + 1, kShortText);
  return (size + kTokenAlign - 1) & ~(kTokenAlign - 1);
}

// A token mark beside those of core/run.h: a token without attribute that is no .si string,
// whose bytes are set as they are; a bare token, or a word with narrow units (-u), whose
// columns are fewer than its bytes.
constexpr uint8_t kMarkFlat = 0x4;

// A token of the given bytes (at most a line) with prespace 0, from the environment's pool; the
// caller appends it. Its text follows the record. `textend` is the end of the buffer the text
// lies in, when it is known to have room for a short text's one move. Always inline: the
// tokenizer makes most tokens in its own loops.
[[gnu::always_inline]] inline Token* maketoken(Run& r, FormatEnv* env, const char* text, size_t len,
                                               uint32_t type, uint32_t attr,
                                               const char* textend = nullptr) {
  size_t need = tokenbytes(len);
  char* at = env->pooltop;
  if (static_cast<size_t>(env->poolend - at) < need) at = poolroom(r, env, need);
  env->pooltop = at + need;
  Token* t = reinterpret_cast<Token*>(at);
  chunkof(t)->live++;
  countmem(r, sizeof(Token) + len + 1);
  char* own = reinterpret_cast<char*>(t + 1);
  copyshort(own, own + kShortText, text, textend != nullptr ? textend : text, len);
  own[len] = '\0';
  t->text = own;
  t->type = type;
  t->attr = attr;
  t->prespace = 0;
  t->len = static_cast<int32_t>(len);
  t->cls = textclass(own, t->len, type);
  bool mark = len == 1 && (own[0] == '.' || own[0] == '!' || own[0] == '?');
  bool flat = attr == 0 && (type & kTokString) == 0;
  bool bare = flat && (type & kTokUnits) == 0;
  t->marks = static_cast<uint8_t>((mark ? kMarkSentence : 0) | (bare ? kMarkBare : 0) |
                                  (flat ? kMarkFlat : 0));
  t->spreads = false;
  t->pieces = 1;
  return t;
}

// A run: bare double-byte characters of break class 0, each glued to the one before it
// (prespace -1), kept as one token of several characters (`pieces`) when no debug trace is
// asked for, which shows every character as a token. Such characters take two columns each
// and may break between any two of them, so a run is measured and set as they would be one by
// one, and the line filler cuts it where a line ends. Each character is counted as the token
// it stands for.
constexpr int32_t kRunBytes = 128;  // the longest text of a run

inline bool isrun(const Token* t) {
  return t->pieces > 1;
}

// The text of a token's last character, as a sentence exception sees the word before a full
// stop: a run's last character, or the token's whole text.
inline const char* lasttext(const Token* t) {
  return isrun(t) ? t->text + t->len - 2 : t->text;
}

// A chunk whose last token has gone (format/tokens.cpp).
void emptied(Run& r, TokenChunk* c);

// Gives a token's place back to its pool, and its own text, if it has one, to getmem. The
// caller uncounts its pieces (freetoken does both).
inline void releasetoken(Run& r, Token* t) {
  if (t->text != reinterpret_cast<char*>(t + 1)) freemem(r, t->text);
  TokenChunk* c = chunkof(t);
  if (--c->live == 0) emptied(r, c);
}

// Appends a token to the pending list.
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
