// Attribute passes: one pass writes every cell of a line once, as the cell, as blanks of its
// width, as underscores or through the rule macros, so that passes printed over one another
// give underline, bold, upper-line characters and rules. On a device printer attribute changes
// go to the user's "attr" macro instead. Every byte goes out through the device writer.
#include <cstdio>

#include "buffers/buffers.h"
#include "driver/driver.h"
#include "output/output.h"

namespace wem {
namespace {

enum : int {
  kPassMain = 0x00,
  kPassUnder = 0x01,
  kPassBold = 0x02,
  kPassUpper = 0x08,
  kPassRules = 0x40,
  kPassVrule = 0x80,
};

// One pass over a line.
struct Pass {
  Run& r;
  Stream stream;
  FormatEnv* env;
  int mode;
  bool device;
  bool devprinter;  // `printer` set and the device bit on
  uint32_t a = 0;   // low half of the attribute in force
  uint32_t h = 0;   // high half
  bool printed = false;
};

bool isletter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether the printer prints an upper-line cell of this kind itself.
bool printsupper(int32_t printer, bool dbl) {
  return (printer & 0x1) || ((printer & 0x2) && dbl) || (printer & ~0x3);
}

void addcc(Run& r, int n) {
  r.vars.putcc = wrapadd(r.vars.putcc, n);
}

void repeat(Pass& s, const char* text, int n) {
  for (int i = 0; i < n; i++) fputks(s.r, text, s.stream, 0);
}

// Width of a cell in blank fills.
int cellwidth(uint32_t a, unsigned char c, bool dbl) {
  if (dbl) return (a & kAttrWide) ? 4 : 2;
  return ((a & kAttrWide) && c != ' ') ? 2 : 1;
}

// An attribute change on the device goes to the "attr" macro, in the passes that print text.
void newattr(Pass& s) {
  if (!s.device) return;
  uint32_t mask = static_cast<uint32_t>(s.r.vars.attrmask);
  if (s.mode == kPassUpper)
    attrmacro(s.r, s.stream, s.a & ~mask & ~0x31u, s.h);
  else if (s.mode == kPassMain && (s.r.vars.printer & 0x2))
    attrmacro(s.r, s.stream, s.a & ~mask, s.h);
  else if (s.mode == kPassMain)
    attrmacro(s.r, s.stream, s.a & ~mask & ~0x8u, s.h);
}

// Tells the "attr" macro about each double-width cell, telling spaces from other cells.
void widecell(Pass& s, unsigned char c) {
  uint32_t a = s.a;
  if (s.mode == kPassUpper)
    a &= c == ' ' ? ~0x35u : ~0x31u;
  else if (s.mode != kPassMain)
    return;
  else if (c == ' ')
    a &= ~0xCu;
  else if (!(s.r.vars.printer & 0x2))
    a &= ~0x8u;
  attrmacro(s.r, s.stream, a, s.h);
}

// A rule cell on a device printer: letters and "_" name their own macro, a space stays.
const char* rulecell(Pass& s, const char* p) {
  unsigned char c = static_cast<unsigned char>(*p);
  if (isletter(c) || c == '_') {
    char name[] = "rule_ ";
    name[5] = static_cast<char>(c);
    devmacro(s.r, s.stream, s.env, name, nullptr);
    addcc(s.r, 1);
  } else if (c == ' ') {
    fputks(s.r, " ", s.stream, 0);
  } else {
    char arg[2] = {static_cast<char>(c), 0};
    devmacro(s.r, s.stream, s.env, "rule", arg);
  }
  return p + 1;
}

const char* rulespass(Pass& s, const char* p, int len, int width) {
  if (!(s.mode & kPassRules) && (s.a & kAttrVrule)) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!s.device) {
      fputks(s.r, p, s.stream, 0);
    } else if (isletter(c)) {
      devmacro(s.r, s.stream, s.env, "vrule", nullptr);
      addcc(s.r, 1);
    } else {
      fputks(s.r, " ", s.stream, 0);
    }
    return p + 1;
  }
  if ((s.mode & kPassRules) && (s.a & static_cast<uint32_t>(s.mode))) {
    if (s.devprinter) return rulecell(s, p);
    fputks(s.r, p, s.stream, 0);
    return p + 1;
  }
  repeat(s, " ", width);
  return p + len;
}

const char* boldpass(Pass& s, const char* p, int len, int width, bool dbl) {
  if ((s.a & kAttrWide) || !(s.a & kAttrBold)) {
    repeat(s, " ", width);
    return p + len;
  }
  return p + fputks(s.r, p, s.stream, dbl);
}

// A double-width cell on a device printer counts twice when text follows it.
void widecount(Pass& s, const char* next, int n) {
  if ((s.a & kAttrWide) && *next != ' ') addcc(s.r, n);
}

const char* upperdevice(Pass& s, const char* p, bool dbl) {
  int32_t printer = s.r.vars.printer;
  if (printsupper(printer, dbl) && (s.a & kAttrUpper)) {
    int n = fputks(s.r, p, s.stream, dbl);
    s.printed = true;
    widecount(s, p + n, n);
    return p + n;
  }
  if ((printer & 0x1) && (s.a & kAttrVrule)) {
    uint32_t mask = static_cast<uint32_t>(s.r.vars.attrmask);
    attrmacro(s.r, s.stream, s.a | kAttrUpper, s.h);
    devmacro(s.r, s.stream, s.env, "vrule", nullptr);
    attrmacro(s.r, s.stream, s.a & ~mask & ~0x31u, s.h);
    addcc(s.r, 1);
    return p + 1;
  }
  if ((s.r.vars.outcode & 0x8) && (s.a & kAttrVrule)) {
    devmacro(s.r, s.stream, s.env, "vrule", nullptr);
    addcc(s.r, 1);
    return p + 1;
  }
  fputks(s.r, " ", s.stream, 0);
  widecount(s, p + 1, 1);
  return p + 1;
}

const char* upperpass(Pass& s, const char* p, int len, bool dbl) {
  if (s.devprinter) return upperdevice(s, p, dbl);
  if (s.a & kAttrWide) {
    if (s.a & kAttrUpper) return putwide(s.r, p, s.stream, true, dbl);
    repeat(s, " ", dbl ? 4 : 2);
    return p + len;
  }
  if (s.a & kAttrUpper) return p + fputks(s.r, p, s.stream, dbl);
  fputks(s.r, " ", s.stream, 0);
  return p + 1;
}

const char* mainpass(Pass& s, const char* p, int len, bool dbl) {
  if (s.devprinter) {
    if (printsupper(s.r.vars.printer, dbl) && (s.a & kAttrUpper)) {
      repeat(s, " ", dbl ? 2 : 1);
      widecount(s, p + len, len);
      return p + len;
    }
    if (!(s.a & kAttrRules)) {
      int n = fputks(s.r, p, s.stream, dbl);
      widecount(s, p + n, n);
      return p + n;
    }
    return rulecell(s, p);
  }
  if (s.a & kAttrUpper) {
    if (s.a & kAttrWide) return putwide(s.r, p, s.stream, false, dbl);
    fputks(s.r, " ", s.stream, 0);
    return p + 1;
  }
  if (s.a & kAttrWide) return putwide(s.r, p, s.stream, true, dbl);
  return p + fputks(s.r, p, s.stream, dbl);
}

const char* putcell(Pass& s, const char* p) {
  unsigned char c = static_cast<unsigned char>(*p);
  bool dbl = isleadbyte(c) && p[1];
  int len = dbl ? 2 : 1;
  if (s.a & kAttrWide) widecell(s, c);
  if (s.mode & (kPassRules | kPassVrule)) return rulespass(s, p, len, cellwidth(s.a, c, dbl));
  if (s.mode & kPassUnder) {
    repeat(s, (s.a & kAttrUnder) ? "_" : " ", cellwidth(s.a, c, dbl));
    return p + len;
  }
  if (s.mode & kPassBold) return boldpass(s, p, len, cellwidth(s.a, c, dbl), dbl);
  if (s.mode & kPassUpper) return upperpass(s, p, len, dbl);
  return mainpass(s, p, len, dbl);
}

// Ends the pass so that the next one prints over the same line, or below it.
void endpass(Pass& s, bool linefeed) {
  const char* end = "\r";
  if (s.mode == kPassMain)
    end = linefeed ? "\n" : nullptr;
  else if (s.mode == kPassVrule)
    end = "\n";
  else if (s.mode == kPassUpper && (s.r.vars.printer & 0x2) && !s.printed)
    end = "\n";
  if (end) fputks(s.r, end, s.stream, 0);
}

}  // namespace

int attrmacro(Run& r, Stream stream, uint32_t a, uint32_t h) {
  uint32_t last = r.dev.lastattr;
  if (a == last) return 0;
  char arg[64];
  std::snprintf(arg, sizeof arg, "%d %d %d %d", static_cast<int32_t>(a),
                static_cast<int32_t>(a & ~last), static_cast<int32_t>(~a & last),
                static_cast<int32_t>(h));
  // Remembered before the macro runs: text that the macro itself sets in this attribute must
  // not run it again.
  r.dev.lastattr = a;
  devmacro(r, stream, r.envs.cur, "attr", arg);
  return 0;
}

const char* putwide(Run& r, const char* cell, Stream stream, bool shown, int dbl) {
  if (dbl) {
    fputks(r, "<", stream, 0);
    if (shown) {
      fputks(r, cell, stream, 1);
    } else {
      fputks(r, " ", stream, 0);
      fputks(r, " ", stream, 0);
    }
    fputks(r, ">", stream, 0);
    return cell + 2;
  }
  if (*cell == ' ') {
    fputks(r, " ", stream, 0);
  } else if (shown) {
    fputks(r, cell, stream, 0);
    fputks(r, ">", stream, 0);
  } else {
    fputks(r, "<", stream, 0);
    fputks(r, ">", stream, 0);
  }
  return cell + 1;
}

int putattr(Run& r, const char* line, Stream stream, int mode) {
  FormatEnv* env = r.envs.cur;
  bool device = (env->mode & kModeDevice) != 0;
  Pass s{r, stream, env, mode, device, device && r.vars.printer != 0};
  if (r.settings.debug) {
    diagf(r, "putattr mode=%04x : ", mode);
    dumpline(r, r.io.diag, line);
  }
  if (line[0] != '\n' && (r.vars.outcode & 0x2) && device) devmacro(r, stream, env, "KI", nullptr);
  bool plain = !workfind(r, stream);
  const char* p = line;
  while (*p && *p != '\n') {
    if (plain && workerror(r, stream)) return -1;
    if (*p == '\v') {
      p += readescape(p, &s.h, &s.a);
      newattr(s);
      continue;
    }
    p = putcell(s, p);
  }
  endpass(s, *p == '\n');
  return 0;
}

}  // namespace wem
