// Variables: named 32-bit integers. Built-in names read and write fields of the environments and
// the output settings; names beginning with "_" are local to the current environment; every
// other name lives in the global hash table. getvar and setvar are the only ways in.
#include <cstring>

#include "driver/driver.h"
#include "lang/lang.h"
#include "output/output.h"

namespace wem {
namespace {

bool same(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

int32_t bit(FormatEnv* env, uint32_t mask) {
  return env != nullptr && (env->mode & mask) ? 1 : 0;
}

// Entries 1 to 19 of the current macro call's argument vector, counted up to the first absent one.
int32_t argcount(Run& r) {
  Source* s = r.sources.cur;
  if (s == nullptr || s->args == nullptr) return 0;
  int32_t n = 0;
  while (n + 1 < kArgCount && s->args[n + 1] != nullptr) n++;
  return n;
}

// The value of a built-in name; false when the name is not one.
bool readbuiltin(Run& r, const char* name, int32_t* value) {
  if (name[0] == '_') return false;  // no built-in name is local; page assembly reads _sp often
  FormatEnv* cur = r.envs.cur;
  FormatEnv* top = r.envs.top;
  VariableTable& v = r.vars;
  Device& d = r.dev;
  if (same(name, "pl")) {
    *value = cur ? cur->pl : 0;
  } else if (same(name, "cl")) {
    *value = cur ? cur->cl : 0;
  } else if (same(name, "hcl")) {
    *value = top ? top->cl : 0;
  } else if (same(name, "hll")) {
    *value = top ? top->ll : 0;
  } else if (same(name, "ll")) {
    *value = cur ? cur->ll : 0;
  } else if (same(name, "in")) {
    *value = cur ? cur->in : 0;
  } else if (same(name, "pn")) {
    *value = cur ? cur->pn : 0;
  } else if (same(name, "fi")) {
    *value = bit(cur, kModeFi);
  } else if (same(name, "ju")) {
    *value = bit(cur, kModeJu);
  } else if (same(name, "tx")) {
    *value = bit(cur, kModeTx);
  } else if (same(name, "mode")) {
    *value = cur ? static_cast<int32_t>(cur->mode) : 0;
  } else if (same(name, "it")) {
    *value = v.it;
  } else if (same(name, "debug")) {
    *value = r.settings.debug;
  } else if (same(name, "attr")) {
    *value = cur ? static_cast<int32_t>(cur->attr) : 0;
  } else if (same(name, "attrmask")) {
    *value = d.attrmask;
  } else if (same(name, "printer")) {
    *value = d.printer;
  } else if (same(name, "outcode")) {
    *value = d.outcode;
  } else if (same(name, "putlc")) {
    *value = d.putlc;
  } else if (same(name, "putcc")) {
    *value = d.putcc;
  } else if (same(name, "pdfmode")) {
    *value = d.pdfmode;
  } else if (same(name, "pdfkj")) {
    *value = d.pdfkj;
  } else if (same(name, "pdf_objno")) {
    *value = d.pdfobjno;
  } else if (same(name, "kjmode")) {
    *value = d.kjmode;
  } else if (same(name, "argc")) {
    *value = argcount(r);
  } else if (same(name, "pagec")) {
    *value = r.envs.live;
  } else if (same(name, "pagenum")) {
    *value = r.page.pagenum;
  } else {
    return false;
  }
  return true;
}

// The global setting a writable built-in name stores into, or none.
int32_t* settingfield(Run& r, const char* name) {
  VariableTable& v = r.vars;
  if (same(name, "it")) return &v.it;
  if (same(name, "debug")) return &r.settings.debug;
  if (same(name, "attrmask")) return &r.dev.attrmask;
  if (same(name, "printer")) return &r.dev.printer;
  if (same(name, "outcode")) return &r.dev.outcode;
  if (same(name, "putlc")) return &r.dev.putlc;
  if (same(name, "putcc")) return &r.dev.putcc;
  if (same(name, "pdfmode")) return &r.dev.pdfmode;
  if (same(name, "pdfkj")) return &r.dev.pdfkj;
  if (same(name, "pdf_objno")) return &r.dev.pdfobjno;
  if (same(name, "kjmode")) return &r.dev.kjmode;
  return nullptr;
}

// Stores into a writable built-in name; false when the name is not one. The value becomes the
// value stored (masked for attr). Fields of a missing current environment drop the store.
bool storebuiltin(Run& r, const char* name, int32_t* value) {
  if (name[0] == '_') return false;  // no built-in name is local; page assembly sets _sp often
  FormatEnv* cur = r.envs.cur;
  int32_t* field = nullptr;
  if (same(name, "pl")) {
    field = cur ? &cur->pl : nullptr;
  } else if (same(name, "cl")) {
    field = cur ? &cur->cl : nullptr;
  } else if (same(name, "ll")) {
    field = cur ? &cur->ll : nullptr;
  } else if (same(name, "in")) {
    field = cur ? &cur->in : nullptr;
  } else if (same(name, "pn")) {
    field = cur ? &cur->pn : nullptr;
  } else if (same(name, "mode")) {
    if (cur) cur->mode = static_cast<uint32_t>(*value);
    return true;
  } else if (same(name, "attr")) {
    *value = static_cast<int32_t>(maskattr(r.dev, static_cast<uint32_t>(*value), kMaskVariable));
    if (cur) cur->attr = static_cast<uint32_t>(*value);
    return true;
  } else if ((field = settingfield(r, name)) == nullptr) {
    return false;
  }
  if (field) *field = *value;
  return true;
}

Variable* findlocal(FormatEnv* env, const char* name) {
  if (env == nullptr) return nullptr;
  for (Variable* p = env->locals; p != nullptr; p = p->next)
    if (same(p->name, name)) return p;
  return nullptr;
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
  for (Variable* p = r.vars.buckets[hashname(name)]; p != nullptr; p = p->next)
    if (same(p->name, name)) return p;
  return nullptr;
}

int32_t getvar(Run& r, const char* name) {
  if (name == nullptr) return 0;
  int32_t value = 0;
  if (readbuiltin(r, name, &value)) return value;
  if (name[0] == '_') {
    Variable* p = findlocal(r.envs.cur, name);
    return p ? p->value : 0;
  }
  Variable* p = findvar(r, name);
  return p ? p->value : 0;
}

int32_t setvar(Run& r, const char* name, int32_t value) {
  if (name == nullptr) return value;
  if (storebuiltin(r, name, &value)) return value;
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
  Variable* p = findvar(r, name);
  if (p == nullptr) {
    Variable*& head = r.vars.buckets[hashname(name)];
    if (head != nullptr && r.settings.debug) diagf(r, "setvar: entry chained.\n");
    p = head = newvariable(r, name, value, head);
  }
  p->value = value;
  return value;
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
}

}  // namespace wem
