// Justification: spreads the columns a line lacks over its gaps, one space per gap and pass,
// from the right end or from the left end depending on the environment's justify direction;
// and the sentence exception list that keeps abbreviations from ending a sentence.
#include <cstring>

#include "core/core.h"
#include "format/filler.h"
#include "format/format.h"

namespace wem {
namespace {

// Reverses the links of the tokens from `first` to `last`; the token after `last` stays the
// end. Returns the new first token (`last`). Applied twice, the list is as before.
Token* reverse(Token* first, Token* last) {
  Token* after = last->next;
  Token* done = after;
  for (Token* t = first; t != after;) {
    Token* next = t->next;
    t->next = done;
    done = t;
    t = next;
  }
  return last;
}

}  // namespace

// Right to left, the gaps are visited from `last` back to `token`. The links of that stretch
// are turned round for the walk and put back after it, so a long line needs no deep call
// chain and no extra memory.
int64_t justify(Run& r, FormatEnv* env, Token* prev, Token* token, Token* last, int64_t extra) {
  if (extra <= 0 || token == nullptr) return extra;
  if (env->jdir > 0) {
    for (Token* t = token; t != nullptr && extra > 0; prev = t, t = t->next) {
      if (t->prespace >= 0) extra = widen(r, env, prev, t, extra);
      if (t == last) break;
    }
    return extra;
  }
  Token* end = token;
  while (end != last && end->next != nullptr) end = end->next;
  Token* back = reverse(token, end);
  for (Token* t = back; extra > 0; t = t->next) {
    Token* before = t == token ? prev : t->next;  // reversed: next is the token before
    if (t->prespace >= 0) extra = widen(r, env, before, t, extra);
    if (t == token) break;
  }
  reverse(back, token);
  return extra;
}

// One more space before the token after a sentence end, after several written spaces, after
// a word, or after Japanese punctuation; never after an abbreviation's full stop.
bool widens(const Token* prev, const Token* token, bool raw) {
  int32_t space = token->prespace;
  return space >= 2 || (space == 1 && !issentencemark(prev)) ||
         (space == 0 && (prev->type & kTokDouble) && breakclass(prev) == kClassPunctuation && !raw);
}

int64_t widen(Run& r, FormatEnv* env, Token* prev, Token* token, int64_t extra) {
  bool raw = (env->mode & kModeRaw) != 0;
  int32_t& space = token->prespace;
  if (widens(prev, token, raw)) {
    space++;
    extra--;
  }
  if (raw && (token->type & kTokDouble) && space == 0) {
    if (extra >= 3) {
      space = 1;
      extra -= 3;  // intended: one space uses up three columns here
    } else if (extra == 2) {
      size_t len = static_cast<size_t>(token->len);
      char* text = static_cast<char*>(getmem(r, len + 3));
      text[0] = '\x81';
      text[1] = '\x40';
      std::memcpy(text + 2, token->text, len + 1);
      settext(r, token, text);
      extra -= 2;
    }
  }
  return extra;
}

bool inexceptions(Run& r, const char* word, const char* punct) {
  const char* list = r.dispatch.exceptions;
  if (list == nullptr) return false;
  size_t wl = std::strlen(word);
  size_t pl = std::strlen(punct);
  char probe[2 * kLineSize + 4];
  if (wl + pl + 3 > sizeof probe) return false;  // longer than any list can be
  probe[0] = ' ';
  std::memcpy(probe + 1, word, wl);
  std::memcpy(probe + 1 + wl, punct, pl);
  probe[1 + wl + pl] = ' ';
  probe[2 + wl + pl] = '\0';
  return std::strstr(list, probe) != nullptr;
}

}  // namespace wem
