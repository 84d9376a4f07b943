// Token records and the token pool they come from. An environment cuts its tokens one after the
// other from chunks of its own, so that the tokens of a paragraph lie side by side and cost no
// heap call; each token is still counted (and traced) as a block of its own. A chunk counts its
// live tokens: when the last one is released, the newest chunk starts again from its beginning
// and an older one goes back to the heap. Tokens can be released in any order, so hook macros
// that set text in the middle of a line need no care.
#include <cstring>

#include "core/core.h"
#include "format/filler.h"
#include "format/format.h"

namespace wem {
namespace {

char* chunkstart(TokenChunk* c) {
  return reinterpret_cast<char*>(c) + kChunkHead;
}

void unlink(FormatEnv* env, TokenChunk* c) {
  if (c->prev) c->prev->next = c->next;
  if (c->next) c->next->prev = c->prev;
  env->poolchunks--;
}

// Makes a new chunk the newest of the environment and returns where its room starts. An old
// newest chunk that holds nothing goes, as nothing in it would ever release it.
char* newchunk(Run& r, FormatEnv* env) {
  TokenChunk* old = env->pool;
  if (old != nullptr && old->live == 0) {
    unlink(env, old);
    freechunk(r, old);
    old = nullptr;
  }
  auto* c = static_cast<TokenChunk*>(getchunk(r, kPoolChunkBytes));
  c->owner = env;
  c->live = 0;
  c->prev = nullptr;
  c->next = old;
  if (old != nullptr) old->prev = c;
  env->pool = c;
  env->pooltop = chunkstart(c);
  env->poolend = reinterpret_cast<char*>(c) + kPoolChunkBytes;
  env->poolchunks++;
  return env->pooltop;
}

}  // namespace

// Lines set early release tokens, and a hook run meanwhile may have taken and given back room,
// so the room is looked at again before a chunk is added.
char* poolroom(Run& r, FormatEnv* env, size_t need) {
  if (env->poolchunks >= env->backlogat) {
    keepbacklog(r, env);
    if (static_cast<size_t>(env->poolend - env->pooltop) >= need) return env->pooltop;
  }
  return newchunk(r, env);
}

void emptied(Run& r, TokenChunk* c) {
  FormatEnv* env = c->owner;
  if (env != nullptr && env->pool == c) {
    env->pooltop = chunkstart(c);
    return;
  }
  if (env != nullptr) unlink(env, c);
  freechunk(r, c);
}

void releasepool(Run& r, FormatEnv* env) {
  for (TokenChunk* c = env->pool; c != nullptr;) {
    TokenChunk* next = c->next;
    if (c->live == 0) {
      freechunk(r, c);
    } else {
      c->owner = nullptr;  // released with its last token
      c->prev = c->next = nullptr;
    }
    c = next;
  }
  env->pool = nullptr;
  env->pooltop = env->poolend = nullptr;
  env->poolchunks = 0;
}

void settext(Run& r, Token* token, char* text) {
  if (token->text != reinterpret_cast<char*>(token + 1)) freemem(r, token->text);
  token->text = text;
  token->len = static_cast<int32_t>(std::strlen(text));
  token->cls = textclass(text, token->len, token->type);
}

void freetoken(Run& r, Token* token) {
  r.mem.blocks = wrapsub(r.mem.blocks, token->pieces);
  releasetoken(r, token);
}

}  // namespace wem
