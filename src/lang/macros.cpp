// Macros: the table from names to bodies in the macro store, the reading of a definition into
// the store, and the running of a body as a source with its arguments.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "buffers/buffers.h"
#include "core/core.h"
#include "driver/door.h"
#include "lang/lang.h"

namespace wem {

struct Macro {
  Macro* next;
  char* name;
  long bodystart;
  long bodyend;
};

struct MacroTable {
  Macro* buckets[kBuckets] = {};
  Stream store;  // every body, created at the first .de
};

void Private::operator()(MacroTable* t) const {
  delete t;
}

namespace {

// The table, made at the first definition; lookups before it find nothing.
MacroTable& table(Run& r) {
  if (!r.macros) r.macros.reset(new MacroTable);
  return *r.macros;
}

Macro* findmacro(Run& r, const char* name) {
  if (!r.macros) return nullptr;
  for (Macro* m = r.macros->buckets[hashname(name)]; m; m = m->next) {
    if (std::strcmp(m->name, name) == 0) return m;
  }
  return nullptr;
}

// Every body in the store ends with this line; the line reader stops a running body there.
constexpr const char* kBodyEnd = ".}}\n";

// The name of a definition: up to the first blank, newline or the end.
char* macroname(Run& r, const char* arg) {
  size_t len = std::strcspn(arg, " \t\n");
  return savestrn(r, arg, len);
}

// A line that ends a definition: the control character, blanks, then "ed" (so any command word
// beginning with "ed" does).
bool isdefend(Run& r, const char* line) {
  if (line[0] != r.dispatch.cc) return false;
  const char* p = line + 1;
  while (*p == ' ' || *p == '\t') p++;
  return p[0] == 'e' && p[1] == 'd';
}

Macro* entry(Run& r, const char* arg) {
  char* name = macroname(r, arg);
  if (Macro* m = findmacro(r, name)) {
    freemem(r, name);
    return m;
  }
  Macro* m = static_cast<Macro*>(getmem(r, sizeof(Macro)));
  Macro*& head = table(r).buckets[hashname(name)];
  if (r.settings.debug && head) diagf(r, "defmacro: entry is chained.\n");
  m->next = head;
  m->name = name;
  m->bodystart = 0;
  m->bodyend = 0;
  head = m;
  return m;
}

}  // namespace

bool ismacro(Run& r, const char* name) {
  return findmacro(r, name) != nullptr;
}

bool readsstore(Run& r, const Source* s) {
  return r.macros && static_cast<bool>(r.macros->store) && s->stream == r.macros->store;
}

std::vector<std::string> macronames(Run& r) {
  std::vector<std::string> names;
  if (!r.macros) return names;
  for (Macro* head : r.macros->buckets)
    for (Macro* m = head; m != nullptr; m = m->next) names.emplace_back(m->name);
  return names;
}

// The body is appended at the end of the store while its lines may come from the store itself
// (a definition inside a running macro): so two positions are kept, where the running source
// reads and where the body is written, and the store is moved between them whenever the source
// being read is the store. A definition read from any other source leaves the store where it
// found it; one read from the store leaves it after the definition's end line, where the
// running body goes on.
void defmacro(Run& r, FormatEnv* env, const char* arg) {
  MacroTable& t = table(r);
  if (!t.store) t.store = workcreate(r, kMacroStoreCapacity);
  Stream store = t.store;
  Source* from = r.sources.cur;
  int32_t fromline = from->lineno;
  long readpos = worktell(r, store);
  Macro* m = entry(r, arg);
  workseek(r, store, 0, kSeekEnd);
  long writepos = worktell(r, store);
  m->bodystart = writepos;
  bool atwrite = true;  // the store stands at the end of what has been written
  for (;;) {
    Source* before = r.sources.cur;
    if (before->stream == store) {
      workseek(r, store, readpos, kSeekStart);
      atwrite = false;
    }
    Got got = getbuf(r, env);
    if (r.sources.cur != before) atwrite = false;  // a pop may have moved the store
    if (r.sources.cur->stream == store) readpos = worktell(r, store);
    // The source ran out, or the body the definition stands in met its end line: the body is
    // what was read so far. Neither reads on into the sources below, so a missing end line
    // never swallows the rest of the document.
    bool ended = got == Got::Exhausted || got == Got::BodyEnd;
    if (ended || (got != Got::Line && workeof(r, from->stream))) {
      reportfrom(r, Level::Error, from, fromline, "incomplete macro definition. macro(%s)\n",
                 m->name);
      break;
    }
    if (isdefend(r, env->line)) break;
    if (!atwrite) workseek(r, store, writepos, kSeekStart);
    atwrite = true;
    workputs(r, env->line, store);
    bodyline(r, m->bodystart, r.sources.cur);
    writepos += static_cast<long>(std::strlen(env->line));
  }
  if (!atwrite) workseek(r, store, writepos, kSeekStart);
  workputs(r, kBodyEnd, store);
  m->bodyend = worktell(r, store);
  workseek(r, store, readpos, kSeekStart);
}

int callmacro(Run& r, FormatEnv* env, const char* name, const char* arg) {
  DepthGuard guard(r);
  Macro* m = findmacro(r, name);
  if (!m) return -1;
  Source* caller = r.sources.cur;
  caller->ip = worktell(r, caller->stream);
  char** args = static_cast<char**>(getmem(r, kArgCount * sizeof(char*)));
  splitargs(r, args, arg);
  Stream store = r.macros->store;
  workseek(r, store, m->bodystart, kSeekStart);
  size_t size = std::strlen(m->name) + 24;  // "macro(", ":", eight hex digits, ")"
  char* sourcename = static_cast<char*>(getmem(r, size));
  std::snprintf(sourcename, size, "macro(%s:%x)", m->name, static_cast<unsigned>(r.envs.live));
  Source* body = opensource(r, sourcename, store);
  freemem(r, sourcename);
  body->args = args;
  body->body = m->bodystart;
  runsource(r, body, env);
  closesource(r, body, false);
  freeargs(r, args);
  return 0;
}

}  // namespace wem
