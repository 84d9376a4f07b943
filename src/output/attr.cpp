// Attribute passes: one pass writes every cell of a line once, as the cell, as blanks of its
// width, as underscores or through the rule macros, so that passes printed over one another
// give underline, bold, upper-line characters and rules. On a device printer attribute changes
// go to the user's "attr" macro instead. Every byte goes out through the device writer.
#include <cstdio>

#include "buffers/buffers.h"
#include "core/core.h"
#include "output/output.h"
#include "text/bytes.h"

namespace wem {
namespace {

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
  return (printer & (kPrinterUpper | kPrinterAbove)) || ((printer & kPrinterUpperDouble) && dbl);
}

void addcc(Pass& s, int n) {
  s.r.dev.putcc = wrapadd(s.r.dev.putcc, n);
}

// Writes one cell through the device writer; returns the bytes it took.
int put(Pass& s, const char* cell, int dbl = 0) {
  return fputks(s.r, s.env, cell, s.stream, dbl);
}

void repeat(Pass& s, const char* text, int n) {
  for (int i = 0; i < n; i++) put(s, text);
}

void macro(Pass& s, const char* name, const char* arg = nullptr) {
  devmacro(s.r, s.env, s.stream, name, arg);
}

void tellattr(Pass& s, uint32_t a) {
  attrmacro(s.r, s.env, s.stream, a, s.h);
}

// The attribute of an escape as the "attr" macro hears of it in the upper-line pass: without the
// bits the printer cannot do, and without underline and the narrow bits.
uint32_t upperattr(Pass& s) {
  return maskattr(s.r.dev, s.a, kMaskDevice) & ~(kAttrUnder | kAttrNarrow);
}

// Width of a cell in blank fills.
int cellwidth(uint32_t a, unsigned char c, bool dbl) {
  if (dbl) return (a & kAttrWide) ? 4 : 2;
  return ((a & kAttrWide) && c != ' ') ? 2 : 1;
}

// An attribute change on the device goes to the "attr" macro, in the passes that print text.
void newattr(Pass& s) {
  if (!s.device) return;
  uint32_t a = maskattr(s.r.dev, s.a, kMaskDevice);
  if (s.mode == kPassUpper)
    tellattr(s, upperattr(s));
  else if (s.mode == kPassMain && (s.r.dev.printer & kPrinterUpperDouble))
    tellattr(s, a);
  else if (s.mode == kPassMain)
    tellattr(s, a & ~kAttrUpper);
}

// Tells the "attr" macro about each double-width cell, telling spaces from other cells.
void widecell(Pass& s, unsigned char c) {
  uint32_t a = s.a;
  if (s.mode == kPassUpper)
    a &= c == ' ' ? ~(kAttrUnder | kAttrWide | kAttrNarrow) : ~(kAttrUnder | kAttrNarrow);
  else if (s.mode != kPassMain)
    return;
  else if (c == ' ')
    a &= ~(kAttrWide | kAttrUpper);
  else if (!(s.r.dev.printer & kPrinterUpperDouble))
    a &= ~kAttrUpper;
  tellattr(s, a);
}

// A rule cell on a device printer: letters and "_" name their own macro, a space stays.
const char* rulecell(Pass& s, const char* p) {
  unsigned char c = static_cast<unsigned char>(*p);
  if (isletter(c) || c == '_') {
    char name[] = "rule_ ";
    name[5] = static_cast<char>(c);
    macro(s, name);
    addcc(s, 1);
  } else if (c == ' ') {
    put(s, " ");
  } else {
    char arg[2] = {static_cast<char>(c), 0};
    macro(s, "rule", arg);
  }
  return p + 1;
}

const char* rulespass(Pass& s, const char* p, int len, int width) {
  if (s.mode == kPassVrule && (s.a & kAttrVrule)) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!s.device) {
      put(s, p);
    } else if (isletter(c)) {
      macro(s, "vrule");
      addcc(s, 1);
    } else {
      put(s, " ");
    }
    return p + 1;
  }
  if (s.mode == kPassRules && (s.a & kAttrRules)) {
    if (s.devprinter) return rulecell(s, p);
    put(s, p);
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
  return p + put(s, p, dbl);
}

// A double-width cell on a device printer counts twice when text follows it.
void widecount(Pass& s, const char* next, int n) {
  if ((s.a & kAttrWide) && *next != ' ') addcc(s, n);
}

const char* upperdevice(Pass& s, const char* p, bool dbl) {
  int32_t printer = s.r.dev.printer;
  if (printsupper(printer, dbl) && (s.a & kAttrUpper)) {
    int n = put(s, p, dbl);
    s.printed = true;
    widecount(s, p + n, n);
    return p + n;
  }
  if ((printer & kPrinterUpper) && (s.a & kAttrVrule)) {
    tellattr(s, s.a | kAttrUpper);
    macro(s, "vrule");
    tellattr(s, upperattr(s));
    addcc(s, 1);
    return p + 1;
  }
  if ((s.r.dev.outcode & kOutPdf) && (s.a & kAttrVrule)) {
    macro(s, "vrule");
    addcc(s, 1);
    return p + 1;
  }
  put(s, " ");
  widecount(s, p + 1, 1);
  return p + 1;
}

const char* upperpass(Pass& s, const char* p, int len, bool dbl) {
  if (s.devprinter) return upperdevice(s, p, dbl);
  if (s.a & kAttrWide) {
    if (s.a & kAttrUpper) return putwide(s.r, s.env, p, s.stream, true, dbl);
    repeat(s, " ", dbl ? 4 : 2);
    return p + len;
  }
  if (s.a & kAttrUpper) return p + put(s, p, dbl);
  put(s, " ");
  return p + 1;
}

const char* mainpass(Pass& s, const char* p, int len, bool dbl) {
  if (s.devprinter) {
    if (printsupper(s.r.dev.printer, dbl) && (s.a & kAttrUpper)) {
      repeat(s, " ", dbl ? 2 : 1);
      widecount(s, p + len, len);
      return p + len;
    }
    if (!(s.a & kAttrRules)) {
      int n = put(s, p, dbl);
      widecount(s, p + n, n);
      return p + n;
    }
    return rulecell(s, p);
  }
  if (s.a & kAttrUpper) {
    if (s.a & kAttrWide) return putwide(s.r, s.env, p, s.stream, false, dbl);
    put(s, " ");
    return p + 1;
  }
  if (s.a & kAttrWide) return putwide(s.r, s.env, p, s.stream, true, dbl);
  return p + put(s, p, dbl);
}

const char* putcell(Pass& s, const char* p) {
  unsigned char c = static_cast<unsigned char>(*p);
  int len = pairlength(p);
  bool dbl = len == 2;
  if (s.a & kAttrWide) widecell(s, c);
  // The rules pass, and the vertical-rule pass, whose bit it shares.
  if (s.mode & kPassRules) return rulespass(s, p, len, cellwidth(s.a, c, dbl));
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
  else if (s.mode == kPassUpper && (s.r.dev.printer & kPrinterUpperDouble) && !s.printed)
    end = "\n";
  if (end) put(s, end);
}

}  // namespace

void attrmacro(Run& r, FormatEnv* env, Stream stream, uint32_t a, uint32_t h) {
  uint32_t last = r.dev.lastattr;
  if (a == last) return;
  char arg[64];
  std::snprintf(arg, sizeof arg, "%d %d %d %d", static_cast<int32_t>(a),
                static_cast<int32_t>(a & ~last), static_cast<int32_t>(~a & last),
                static_cast<int32_t>(h));
  // Remembered before the macro runs: text that the macro itself sets in this attribute must
  // not run it again.
  r.dev.lastattr = a;
  devmacro(r, env, stream, "attr", arg);
}

const char* putwide(Run& r, FormatEnv* env, const char* cell, Stream stream, bool shown, int dbl) {
  auto put = [&](const char* text, int n) { fputks(r, env, text, stream, n); };
  if (dbl) {
    put("<", 0);
    if (shown) {
      put(cell, 1);
    } else {
      put(" ", 0);
      put(" ", 0);
    }
    put(">", 0);
    return cell + 2;
  }
  if (*cell == ' ') {
    put(" ", 0);
  } else if (shown) {
    put(cell, 0);
    put(">", 0);
  } else {
    put("<", 0);
    put(">", 0);
  }
  return cell + 1;
}

int putattr(Run& r, FormatEnv* env, const char* line, Stream stream, int mode) {
  bool device = (env->mode & kModeDevice) != 0;
  Pass s{r, stream, env, mode, device, device && r.dev.printer != 0};
  if (r.settings.debug) {
    diagf(r, "putattr mode=%04x : ", mode);
    dumpline(r, r.io.diag, line);
  }
  if (line[0] != '\n' && (r.dev.outcode & kOutFixed) && device)
    devmacro(r, env, stream, "KI", nullptr);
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
