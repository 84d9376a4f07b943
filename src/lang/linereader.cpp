// The line reader: delivers the next logical line of the current source into an environment's
// line buffer, joining continued command lines, counting lines, recognising block and macro-body
// end lines, popping exhausted sources and putting macro arguments into body lines.
#include "buffers/buffers.h"
#include "buffers/edges.h"
#include "core/core.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {

namespace {

const char* skipblanks(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

void traceline(Run& r, const char* label, const Source* s, const char* line) {
  diagf(r, "%s(%s(%d)):", label, s->name, s->lineno);
  dumpline(r, r.io.diag, line);
}

// Makes the source below the current one current again. A source on a shared stream (the macro
// store or a work buffer) resumes at its own saved position, whoever read the stream meanwhile.
void popsource(Run& r) {
  Source* cur = r.sources.cur;
  Source* below = cur->link;
  if (r.settings.debug) {
    diagf(r, "getbuf %s(%d): source back to (%s:ip=%lx)\n", cur->name, cur->lineno, below->name,
          static_cast<unsigned long>(below->ip));
  }
  r.sources.cur = below;
  if (workfind(r, below->stream)) workseek(r, below->stream, below->ip, kSeekStart);
}

// Classifies a line: a block end (control character, blanks, "}"), the end of a macro body
// ("}}" instead, read from the macro store with a caller below), or anything else. Bodies are
// stored ending in ".}}", so for a body that line ends it whatever the control character is
// when the body runs; otherwise a body run after ".cc #" would read on into the next body.
Got classify(Run& r, const Source* cur, const char* line) {
  bool store = readsstore(r, cur);
  bool command = line[0] == r.dispatch.cc;
  if (!command && !(store && line[0] == '.')) return Got::Line;
  const char* p = skipblanks(line + 1);
  if (*p != '}') return Got::Line;
  if (p[1] == '}' && store && cur->link) return Got::BodyEnd;
  return command ? Got::BlockEnd : Got::Line;
}

}  // namespace

Got getbuf(Run& r, FormatEnv* env) {
  Source* cur = r.sources.cur;
  char* line = env->line;
  int got = joinline(r, line, kLineRoom, cur->stream);
  if (got < 0) {
    reportnotes(r);
    if (cur->link) popsource(r);
    return Got::Exhausted;
  }
  cur->lineno = wrapadd(cur->lineno, 1);
  reportnotes(r);
  Got kind = classify(r, cur, line);
  if (kind != Got::Line) {
    if (r.settings.debug) traceline(r, "getbuf", cur, line);
    if (kind == Got::BodyEnd) popsource(r);
    return kind;
  }
  if (r.settings.debug) traceline(r, "getbuf", cur, line);
  if (!readsstore(r, cur)) return Got::Line;
  evalargs(r, env, cur->args);
  if (r.settings.debug) traceline(r, "getbuf/evalarg", cur, line);
  return Got::Line;
}

// Only command lines continue, and only in their argument part: a backslash at the very end of
// the line, after the first space that follows the command name. The next physical line is
// read over the backslash and its newline, each read bounded by what is left of the room, so
// the logical line never outgrows the buffer.
int joinline(Run& r, char* buf, int room, Stream stream) {
  if (!workgets(r, buf, room, stream)) return -1;
  if (buf[0] != r.dispatch.cc) return 0;
  char* piece = buf;  // start of the physical line being walked
  int pieceroom = room;
  char* p = buf + 1;
  while (*p == ' ') p++;
  bool blank = false;
  while (*p && *p != '\n') {
    if (isleadbyte(*p)) {
      p += pairlength(p);
      continue;
    }
    if (!blank) {
      blank = *p == ' ';
      p++;
      continue;
    }
    if (*p == '\\' && (p[1] == '\n' || p[1] == '\0')) {
      int nextroom = pieceroom - static_cast<int>(p - piece);
      if (nextroom < 0) fatal(r, "Too long line.", 1);
      if (!workgets(r, p, nextroom, stream)) return -1;
      if (r.sources.cur) r.sources.cur->lineno = wrapadd(r.sources.cur->lineno, 1);
      piece = p;
      pieceroom = nextroom;
      continue;
    }
    p++;
  }
  return 0;
}

}  // namespace wem
