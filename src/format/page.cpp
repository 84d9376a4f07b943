// Page assembly: places every finished output line of an environment on a page. It counts the
// lines of the page, writes the header before the first body line and the footer after the last,
// skips the pages outside the page range, keeps the blank-line count `_sp` and runs the page hooks.
#include <array>
#include <cstdint>
#include <cstring>

#include "buffers/buffers.h"
#include "core/core.h"
#include "driver/door.h"
#include "format/format.h"
#include "lang/lang.h"
#include "output/output.h"
#include "output/pdf/pdf.h"
#include "text/bytes.h"

namespace wem {
namespace {

// True when the line holds nothing but spaces and attribute escapes up to its end or a newline.
bool allspace(const char* s) {
  while (*s && *s != '\n') {
    if (*s == '\v') {
      s += escapelength(s);
    } else if (*s == ' ') {
      s++;
    } else {
      return false;
    }
  }
  return true;
}

// Line positions the line in `out` takes: two for a tall line (one with upper-line cells), else
// one. A tall line really needs only 24/180 inch more than one line, so the surplus of tall lines
// is given back as one line whenever it exceeds a whole line at the document's `LPI`. Without
// `LPI` the line pitch is unknown and nothing is given back. A bare line holds no escape, so
// no upper-line cell.
int32_t positions(Run& r, FormatEnv* env, bool bare) {
  if (env->mode & (kModeTx | kModeRaw)) return 1;
  if (bare || !(lineattr(env->out) & kAttrUpper)) return 1;
  r.page.tallcount = wrapadd(r.page.tallcount, 1);
  int32_t lpi = getvar(r, "LPI");
  // The line given back comes off a page that has started: at the top of a page it would leave
  // the page without its header, so the surplus waits for the next tall line.
  if (lpi != 0 && env->cl > 0) {
    int64_t pitch = 180 / lpi;
    if ((pitch - 24) * static_cast<int64_t>(r.page.tallcount) > pitch) {
      env->cl = wrapsub(env->cl, 1);
      r.page.tallcount = 0;
    }
  }
  return 2;
}

// True when the current page of the environment is written: every page of a diversion, and the
// pages of the top-level environment inside the page range of the command line.
bool written(Run& r, FormatEnv* env) {
  if (env != r.envs.top) return true;
  return env->pn >= r.settings.firstpage && env->pn <= r.settings.lastpage;
}

// `_sp`, the count of blank lines just placed, of the current environment (none without one).
// Page assembly sets it at every line, so its variable is looked up once per environment.
Variable* blanks(Run& r) {
  FormatEnv* cur = r.envs.cur;
  if (cur == nullptr) return nullptr;
  if (cur->sp == nullptr) cur->sp = localvar(r, "_sp");
  return cur->sp;
}

void setblanks(Run& r, int32_t value) {
  if (Variable* sp = blanks(r)) sp->value = value;
}

int64_t lastbody(const FormatEnv* env) {
  return static_cast<int64_t>(env->pl) - kFrameLines;
}

void writeline(Run& r, FormatEnv* env, const char* text) {
  if (putline(r, env, text, r.io.out) < 0) fatal(r, "file write error.", 1);
}

// Writes `out` with a newline. A full buffer has no room for the newline, which then follows as
// a line of its own: the bytes that reach the stream are the same.
void writebody(Run& r, FormatEnv* env) {
  size_t len = strnlen(env->out, kLineRoom);
  env->out[len] = '\0';
  if (len < static_cast<size_t>(kLineRoom)) {
    env->out[len] = '\n';
    env->out[len + 1] = '\0';
    writeline(r, env, env->out);
  } else {
    writeline(r, env, env->out);
    writeline(r, env, "\n");
  }
}

// The work after a footer of the top-level environment: the PDF text object of the page is
// closed, and a captured page is handed to the "FF" hook, which still sees the page's `cl` and
// `pn`, and then released.
void pageend(Run& r, FormatEnv* env) {
  if (env != r.envs.top) return;
  if (r.pdf) pdfpageend(r, env->pn);
  endpdfpage(r, env);
  if (env->mode & kModeCapture) {
    {
      CaptureOff off(r);
      callhook(r, env, "FF", nullptr);
    }
    workrelease(r, r.io.pagebuf);
    r.io.pagebuf = Stream{};
  }
}

// Before a body line of n positions: ends the page when the line does not fit on it (a page
// that has not started has nothing to end), and starts a page when none is open.
void makeroom(Run& r, FormatEnv* env, int32_t n) {
  if (env->cl != 0 && static_cast<int64_t>(env->cl) + n > lastbody(env)) {
    if (written(r, env)) {
      writeline(r, env, "\n");
      pageedge(r, env, true);
      pageend(r, env);
    }
    env->cl = 0;
    env->pn = wrapadd(env->pn, 1);
    r.page.tallcount = 0;
  }
  if (env->cl == 0) {
    if (written(r, env)) pageedge(r, env, false);
    env->cl = kFrameLines;
    setblanks(r, 0);
  }
}

// The "it" hook runs at the chosen line of every page of the top-level environment; the join
// character is kept as it was across the hook.
void ithook(Run& r, FormatEnv* env) {
  std::array<char, 2> join = r.dispatch.joinchar;
  if (env == r.envs.top && r.vars.it > 0 && r.vars.it == env->cl) {
    callhook(r, env, "it", nullptr);
  }
  r.dispatch.joinchar = join;
}

// Lines of pages outside the page range are counted exactly as written ones, so page numbers,
// `_sp` and the hooks behave the same whichever pages are written.
void place(Run& r, FormatEnv* env, bool bare) {
  int32_t n = positions(r, env, bare);
  bool blank = allspace(env->out);
  bool paged = !(env->mode & kModeTx);
  if (paged) makeroom(r, env, n);
  bool shown = !paged || written(r, env);
  if (shown && r.settings.debug) {
    diagf(r, "putbuf");
    dumpline(r, r.io.diag, env->out);
  }
  if (Variable* sp = blanks(r)) sp->value = blank ? wrapadd(sp->value, 1) : 0;
  if (paged) env->cl = wrapadd(env->cl, n);
  if (shown) writebody(r, env);
  if (paged && env->cl == lastbody(env)) {
    if (shown) {
      pageedge(r, env, true);
      pageend(r, env);
    }
    env->pn = wrapadd(env->pn, 1);
    env->cl = 0;
    setblanks(r, 0);
  }
  ithook(r, env);
}

}  // namespace

void putbuf(Run& r, FormatEnv* env) {
  place(r, env, false);
}

void putbare(Run& r, FormatEnv* env) {
  place(r, env, true);
}

void fillpage(Run& r, FormatEnv* env) {
  bool ended = false;  // a step has ended a page and opened the next one
  while (env->cl != 0) {
    int32_t before = env->cl;
    int32_t pn = env->pn;
    wrap(r, env);
    if (env->cl == 0) break;
    // A line that did not fit (the page was shortened) ends the page and opens the next, which
    // is filled in turn. A step that goes nowhere, or a second page that opens without ever
    // reaching its footer, means the page length leaves no room for the body: stop there.
    bool newpage = env->pn != pn;
    if (env->cl == before || (env->cl < before && (!newpage || ended))) break;
    ended = ended || newpage;
    checkinterrupt(r);
  }
}

}  // namespace wem
