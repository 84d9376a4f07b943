// The argument vector of a macro call: entry 0 the whole argument text, entries 1 to 19 the
// blank-separated arguments, the last of which takes the rest of the line.
#include <cstring>

#include "core/core.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {

namespace {

constexpr int kLastArg = kArgCount - 1;

bool blankchar(char c) {
  return c == ' ' || c == '\t';
}

// Takes the character at p into the scratch at n: a Shift-JIS pair whole, a backslash and a
// space as one plain space. Returns where the text goes on. Inline: it is called for every byte.
[[gnu::always_inline]] inline const char* takechar(const char* p, char* scratch, size_t& n) {
  if (p[0] == '\\' && p[1] == ' ') {
    scratch[n++] = ' ';
    return p + 2;
  }
  if (pairlength(p) == 2) scratch[n++] = *p++;
  scratch[n++] = *p++;
  return p;
}

// The whole argument text up to its newline.
char* wholetext(Run& r, const char* text, char* scratch) {
  size_t n = 0;
  for (const char* p = text; *p && *p != '\n';) p = takechar(p, scratch, n);
  return savestrn(r, scratch, n);
}

}  // namespace

// One walk over the text builds each argument in a scratch as long as the text, which no
// argument can outgrow.
void splitargs(Run& r, char** vec, const char* text) {
  for (int i = 0; i < kArgCount; i++) vec[i] = nullptr;
  if (!text) {
    vec[0] = savestr(r, "");
    return;
  }
  char* scratch = static_cast<char*>(getmem(r, std::strlen(text) + 1));
  vec[0] = wholetext(r, text, scratch);
  int arg = 1;
  size_t n = 0;
  for (const char* p = text; *p;) {
    if (blankchar(*p) || *p == '\n') {
      if (arg < kLastArg) {
        vec[arg++] = savestrn(r, scratch, n);
        n = 0;
        for (p++; blankchar(*p); p++) {
        }
      } else {
        if (*p != '\n') scratch[n++] = ' ';
        p++;
      }
    } else {
      p = takechar(p, scratch, n);
    }
  }
  vec[arg] = savestrn(r, scratch, n);
  freemem(r, scratch);
  // An empty argument ends the list: trailing blanks or the newline leave no empty last one.
  for (int i = 1; i < kArgCount; i++) {
    if (vec[i] && vec[i][0] == '\0') {
      for (int j = i; j < kArgCount && vec[j]; j++) {
        freemem(r, vec[j]);
        vec[j] = nullptr;
      }
      break;
    }
  }
}

void freeargs(Run& r, char** vec) {
  if (!vec) return;
  for (int i = 0; i < kArgCount; i++) {
    if (vec[i]) freemem(r, vec[i]);
  }
  freemem(r, vec);
}

}  // namespace wem
