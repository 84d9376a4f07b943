// Variables: named 32-bit integers. Built-in names read and write fields of the environments,
// of the run's settings and of the output device, through one table; names beginning with "_"
// are local to the current environment; every other name lives in the global hash table.
// getvar and setvar are the only ways in.
#include <array>
#include <cstring>

#include "buffers/edges.h"
#include "core/core.h"
#include "lang/lang.h"

namespace wem {
namespace {

bool same(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

// A built-in name: how getvar reads it and how setvar stores into it. A read-only name has no
// store, so an assignment to it makes a global variable that getvar never reaches.
struct Builtin {
  const char* name;
  int32_t (*read)(Run& r);
  void (*write)(Run& r, int32_t& value);  // may change the value stored (attr is masked)
};

// Fields of the current environment: without one they read 0 and drop a store.
template <int32_t FormatEnv::*field>
int32_t readcur(Run& r) {
  return r.envs.cur ? r.envs.cur->*field : 0;
}
template <int32_t FormatEnv::*field>
void writecur(Run& r, int32_t& value) {
  if (r.envs.cur) r.envs.cur->*field = value;
}
template <int32_t FormatEnv::*field>
int32_t readtop(Run& r) {
  return r.envs.top ? r.envs.top->*field : 0;
}
template <uint32_t bit>
int32_t readbit(Run& r) {
  return r.envs.cur != nullptr && (r.envs.cur->mode & bit) ? 1 : 0;
}

template <int32_t Device::*field>
int32_t readdev(Run& r) {
  return r.dev.*field;
}
template <int32_t Device::*field>
void writedev(Run& r, int32_t& value) {
  r.dev.*field = value;
}

int32_t readmode(Run& r) {
  return r.envs.cur ? static_cast<int32_t>(r.envs.cur->mode) : 0;
}
void writemode(Run& r, int32_t& value) {
  if (r.envs.cur) r.envs.cur->mode = static_cast<uint32_t>(value);
}

int32_t readattr(Run& r) {
  return r.envs.cur ? static_cast<int32_t>(r.envs.cur->attr) : 0;
}
void writeattr(Run& r, int32_t& value) {
  value = static_cast<int32_t>(maskattr(r.dev, static_cast<uint32_t>(value), kMaskVariable));
  if (r.envs.cur) r.envs.cur->attr = static_cast<uint32_t>(value);
}

// Entries 1 to 19 of the current macro call's argument vector, counted up to the first absent one.
int32_t argcount(Run& r) {
  Source* s = r.sources.cur;
  if (s == nullptr || s->args == nullptr) return 0;
  int32_t n = 0;
  while (n + 1 < kArgCount && s->args[n + 1] != nullptr) n++;
  return n;
}

constexpr Builtin kBuiltins[] = {
    {"pl", readcur<&FormatEnv::pl>, writecur<&FormatEnv::pl>},
    {"cl", readcur<&FormatEnv::cl>, writecur<&FormatEnv::cl>},
    {"hcl", readtop<&FormatEnv::cl>, nullptr},
    {"hll", readtop<&FormatEnv::ll>, nullptr},
    {"ll", readcur<&FormatEnv::ll>, writecur<&FormatEnv::ll>},
    {"in", readcur<&FormatEnv::in>, writecur<&FormatEnv::in>},
    {"pn", readcur<&FormatEnv::pn>, writecur<&FormatEnv::pn>},
    {"fi", readbit<kModeFi>, nullptr},
    {"ju", readbit<kModeJu>, nullptr},
    {"tx", readbit<kModeTx>, nullptr},
    {"mode", readmode, writemode},
    {"it", [](Run& r) { return r.vars.it; }, [](Run& r, int32_t& v) { r.vars.it = v; }},
    {"debug", [](Run& r) { return r.settings.debug; },
     [](Run& r, int32_t& v) { r.settings.debug = v; }},
    {"attr", readattr, writeattr},
    {"attrmask", readdev<&Device::attrmask>, writedev<&Device::attrmask>},
    {"printer", readdev<&Device::printer>, writedev<&Device::printer>},
    {"outcode", readdev<&Device::outcode>, writedev<&Device::outcode>},
    {"putlc", readdev<&Device::putlc>, writedev<&Device::putlc>},
    {"putcc", readdev<&Device::putcc>, writedev<&Device::putcc>},
    {"pdfmode", readdev<&Device::pdfmode>, writedev<&Device::pdfmode>},
    {"pdfkj", readdev<&Device::pdfkj>, writedev<&Device::pdfkj>},
    {"pdf_objno", readdev<&Device::pdfobjno>, writedev<&Device::pdfobjno>},
    {"kjmode", readdev<&Device::kjmode>, writedev<&Device::kjmode>},
    {"argc", argcount, nullptr},
    {"pagec", [](Run& r) { return r.envs.live; }, nullptr},
    {"pagenum", [](Run& r) { return r.page.pagenum; }, nullptr},
    {"utf8", [](Run& r) { return r.settings.utf8 ? 1 : 0; }, nullptr},  // -u
};

// Each built-in name sits alone in its bucket of the variable table's hash. The bucket then
// tells a name from the built-ins with at most one comparison, and a global name finds its chain
// in the same bucket, so the name is hashed once.
constexpr bool builtinsapart() {
  std::array<bool, kBuckets> taken{};
  for (const Builtin& b : kBuiltins) {
    if (taken[hashname(b.name)]) return false;
    taken[hashname(b.name)] = true;
  }
  return true;
}
static_assert(builtinsapart(), "two built-in variable names share a bucket");

// Index + 1 of the built-in name in each bucket, 0 for none.
constexpr std::array<uint8_t, kBuckets> kBuiltinAt = [] {
  std::array<uint8_t, kBuckets> at{};
  for (size_t i = 0; i < std::size(kBuiltins); i++)
    at[hashname(kBuiltins[i].name)] = static_cast<uint8_t>(i + 1);
  return at;
}();

// The built-in of this name, which hashes to `bucket`, or none.
const Builtin* findbuiltin(const char* name, unsigned bucket) {
  int at = kBuiltinAt[bucket];
  if (at == 0 || !same(kBuiltins[at - 1].name, name)) return nullptr;
  return &kBuiltins[at - 1];
}

Variable* findin(Variable* chain, const char* name) {
  for (Variable* p = chain; p != nullptr; p = p->next)
    if (same(p->name, name)) return p;
  return nullptr;
}

Variable* findlocal(FormatEnv* env, const char* name) {
  return env ? findin(env->locals, name) : nullptr;
}

Variable* newvariable(Run& r, const char* name, int32_t value, Variable* next) {
  auto* p = static_cast<Variable*>(getmem(r, sizeof(Variable)));
  p->next = next;
  p->name = savestr(r, name);
  p->value = value;
  return p;
}

}  // namespace

Variable* findvar(Run& r, const char* name) {
  return findin(r.vars.buckets[hashname(name)], name);
}

// No built-in name begins with "_": locals are told apart first, without hashing them (page
// assembly reads and sets _sp often).
int32_t getvar(Run& r, const char* name) {
  if (name == nullptr) return 0;
  if (name[0] == '_') {
    Variable* p = findlocal(r.envs.cur, name);
    return p ? p->value : 0;
  }
  unsigned bucket = hashname(name);
  if (const Builtin* b = findbuiltin(name, bucket)) return b->read(r);
  Variable* p = findin(r.vars.buckets[bucket], name);
  return p ? p->value : 0;
}

int32_t setvar(Run& r, const char* name, int32_t value) {
  if (name == nullptr) return value;
  if (name[0] == '_') {
    FormatEnv* cur = r.envs.cur;
    if (cur == nullptr) return value;
    if (Variable* p = findlocal(cur, name)) {
      p->value = value;
    } else {
      cur->locals = newvariable(r, name, value, cur->locals);
    }
    return value;
  }
  unsigned bucket = hashname(name);
  const Builtin* b = findbuiltin(name, bucket);
  if (b != nullptr && b->write != nullptr) {
    b->write(r, value);
    return value;
  }
  Variable*& head = r.vars.buckets[bucket];
  Variable* p = findin(head, name);
  if (p == nullptr) {
    if (head != nullptr && r.settings.debug) diagf(r, "setvar: entry chained.\n");
    p = head = newvariable(r, name, value, head);
  }
  p->value = value;
  // The decoder of -u keeps its own copy of this one, read at every character it decodes.
  if (std::strcmp(name, kAmbiguousVariable) == 0) r.edges.area.ambiguous = ambiguouswidth(value);
  return value;
}

Variable* localvar(Run& r, const char* name) {
  FormatEnv* cur = r.envs.cur;
  if (cur == nullptr) return nullptr;
  Variable* p = findlocal(cur, name);
  if (p == nullptr) p = cur->locals = newvariable(r, name, 0, cur->locals);
  return p;
}

void freelocals(Run& r, FormatEnv* env) {
  if (env == nullptr) return;
  for (Variable* p = env->locals; p != nullptr;) {
    Variable* next = p->next;
    freemem(r, p->name);
    freemem(r, p);
    p = next;
  }
  env->locals = nullptr;
  env->sp = nullptr;
}

}  // namespace wem
