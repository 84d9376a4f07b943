// Line filling: takes the pending tokens of an environment and sets one output line at a time,
// choosing the break by break class, spacing sentences, and justifying by widening gaps
// alternately from the right and from the left. Finished lines go to page assembly.
#include "format/filler.h"

#include <cstdint>
#include <cstring>

#include "driver/driver.h"
#include "format/format.h"

namespace wem {
namespace {

// Columns of one token as the line filler counts them.
int64_t tokenwidth(const Token* t) {
  if (t->type & kTokString) return textwidth(t->text, t->attr);
  int64_t len = t->len;
  if (t->attr & kAttrNarrow) return (t->type & kTokDouble) ? len / 2 : len;
  return (t->attr & kAttrWide) ? 2 * len : len;
}

// Where the line breaks: the last token it holds, the width set up to it, and the width of
// the input as written up to where measuring stopped.
struct Measure {
  Token* last;
  int64_t setwidth;
  int64_t written;
};

// Walks from the head until a token does not fit. Sentence ends get two spaces in fill mode.
// A break is allowed after a token unless it opens a bracket or the next token closes one,
// is punctuation, or is narrow text glued to it.
Measure measure(Run& r, FormatEnv* env, int64_t room) {
  Token* head = env->head;
  Measure m{head, 0, 0};
  int64_t set = 0;
  int64_t written = 0;
  bool sentence = false;
  const Token* prev = head;  // the head stands in for the token before it
  int cls = breakclass(head);
  for (Token* t = head; t != nullptr; prev = t, t = t->next) {
    int64_t w = tokenwidth(t);
    set += w;
    written += w;
    if (t->prespace > 0) {
      if (t == head || (t->attr & kAttrRules) || (env->mode & kModeFi) == 0) {
        set += t->prespace;
      } else if (sentence) {
        set += 2;
        t->prespace = 2;
      } else {
        set += 1;
      }
      written += t->prespace;
    }
    sentence = issentencemark(t) && !inexceptions(r, prev->text, t->text);
    if (set > room || (env->jdir == 0 && written > room)) break;
    int nextcls = t->next != nullptr ? breakclass(t->next) : 0;
    if (t->next == nullptr || (cls >= 0 && nextcls <= 0)) {
      m.last = t;
      m.setwidth = set;
    }
    cls = nextcls;  // still right: a sentence end only raises a positive prespace to 2
  }
  m.written = written;
  return m;
}

// Justified lines lose the extra spaces of the input, except after a sentence end.
void collapse(Run& r, Token* head, Token* last) {
  if (last == head) return;
  bool sentence = false;
  // The head is the token before the first one walked, as when the line was measured, so a
  // sentence mark right after the head is judged the same way both times.
  const Token* prev = head;
  for (Token* t = head->next;; prev = t, t = t->next) {
    if (t->prespace > 1 && !sentence) t->prespace = 1;
    sentence = issentencemark(t) && !inexceptions(r, prev->text, t->text);
    if (t == last) break;
  }
}

// Passes over the gaps until the extra columns are placed or a pass places none; the
// direction alternates after every pass that placed something.
void spread(Run& r, FormatEnv* env, Token* last, int64_t extra) {
  collapse(r, env->head, last);
  while (extra > 0) {
    int64_t left = justify(r, env, env->head, env->head->next, last, extra);
    if (r.settings.debug) {
      diagf(r, "justify(%lld)->%lld\n", static_cast<long long>(extra),
            static_cast<long long>(left));
    }
    if (left == extra) break;
    extra = left;
    env->jdir = -env->jdir;
  }
}

// Writes the indent and the tokens from the head to `last` into `out`, releasing them.
int setline(Run& r, FormatEnv* env, int32_t indent, Token* last) {
  int pos = outspaces(env, 0, indent, 0);
  Token* stop = last->next;
  for (Token* t = env->head; t != stop;) {
    Token* next = t->next;
    pos = putspace(r, env, pos, t->attr, t->prespace);
    if (plaintoken(t)) {
      pos = outplain(env, pos, t->text, t->len, closereserve(env));
    } else if (t->type & kTokDouble) {
      pos = outpairs(env, pos, t->text, t->len, closereserve(env));
    } else {
      pos = outtext(env, pos, t->text, false, closereserve(env));
    }
    freetoken(r, t);
    t = next;
    env->head = t;
  }
  if (env->head == nullptr) env->tail = nullptr;
  return pos;
}

// The pad mode fills every line to the full line length.
int pad(FormatEnv* env, int pos) {
  if ((env->mode & kModePad) == 0) return pos;
  env->out[pos] = '\0';
  int64_t missing = static_cast<int64_t>(env->ll) - textwidth(env->out, 0);
  return outspaces(env, pos, missing, closereserve(env));
}

int32_t clamp32(int64_t v) {
  if (v < INT32_MIN) return INT32_MIN;
  if (v > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// An output step with nothing pending: one empty line.
void emptyline(Run& r, FormatEnv* env) {
  int pos = 0;
  if (env->mode & kModePad) {
    pos = putspace(r, env, pos, env->attr, 0);
    pos = outspaces(env, pos, env->ll, closereserve(env));
    pos = putspace(r, env, pos, 0, 0);
  }
  env->out[pos] = '\0';
  putbuf(r, env);
  env->ti = -1;
}

}  // namespace

int wrap(Run& r, FormatEnv* env) {
  startline(env);
  if (env->head == nullptr) {
    emptyline(r, env);
    return 0;
  }
  int32_t indent = env->in;
  if (env->ti >= 0) {
    indent = env->ti;
    env->ti = -1;
  }
  int64_t room = static_cast<int64_t>(env->ll) - indent;
  Token* head = env->head;
  // A line begins with space only when its first token began an indented input line.
  if ((head->type & kTokNewLine) == 0) head->prespace = -1;

  Measure m = measure(r, env, room);
  if (env->jdir != 0 && m.written > room && m.last != head) {
    spread(r, env, m.last, room - m.setwidth);
  } else if (env->jdir != 0 && m.last == head) {
    // An overlong word at the start of an indented line loses its leading spaces first.
    int64_t w = textwidth(head->text, 0);
    if (w + head->prespace > room) head->prespace = clamp32(room - w);
  }

  int pos = setline(r, env, indent, m.last);
  pos = pad(env, pos);
  pos = putspace(r, env, pos, 0, 0);
  env->out[pos] = '\0';
  if (r.settings.debug) {
    diagf(r, "wrap: ");
    dumpline(r, r.io.diag, env->out);
  }
  putbuf(r, env);
  return 0;
}

void wrapall(Run& r, FormatEnv* env) {
  while (env->head != nullptr) wrap(r, env);
}

}  // namespace wem
