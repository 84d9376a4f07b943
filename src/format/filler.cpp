// Line filling: takes the pending tokens of an environment and sets one output line at a time,
// choosing the break by break class, spacing sentences, and justifying by widening gaps
// alternately from the right and from the left. Finished lines go to page assembly.
#include "format/filler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/core.h"
#include "format/format.h"

namespace wem {
namespace {

// Columns of one token as the line filler counts them; `units` as for textwidth.
int64_t tokenwidth(const Token* t, const UserArea* units) {
  if (t->marks & kMarkBare) return t->len;
  if (t->type & (kTokString | kTokUnits)) return textwidth(t->text, t->attr, units);
  int64_t len = t->len;
  if (t->attr & kAttrNarrow) return (t->type & kTokDouble) ? len / 2 : len;
  return (t->attr & kAttrWide) ? 2 * len : len;
}

// Where the line breaks: the last token it holds and, for a run, how many of its characters
// (`pieces`); the width set up to there; the width of the input as written up to where
// measuring stopped; and whether it stopped at a token that does not fit (rather than at the
// end of the pending text), and whether what stopped it was the line buffer: with -u the
// narrow units of a word take more bytes than columns, so a line may run out of bytes before
// it runs out of columns (`bytesfull`). `plain` tells that every token measured is flat (a word or
// a double-byte character without attribute, set as its bytes are), and `bare` that their bytes are
// their columns too; the line then takes as many bytes as `lastwritten`, the written width up to
// its end, plus what justification adds (and, when not bare, the bytes of the narrow units beyond
// their columns).
struct Measure {
  Token* last;
  int32_t pieces;
  int64_t setwidth;
  int64_t written;
  int64_t lastwritten;
  bool stopped;
  bool bytesfull;
  bool plain;
  bool bare;
};

// A run that does not fit: the characters that do, one by one as its own tokens would; the
// place after the last of them is a break candidate. Returns the written width up to and with
// the first character that does not fit, where measuring stops.
int64_t cutrun(Measure& m, Token* t, int64_t set, int64_t written, int64_t room,
               int64_t writtenroom) {
  int64_t setbefore = set - 2 * int64_t{t->pieces};
  int64_t writtenbefore = written - 2 * int64_t{t->pieces};
  int64_t fit = std::min(room - setbefore, writtenroom - writtenbefore) / 2;
  fit = std::clamp<int64_t>(fit, 0, t->pieces - 1);
  if (fit > 0) {
    m.last = t;
    m.pieces = static_cast<int32_t>(fit);
    m.setwidth = setbefore + 2 * fit;
    m.lastwritten = writtenbefore + 2 * fit;
  }
  return writtenbefore + 2 * (fit + 1);
}

// The bytes of a word with narrow units (-u) beyond its columns, `width`; none for any other
// token.
int64_t unitextra(const Token* t, int64_t width) {
  return (t->type & kTokUnits) ? t->len - width : 0;
}

// Walks from the head until a token does not fit: in `room` columns, or, once words with narrow
// units take more bytes than columns, in the `bytes` of the line buffer left after the indent,
// counting a justified line at its full width. Sentence ends get two spaces in fill mode.
// A break is allowed after a token unless it opens a bracket or the next token closes one,
// is punctuation, or is narrow text glued to it. Nothing after the token that does not fit is
// looked at, so a line that stops there is the same whatever text follows.
Measure measure(Run& r, FormatEnv* env, int64_t room, int64_t bytes) {
  Token* head = env->head;
  bool fill = (env->mode & kModeFi) != 0;
  // Only an unjustified line is bounded by its width as written as well.
  int64_t writtenroom = env->jdir == 0 ? room : INT64_MAX;
  // The head's spacing, the leading spaces of an indented line, is set as written.
  const UserArea* units = unitsof(r);
  int64_t headwidth = tokenwidth(head, units);
  int64_t set = headwidth + std::max(head->prespace, 0);
  int64_t written = set;
  int64_t extra = unitextra(head, headwidth);
  Measure m{head, 1, 0, 0, written, false, false, false, false};
  uint8_t bare = head->marks;  // keeps kMarkBare and kMarkFlat while every token met has them
  // The head stands in for the token before it.
  bool sentence = issentencemark(head) && !inexceptions(r, head->text, head->text);
  int cls = breakclass(head);
  for (Token* t = head;;) {
    if (set > room || written > writtenroom) {
      if (isrun(t)) written = cutrun(m, t, set, written, room, writtenroom);
      m.stopped = true;
      break;
    }
    if (extra > 0 && (env->jdir != 0 ? room : written) + extra > bytes) {
      m.stopped = m.bytesfull = true;
      break;
    }
    if (isrun(t)) {  // a break is allowed before its last character
      m.last = t;
      m.pieces = t->pieces - 1;
      m.setwidth = set - 2;
      m.lastwritten = written - 2;
    }
    Token* next = t->next;
    int nextcls = next != nullptr ? breakclass(next) : kClassOrdinary;
    if (next == nullptr || (cls >= kClassOrdinary && nextcls <= kClassOrdinary)) {
      m.last = t;
      m.pieces = t->pieces;
      m.setwidth = set;
      m.lastwritten = written;
    }
    if (next == nullptr) break;
    cls = nextcls;  // still right: a sentence end only raises a positive prespace to 2
    const Token* prev = t;
    t = next;
    uint8_t marks = t->marks;
    bare &= marks;
    int64_t w = tokenwidth(t, units);
    set += w;
    written += w;
    // The width of a word with narrow units is measured again here rather than taken from w:
    // the loop of plain words then compiles to fewer instructions.
    extra += unitextra(t, (t->type & kTokUnits) ? tokenwidth(t, units) : 0);
    int32_t space = t->prespace;
    if (space > 0) {
      if (!fill || ((marks & kMarkBare) == 0 && (t->attr & kAttrRules) != 0)) {
        set += space;
      } else if (sentence) {
        set += 2;
        t->prespace = space = 2;
      } else {
        set += 1;
      }
      written += space;
    }
    sentence = (marks & kMarkSentence) != 0 && !inexceptions(r, lasttext(prev), t->text);
  }
  m.written = written;
  m.plain = (bare & kMarkFlat) != 0;
  m.bare = (bare & kMarkBare) != 0;
  return m;
}

// Justified lines lose the extra spaces of the input, except after a sentence end. With
// `mark`, each gap is also marked with whether it widens.
int64_t collapse(Run& r, Token* head, Token* last, bool mark) {
  bool sentence = false;
  int64_t widening = 0;
  if (last == head) return 0;  // the first characters of a run, glued to each other
  // The head is the token before the first one walked, as when the line was measured, so a
  // sentence mark right after the head is judged the same way both times.
  const Token* prev = head;
  for (Token* t = head->next;; prev = t, t = t->next) {
    if (t->prespace > 1 && !sentence) t->prespace = 1;
    if (mark) {
      t->spreads = widens(prev, t, false);
      widening += t->spreads;
    }
    sentence = issentencemark(t) && !inexceptions(r, lasttext(prev), t->text);
    if (t == last) break;
  }
  return widening;
}

// Passes over the gaps until the extra columns are placed or a pass places none; the
// direction alternates after every pass that placed something. Raw mode and the debug trace,
// which shows every pass, take this way.
void spread(Run& r, FormatEnv* env, Token* last, int64_t extra) {
  collapse(r, env->head, last, false);
  while (extra > 0) {
    Token* first = last == env->head ? nullptr : env->head->next;  // no gap in a lone run
    int64_t left = justify(r, env, env->head, first, last, extra);
    if (r.settings.debug) {
      diagf(r, "justify(%lld)->%lld\n", static_cast<long long>(extra),
            static_cast<long long>(left));
    }
    if (left == extra) break;
    extra = left;
    env->jdir = -env->jdir;
  }
}

// What the passes of `spread` come to, found in one walk: outside raw mode a gap that widens
// once widens at every pass, so each of the n widening gaps gets extra / n spaces, and the
// remainder goes one each to the first gaps in the direction of the last pass. The direction
// changes as often as the passes would change it. Gaps from..to-1, counted from the left among
// the widening ones, get the one more.
struct Stretch {
  int64_t each = 0;
  int64_t from = 0;
  int64_t to = 0;
};

Stretch stretch(Run& r, FormatEnv* env, Token* last, int64_t extra) {
  int64_t n = collapse(r, env->head, last, true);
  Stretch s;
  if (n == 0 || extra <= 0) return s;
  int64_t passes = extra / n;
  int64_t rest = extra % n;
  // More spaces than a line holds are cut where the line fills up, whatever their number.
  s.each = std::min(passes, int64_t{kLineSize});
  bool flip = passes % 2 != 0;  // one change of direction per full pass
  bool lefttoright = flip ? env->jdir < 0 : env->jdir > 0;
  if (rest > 0) {
    s.from = lefttoright ? 0 : n - rest;
    s.to = lefttoright ? rest : n;
    flip = !flip;
  }
  if (flip) env->jdir = -env->jdir;
  return s;
}

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// `count` spaces at out[pos], a line buffer with room for them; up to eight go in one store,
// which writes eight whatever the count.
int blanks(char* out, int pos, int32_t count) {
  if (count <= 8 && pos + 8 <= kLineSize) {
    std::memcpy(out + pos, "        ", 8);
  } else {
    std::memset(out + pos, ' ', static_cast<size_t>(count));
  }
  return pos + count;
}

// The bytes of a token that go into a line holding `pieces` of its characters: all of them,
// or those of the first characters of a run (with, in raw mode, the full-width space that
// justification may have put in front of the first).
int32_t setbytes(const Token* t, int32_t pieces) {
  return t->len - 2 * (t->pieces - pieces);
}

// What is left of a run whose first characters have been set: the others, moved to where the
// run's text began, become the first pending token, glued as they were.
void cutfront(Run& r, Token* t, int32_t pieces) {
  int32_t cut = setbytes(t, pieces);
  char* own = reinterpret_cast<char*>(t + 1);
  std::memmove(own, t->text + cut, static_cast<size_t>(t->len - cut) + 1);
  if (t->text != own) freemem(r, t->text);
  t->text = own;
  t->len -= cut;
  t->pieces = static_cast<uint16_t>(t->pieces - pieces);
  t->type = kTokDouble;
  t->prespace = -1;
  t->spreads = false;
}

// Writes the indent and the tokens from the head to `last` (`pieces` of its characters) into
// `out`, releasing them. A line of plain tokens known to fit (`direct`) is copied without the
// attribute and room checks of the general way, which it would pass anyway.
template <bool direct>
int setline(Run& r, FormatEnv* env, int32_t indent, Token* last, int32_t pieces, const Stretch& s) {
  int pos = outspaces(env, 0, indent, 0);
  char* out = env->out;
  int64_t gap = 0;  // widening gaps passed
  auto put = [&](Token* t, int32_t n) {
    // Worked out without branches: gaps of every width come in any order.
    int32_t spreads = t->spreads ? 1 : 0;
    int32_t space = t->prespace + spreads * (static_cast<int32_t>(s.each) +
                                             (gap >= s.from && gap < s.to ? 1 : 0));
    gap += spreads;
    if constexpr (direct) {
      pos = blanks(out, pos, std::max(space, 0));
      copyshort(out + pos, out + kLineSize, t->text, t->text + kShortText, static_cast<size_t>(n));
      pos += n;
    } else {
      pos = putgap(r, env, pos, t->attr, space);
      if (plaintoken(t)) {
        pos = outplain(env, pos, t->text, n, closereserve(env));
      } else if (t->type & kTokDouble) {
        pos = outpairs(env, pos, t->text, n, closereserve(env));
      } else {
        pos = outtext(env, pos, t->text, false, closereserve(env));
      }
    }
  };
  int32_t released = 0;  // characters set, each counted as a token
  for (Token* t = env->head; t != last;) {
    Token* next = t->next;
    put(t, t->len);
    released += t->pieces;
    releasetoken(r, t);
    t = next;
  }
  put(last, setbytes(last, pieces));
  released += pieces;
  if (pieces < last->pieces) {  // the rest of a run waits for the next line
    cutfront(r, last, pieces);
    env->head = last;
  } else {
    env->head = last->next;
    if (env->head == nullptr) env->tail = nullptr;
    releasetoken(r, last);
  }
  r.mem.blocks = wrapsub(r.mem.blocks, released);  // as freetoken would, one by one
  return pos;
}

// The pad mode fills every line to the full line length.
int pad(Run& r, FormatEnv* env, int pos) {
  if ((env->mode & kModePad) == 0) return pos;
  env->out[pos] = '\0';
  int64_t missing = static_cast<int64_t>(env->ll) - textwidth(env->out, 0, unitsof(r));
  return outspaces(env, pos, missing, closereserve(env));
}

// An output step with nothing pending: one empty line.
void emptyline(Run& r, FormatEnv* env) {
  startline(env);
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

// The bytes of the words with narrow units (-u) from `head` to `last` beyond their columns.
int64_t unitbytes(const Token* head, const Token* last, const UserArea* units) {
  int64_t more = 0;
  for (const Token* t = head;; t = t->next) {
    if (t->type & kTokUnits) more += unitextra(t, tokenwidth(t, units));
    if (t == last) return more;
  }
}

// Sets the first pending line. With `complete`, only a line that ends before a token that does
// not fit, which no text still to come can change; returns whether a line was set.
bool setfirst(Run& r, FormatEnv* env, bool complete) {
  Token* head = env->head;
  int32_t indent = env->ti >= 0 ? env->ti : env->in;
  int64_t room = static_cast<int64_t>(env->ll) - indent;
  // A line begins with space only when its first token began an indented input line.
  if ((head->type & kTokNewLine) == 0) head->prespace = -1;

  Measure m = measure(r, env, room, int64_t{kLineRoom} - std::max(indent, 0));
  if (complete && !m.stopped) return false;
  env->ti = -1;
  startline(env);
  Stretch s;
  bool raw = (env->mode & kModeRaw) != 0;
  bool single = m.last == head && m.pieces == 1;  // the line is the first character or token
  int64_t extra = 0;
  if (env->jdir != 0 && (m.written > room || m.bytesfull) && !single) {
    extra = room - m.setwidth;
    if (raw || r.settings.debug) {
      spread(r, env, m.last, extra);
    } else {
      s = stretch(r, env, m.last, extra);
    }
  } else if (env->jdir != 0 && single) {
    // An overlong word at the start of an indented line loses its leading spaces first.
    int64_t w = isrun(head) ? 2 : textwidth(head->text, 0, unitsof(r));
    if (w + head->prespace > room) head->prespace = clamp32(room - w);
  }

  int64_t bytes = m.lastwritten;
  if (m.plain && !m.bare) bytes += unitbytes(head, m.last, unitsof(r));
  bool direct =
      m.plain && !raw && indent >= 0 && int64_t{indent} + bytes + extra <= int64_t{kLineRoom};
  int pos = direct ? setline<true>(r, env, indent, m.last, m.pieces, s)
                   : setline<false>(r, env, indent, m.last, m.pieces, s);
  pos = pad(r, env, pos);
  if (!direct) pos = putspace(r, env, pos, 0, 0);  // a direct line has no attribute to close
  env->out[pos] = '\0';
  if (r.settings.debug) {
    diagf(r, "wrap: ");
    dumpline(r, r.io.diag, env->out);
  }
  if (direct) {
    putbare(r, env);  // bare tokens, and no escape to close
  } else {
    putbuf(r, env);
  }
  return true;
}

// The pending text of a paragraph that never breaks is set early once the pool holds more than
// this many full lines of one-column tokens (at least 72 columns to the line, at most the 1,024
// an output line holds); then the oldest complete lines are set until half of that is left.
// About 1 MB at the default line length: 1,800 lines of English, 600 of Japanese. A line set
// early is set exactly as the break would have set it, unless the document changes the line
// length, indent, mode or exception list before that break without breaking, or looks at the
// page from a hook meanwhile.
constexpr int64_t kBacklogLines = 300;
constexpr int64_t kBacklogTokenBytes = 48;  // the pool's share of a short token

int32_t backlogchunks(const FormatEnv* env) {
  int64_t columns = std::clamp<int64_t>(env->ll, 72, kLineRoom);
  int64_t bytes = kBacklogLines * columns * kBacklogTokenBytes;
  return static_cast<int32_t>((bytes + kPoolChunkBytes - 1) / kPoolChunkBytes);
}

}  // namespace

void wrap(Run& r, FormatEnv* env) {
  if (env->head == nullptr) {
    emptyline(r, env);
  } else {
    setfirst(r, env, false);
  }
}

void wrapall(Run& r, FormatEnv* env) {
  while (env->head != nullptr) wrap(r, env);
}

// A paragraph whose first line cannot be completed from the pending text (a line length far
// beyond the text) waits until the pool has doubled, so that the lines measured in vain cost
// no more than the text itself.
void keepbacklog(Run& r, FormatEnv* env) {
  int32_t most = backlogchunks(env);
  env->backlogat = INT32_MAX;  // hooks run while lines are set must not come back here
  bool stuck = false;
  if (env->poolchunks >= most) {
    while (env->poolchunks > most / 2 && env->head != nullptr) {
      if (!setfirst(r, env, true)) {
        stuck = true;
        break;
      }
    }
  }
  env->backlogat = stuck ? 2 * env->poolchunks : most;
}

}  // namespace wem
