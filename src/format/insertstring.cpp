// The .si command: its argument becomes one pending token that is never broken across lines
// and never gets spaces added inside, spaces and attribute escapes included.
#include <cstring>

#include "format/filler.h"
#include "format/format.h"
#include "text/bytes.h"

namespace wem {

void insertstring(Run& r, FormatEnv* env, const char* arg) {
  // The argument lies in the line buffer, which is reused below: copy it first, leaving room
  // for the newline and never splitting a double-byte character.
  char text[kLineSize];
  size_t n = fitchars(arg, std::strlen(arg), kLineRoom - 1, Whole::Pairs);
  std::memcpy(text, arg, n);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n')) n--;
  const char* start = text;
  if (n >= 2 && text[0] == '"' && text[n - 1] == '"') {
    start++;
    n -= 2;
  }
  Token* t = maketoken(r, env, start, n, kTokString, env->attr);

  std::memcpy(env->line, start, n);
  env->line[n] = '\n';
  env->line[n + 1] = '\0';
  if (preline(r, env)) {
    freetoken(r, t);
    return;
  }
  if (env->head == nullptr) {
    t->type = kTokString | kTokNewLine;
    t->prespace = 0;
  } else {
    t->prespace = (env->tail->type & kTokDouble) ? 0 : 1;
  }
  t->attr = env->attr;
  addtoken(r, t, env);
}

}  // namespace wem
