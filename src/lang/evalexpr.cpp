// Expression evaluator: one left-to-right pass of operator precedence over a value stack and an
// operator stack. Decimal constants, variable names (read and written through getvar/setvar),
// two-operand operators in ten classes, the prefix operators ! and ~, parentheses, assignments.
// Arithmetic is 32-bit with wrap-around.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {

struct ValueEntry {
  char* name;  // variable reference, or none for a constant
  int32_t value;
};

// The stacks persist between evaluations (see evalexpr).
struct Evaluator {
  ValueEntry* values = nullptr;  // kStackSize entries
  int nvalues = 0;
  int32_t* ops = nullptr;  // kStackSize entries
  int nops = 0;
  const char* scan = nullptr;
};

void Private::operator()(Evaluator* e) const {
  delete e;
}

namespace {

// Token codes; an operator's precedence class is |code| / 10.
enum : int32_t {
  kEnd = -1,
  kConst = 0,
  kName = 1,
  kClose = 10,
  kOpen = 110,
  kNot = -100,
  kCompl = -101,
  kDiv = 90,
  kMul = 91,
  kRem = 92,
  kSub = 80,
  kAdd = 81,
  kGe = 70,
  kLe = 73,
  kGt = 74,
  kLt = 75,
  kEq = 60,
  kNe = 61,
  kAnd = 50,
  kOr = 40,
  kLogAnd = 30,
  kLogOr = 20,
  kAssign = -19,
  kMulAssign = -18,
  kDivAssign = -17,
  kAddAssign = -16,
  kSubAssign = -15,
};

// "No operator": what popo yields on an empty stack.
constexpr int32_t kNoOp = 0;

struct Operator {
  const char* text;
  int32_t code;
};

// Scanned in this order: ")" first, the two-character operators before the single ones.
constexpr Operator kOperators[] = {
    {")", kClose},      {"==", kEq},        {">=", kGe},        {"<=", kLe},        {"!=", kNe},
    {"/=", kDivAssign}, {"*=", kMulAssign}, {"+=", kAddAssign}, {"-=", kSubAssign}, {"&&", kLogAnd},
    {"||", kLogOr},     {"(", kOpen},       {"=", kAssign},     {"~", kCompl},      {"!", kNot},
    {">", kGt},         {"<", kLt},         {"+", kAdd},        {"-", kSub},        {"*", kMul},
    {"/", kDiv},        {"%", kRem},        {"&", kAnd},        {"|", kOr},
};

int32_t precedence(int32_t code) {
  return std::abs(code) / 10;
}

bool isword(int c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Scans the next token; a text restarts the scan there. A constant's or name's characters are
// left in buf (kLineSize bytes; longer runs are cut there but consumed whole).
int32_t gettoken(Run& r, char* buf, const char* text) {
  if (text != nullptr) r.eval->scan = text;
  const char* p = r.eval->scan;
  buf[0] = '\0';
  while (*p == ' ' || *p == '\t') p++;
  r.eval->scan = p;
  if (*p == '\0' || *p == '\n') return kEnd;
  for (const Operator& op : kOperators) {
    size_t n = std::strlen(op.text);
    if (std::strncmp(p, op.text, n) == 0) {
      r.eval->scan = p + n;
      return op.code;
    }
  }
  int n = 0;
  while (isword(static_cast<unsigned char>(p[n]))) {
    if (n < kLineRoom) buf[n] = p[n];
    n++;
  }
  buf[n < kLineRoom ? n : kLineRoom] = '\0';
  r.eval->scan = p + n;
  if (n == 0) return kEnd;
  return (buf[0] >= '0' && buf[0] <= '9') ? kConst : kName;
}

// The decimal value of a constant's leading digits, wrapping at 32 bits.
int32_t constvalue(const char* s) {
  uint32_t v = 0;
  for (; *s >= '0' && *s <= '9'; s++) v = v * 10 + static_cast<uint32_t>(*s - '0');
  return static_cast<int32_t>(v);
}

void pushv(Run& r, int32_t value) {
  Evaluator& e = *r.eval;
  if (e.nvalues >= kStackSize) fatal(r, "evalexpr pushv() stack overflow.", 1);
  e.values[e.nvalues++] = ValueEntry{nullptr, value};
}

void pushvn(Run& r, const char* name) {
  Evaluator& e = *r.eval;
  if (e.nvalues >= kStackSize) fatal(r, "evalexpr pushvn() stack overflow.", 1);
  e.values[e.nvalues++] = ValueEntry{savestr(r, name), 0};
}

// Pops the top value; a variable reference is read now and its name released.
int32_t popv(Run& r) {
  Evaluator& e = *r.eval;
  if (e.nvalues <= 0) {
    report(r, Level::Error, "evalexpr popv() stack underflow.");
    return 0;
  }
  ValueEntry v = e.values[--e.nvalues];
  if (v.name == nullptr) return v.value;
  int32_t value = getvar(r, v.name);
  freemem(r, v.name);
  return value;
}

void pusho(Run& r, int32_t code) {
  Evaluator& e = *r.eval;
  if (e.nops >= kStackSize) fatal(r, "evalexpr pusho() stack overflow.", 1);
  e.ops[e.nops++] = code;
}

int32_t popo(Run& r) {
  Evaluator& e = *r.eval;
  if (e.nops <= 0) {
    report(r, Level::Error, "evalexpr popo() stack underflow.");
    return kNoOp;
  }
  return e.ops[--e.nops];
}

void clearstacks(Run& r) {
  Evaluator& e = *r.eval;
  while (e.nvalues > 0) freemem(r, e.values[--e.nvalues].name);
  e.nops = 0;
}

// Quotient and remainder truncated toward zero; INT32_MIN / -1 wraps to INT32_MIN.
int32_t quotient(int32_t a, int32_t b) {
  return b == -1 ? wrapsub(0, a) : a / b;
}
int32_t modulo(int32_t a, int32_t b) {
  return b == -1 ? 0 : a % b;
}

int32_t compute(int32_t code, int32_t a, int32_t b) {
  switch (code) {
    case kDiv:
      return quotient(a, b);
    case kMul:
      return wrapmul(a, b);
    case kRem:
      return modulo(a, b);
    case kSub:
      return wrapsub(a, b);
    case kAdd:
      return wrapadd(a, b);
    case kGe:
      return a >= b;
    case kLe:
      return a <= b;
    case kGt:
      return a > b;
    case kLt:
      return a < b;
    case kEq:
      return a == b;
    case kNe:
      return a != b;
    case kAnd:
      return a & b;
    case kOr:
      return a | b;
    case kLogAnd:
      return a != 0 && b != 0;
    case kLogOr:
      return a != 0 || b != 0;
  }
  return 0;
}

void assign(Run& r, int32_t code) {
  int32_t right = popv(r);
  Evaluator& e = *r.eval;
  if (e.nvalues <= 0 || e.values[e.nvalues - 1].name == nullptr) {
    report(r, Level::Error, "can't store to CONSTANT.");
    return;
  }
  char* name = e.values[e.nvalues - 1].name;
  int32_t value = getvar(r, name);
  switch (code) {
    case kAssign:
      value = right;
      break;
    case kMulAssign:
      value = wrapmul(value, right);
      break;
    case kAddAssign:
      value = wrapadd(value, right);
      break;
    case kSubAssign:
      value = wrapsub(value, right);
      break;
    case kDivAssign:
      if (right == 0) {
        report(r, Level::Error, "evalexpr division by zero.");
        value = 0;
      } else {
        value = quotient(value, right);
      }
      break;
  }
  value = setvar(r, name, value);
  e.nvalues--;
  freemem(r, name);
  pushv(r, value);
}

void apply(Run& r, int32_t code) {
  switch (code) {
    case kNot:
      pushv(r, popv(r) == 0);
      return;
    case kCompl:
      pushv(r, ~popv(r));
      return;
    case kAssign:
    case kMulAssign:
    case kDivAssign:
    case kAddAssign:
    case kSubAssign:
      assign(r, code);
      return;
    case kDiv:
    case kRem: {
      int32_t right = popv(r);
      if (right == 0) {
        report(r, Level::Error, "evalexpr division by zero.");
        popv(r);
        pushv(r, 0);
        return;
      }
      int32_t left = popv(r);
      pushv(r, compute(code, left, right));
      return;
    }
    case kMul:
    case kSub:
    case kAdd:
    case kGe:
    case kLe:
    case kGt:
    case kLt:
    case kEq:
    case kNe:
    case kAnd:
    case kOr:
    case kLogAnd:
    case kLogOr: {
      int32_t right = popv(r);
      int32_t left = popv(r);
      pushv(r, compute(code, left, right));
      return;
    }
  }
  reportf(r, Level::Error, "invalid operation. op=%d \n", code);
  clearstacks(r);
}

// An incoming operator first applies the stacked ones that bind at least as tightly; prefix
// and assignment operators (negative codes) are right-associative.
void pushoperator(Run& r, int32_t code) {
  int32_t a = precedence(code);
  while (r.eval->nops > 0) {
    int32_t top = r.eval->ops[r.eval->nops - 1];
    int32_t b = precedence(top);
    if (top == kOpen || b < a || (b == a && code < 0)) break;
    r.eval->nops--;
    apply(r, top);
  }
  pusho(r, code);
}

void closegroup(Run& r) {
  for (;;) {
    int32_t op = popo(r);
    if (op == kNoOp || op == kOpen) return;
    apply(r, op);
  }
}

}  // namespace

void initeval(Run& r) {
  r.eval.reset(new Evaluator);
  r.eval->values = static_cast<ValueEntry*>(getmem(r, sizeof(ValueEntry) * kStackSize));
  r.eval->ops = static_cast<int32_t*>(getmem(r, sizeof(int32_t) * kStackSize));
  r.eval->nvalues = 0;
  r.eval->nops = 0;
  r.eval->scan = nullptr;
}

// Leftover values of a malformed expression stay on the value stack for later evaluations; that
// is intended, and a later expression with a leading minus takes one as its left operand.
int32_t evalexpr(Run& r, const char* text) {
  if (text == nullptr) text = "";
  if (r.settings.debug) diagf(r, "evalexpr:%s\n", text);
  char buf[kLineSize];
  int32_t code = gettoken(r, buf, text);
  if (code == kEnd) {
    reportf(r, Level::Error, "evalexpr fomula error. %s         unknown token %s\n", text, buf);
    return 0;
  }
  for (; code != kEnd; code = gettoken(r, buf, nullptr)) {
    if (code == kConst) {
      pushv(r, constvalue(buf));
    } else if (code == kName) {
      pushvn(r, buf);
    } else if (code == kClose) {
      closegroup(r);
    } else {
      pushoperator(r, code);
    }
  }
  while (r.eval->nops > 0) apply(r, r.eval->ops[--r.eval->nops]);
  return popv(r);
}

}  // namespace wem
