// The .si command: its argument becomes one pending token that is never broken across lines
// and never gets spaces added inside, spaces and attribute escapes included. The .lb command
// makes such a token of a list label padded to a width, and glues the text after it, so that
// labels and the text beside them keep their columns whatever the justification.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "format/filler.h"
#include "format/format.h"
#include "text/bytes.h"

namespace wem {

namespace {

// The argument without its trailing spaces and line feed, and without the double quotes around
// it, copied into text (kLineSize bytes): the argument lies in the line buffer, which is reused.
// The copy leaves room for a line feed and never splits a double-byte character.
std::string_view stringarg(char* text, const char* arg) {
  size_t n = fitchars(arg, std::strlen(arg), kLineRoom - 1, Whole::Pairs);
  std::memcpy(text, arg, n);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n')) n--;
  const char* start = text;
  if (n >= 2 && text[0] == '"' && text[n - 1] == '"') {
    start++;
    n -= 2;
  }
  return {start, n};
}

// Puts the string in as one pending token of the given type bits (besides kTokString).
void putstring(Run& r, FormatEnv* env, std::string_view text, uint32_t type) {
  const char* start = text.data();
  size_t n = text.size();
  Token* t = maketoken(r, env, start, n, kTokString | type, env->attr);

  std::memcpy(env->line, start, n);
  env->line[n] = '\n';
  env->line[n + 1] = '\0';
  if (preline(r, env)) {
    freetoken(r, t);
    return;
  }
  if (env->head == nullptr) {
    t->type |= kTokNewLine;
    t->prespace = 0;
  } else {
    t->prespace = (env->tail->type & kTokDouble) ? 0 : 1;
  }
  t->attr = env->attr;
  addtoken(r, t, env);
}

}  // namespace

void insertstring(Run& r, FormatEnv* env, const char* arg) {
  char text[kLineSize];
  putstring(r, env, stringarg(text, arg), 0);
}

void insertlabel(Run& r, FormatEnv* env, int32_t width, const char* arg) {
  char text[kLineSize];
  std::string_view label = arg != nullptr ? stringarg(text, arg) : std::string_view{};
  std::string padded(label);
  int64_t cols = textwidth(padded.c_str(), env->attr, unitsof(r));
  int64_t pad = cols < width ? width - cols : 1;
  pad = std::min<int64_t>(pad, kLineRoom - 1 - static_cast<int64_t>(padded.size()));
  if (pad > 0) padded.append(static_cast<size_t>(pad), ' ');
  putstring(r, env, padded, kTokLabel);
}

}  // namespace wem
