// Device writer: puts one character cell at a time on a stream. The device bit and `outcode`
// choose an output code once per write: plain bytes, printer text, PostScript string operators
// or PDF text operators, each a table of what to do at a font switch, at a double-byte cell, at
// a single byte and before a device macro. JIS conversion and fixed two-byte output combine
// with any of them. The user's device macros run where the device must switch fonts, open a
// string or return the carriage. With -u, plain bytes and printer text on a plain stream go out
// in UTF-8; the device strings keep the code their fonts read.
#include <cstdio>

#include "buffers/buffers.h"
#include "buffers/edges.h"
#include "core/core.h"
#include "driver/door.h"
#include "lang/lang.h"
#include "output/output.h"
#include "text/bytes.h"

namespace wem {
namespace {

struct Code;

// One write: where it goes, the environment it is set in, and the output code and options in
// force.
struct Out {
  Run& r;
  Device& d;
  Stream stream;
  FormatEnv* env;
  const Code* code = nullptr;
  bool jis = false;    // double-byte cells become JIS codes
  bool fixed = false;  // fixed two-byte output
  Out(Run& run, Stream s, FormatEnv* e) : r(run), d(run.dev), stream(s), env(e) { choose(); }
  // Once per write, and again after a font switch macro, which may have changed the settings.
  void choose();
};

// An output code: what the writer does at each point of a write.
struct Code {
  void (*todouble)(Out&);  // before the first double-byte cell after single-byte text
  void (*tosingle)(Out&);  // before the first single byte after double-byte text
  void (*cell)(Out&, const unsigned char* cell);  // a double-byte cell, converted already
  void (*byte)(Out&, unsigned char c);
  void (*close)(Out&);  // before a device macro: ends what the code has open
};

void put(Out& o, const char* text) {
  workputs(o.r, text, o.stream);
}

// Runs a device macro after ending what the output code has open.
void devhook(Out& o, const char* name, const char* arg) {
  o.code->close(o);
  callhook(o.r, o.env, name, arg);
}

void nothing(Out&) {}

// Opens a PostScript or PDF string after the "TM" macro has placed it.
void startstring(Out& o, const char* open) {
  callhook(o.r, o.env, "TM", nullptr);
  put(o, open);
}

// Bytes as they are.

// JIS conversion of a malformed second byte can give a zero byte, which a text write would cut.
void plaincell(Out& o, const unsigned char* cell) {
  if (cell[0] && cell[1]) {
    put(o, reinterpret_cast<const char*>(cell));
  } else {
    workputc(o.r, cell[0], o.stream);
    workputc(o.r, cell[1], o.stream);
  }
}

void plainbyte(Out& o, unsigned char c) {
  char one[2] = {static_cast<char>(c), 0};
  put(o, one);
}

// The cells in UTF-8, each written whole. A cell cut short by the end of the text is written
// up to its end.
void utf8cell(Out& o, const unsigned char* cell) {
  size_t n = cell[0] == 0 ? 0 : cell[1] == 0 ? 1 : 2;
  pututf8(o.r, reinterpret_cast<const char*>(cell), n, o.stream);
}

void utf8byte(Out& o, unsigned char c) {
  char one = static_cast<char>(c);
  pututf8(o.r, &one, 1, o.stream);
}

// Printer text: the bytes, with the font switch macros around double-byte text unless the
// output is fixed two-byte.

void printertodouble(Out& o) {
  if (!o.fixed) devhook(o, "KI", "3");
}

void printertosingle(Out& o) {
  if (!o.fixed) callhook(o.r, o.env, "KO", "3");
}

// PostScript: single bytes in literal strings, double-byte cells in hexadecimal strings, both
// shown with the procedure s; line feeds, carriage returns and pages through LF, CR and SB.

// Writes a byte inside a PostScript or PDF literal string, escaping the string delimiters.
void putliteral(Out& o, unsigned char c) {
  char text[3] = {'\\', static_cast<char>(c), 0};
  put(o, (c == '(' || c == ')' || c == '\\') ? text : text + 1);
}

void puthex(Out& o, const unsigned char* cell) {
  static const char digits[] = "0123456789abcdef";
  char text[5] = {digits[cell[0] >> 4], digits[cell[0] & 0xF], digits[cell[1] >> 4],
                  digits[cell[1] & 0xF], 0};
  put(o, text);
}

// Ends an open PostScript string: with a newline before a device macro or a font switch, with a
// space when a line operator follows on the same line.
void endpsstring(Out& o, bool ownline) {
  if (o.d.psstring == kPsClosed) return;
  if (o.d.psstring == kPsLiteral)
    put(o, ownline ? ") s\n" : ") s ");
  else
    put(o, ownline ? "> s\n" : "> s ");
  o.d.psstring = kPsClosed;
}

void pstosingle(Out& o) {
  if (o.d.psstring == kPsClosed) return printertosingle(o);
  endpsstring(o, true);
  callhook(o.r, o.env, "KO", "3");
}

void pscell(Out& o, const unsigned char* cell) {
  if (o.d.psstring == kPsClosed) {
    startstring(o, "<");
    o.d.psstring = kPsHex;
  }
  puthex(o, cell);
}

void pspage(Out& o) {
  endpsstring(o, false);
  put(o, "showpage\n");
  o.d.devpage = wrapadd(o.d.devpage, 1);
  char text[64];
  std::snprintf(text, sizeof text, "%%%%Page: %d %d\n", o.d.devpage, o.d.devpage);
  put(o, text);
  put(o, "LEFTMARGIN TOPMARGIN moveto SB\n");
  if (getvar(o.r, "PSROTATE") != 0) put(o, "90 rotate\n");
}

void psbyte(Out& o, unsigned char c) {
  if (c == '\n' || c == '\r') {
    endpsstring(o, false);
    put(o, c == '\n' ? "LF\n" : "CR\n");
  } else if (c == '\f') {
    pspage(o);
  } else {
    if (o.d.psstring == kPsClosed) {
      put(o, "(");
      o.d.psstring = kPsLiteral;
    }
    putliteral(o, c);
  }
}

void psclose(Out& o) {
  endpsstring(o, true);
}

// PDF: text objects ("BT" ... "ET") whose literal and hexadecimal strings are shown with Tj.
// The number in each "%%" comment tells which rule wrote the operator.

// Opens a text object when none is open.
void opentext(Out& o, const char* bt) {
  if (o.d.pdfmode != kPdfClosed) return;
  put(o, bt);
  o.d.pdfmode = kPdfText;
  o.d.pdfkj = kPdfNoFont;
}

// Ends an open string, leaving the text object open; `hexend` is the operator written after a
// hexadecimal string. False when no string was open.
bool endstring(Out& o, const char* hexend) {
  if (o.d.pdfmode < kPdfLiteral) return false;
  put(o, o.d.pdfmode == kPdfLiteral ? ") Tj\n" : hexend);
  o.d.pdfmode = kPdfText;
  return true;
}

// Ends the text object and what is open in it.
void endtext(Out& o, const char* hexend) {
  endstring(o, hexend);
  if (o.d.pdfmode >= kPdfText) put(o, "ET\n");
  o.d.pdfmode = kPdfClosed;
  o.d.pdfkj = kPdfNoFont;
}

void pdftodouble(Out& o) {
  opentext(o, "BT %%2\n");
  endstring(o, "> Tj %%2\n");
  if (o.d.pdfkj < kPdfDoubleFont) callhook(o.r, o.env, "KI", "2");
  o.d.pdfkj = kPdfDoubleFont;
}

void pdftosingle(Out& o) {
  opentext(o, "BT %%5\n");
  if (endstring(o, "> Tj %%2\n")) {
    o.d.pdfkj = kPdfSingleFont;
    callhook(o.r, o.env, "KO", "2");
  }
  o.d.pdfkj = kPdfNoFont;
}

void pdfcell(Out& o, const unsigned char* cell) {
  opentext(o, "BT %%3\n");
  if (o.d.pdfkj < kPdfDoubleFont) {
    callhook(o.r, o.env, "KI", "4");
    o.d.pdfkj = kPdfDoubleFont;
  }
  if (o.d.pdfmode <= kPdfText) {
    startstring(o, "<");
    o.d.pdfmode = kPdfHex;
  }
  puthex(o, cell);
}

void pdfbyte(Out& o, unsigned char c) {
  if (c == '\n') {
    if (endstring(o, "> Tj %%3\n"))
      o.d.pdfkj = kPdfSingleFont;
    else
      opentext(o, "BT %%6\n");
    o.d.pdfmode = kPdfText;
  } else if (c == '\r') {
    if (!endstring(o, "> Tj %%4\n")) opentext(o, "BT %%7\n");
    o.d.pdfmode = kPdfText;
    callhook(o.r, o.env, "CR", nullptr);
  } else if (c == '\f') {
    endtext(o, "> Tj %%5\n");
    o.d.devpage = wrapadd(o.d.devpage, 1);
  } else {
    opentext(o, "BT %%8\n");
    if (o.d.pdfkj != kPdfSingleFont) {
      callhook(o.r, o.env, "KO", "4");
      o.d.pdfkj = kPdfSingleFont;
    }
    if (o.d.pdfmode <= kPdfText) startstring(o, "(");
    o.d.pdfmode = kPdfLiteral;
    o.d.pdfkj = kPdfSingleFont;
    putliteral(o, c);
  }
}

void pdfclose(Out& o) {
  if (o.d.pdfmode >= kPdfText) endtext(o, "> Tj %%1\n");
}

// PostScript and PDF both: an open PostScript string is ended first.
void bothclose(Out& o) {
  if (o.d.psstring != kPsClosed)
    psclose(o);
  else
    pdfclose(o);
}

constexpr Code kPlain{nothing, nothing, plaincell, plainbyte, nothing};
constexpr Code kPlainUtf8{nothing, nothing, utf8cell, utf8byte, nothing};
constexpr Code kPrinter{printertodouble, printertosingle, plaincell, plainbyte, nothing};
constexpr Code kPrinterUtf8{printertodouble, printertosingle, utf8cell, utf8byte, nothing};
constexpr Code kPostScript{printertodouble, pstosingle, pscell, psbyte, psclose};
constexpr Code kPdf{pdftodouble, pdftosingle, pdfcell, pdfbyte, pdfclose};
// With both bits the font switches follow PDF and the text PostScript.
constexpr Code kBoth{pdftodouble, pdftosingle, pscell, psbyte, bothclose};

void Out::choose() {
  bool utf8 = r.settings.utf8 && plaincode(d, env) && !workfind(r, stream);
  if (!(env->mode & kModeDevice)) {
    code = utf8 ? &kPlainUtf8 : &kPlain;
    jis = fixed = false;
    return;
  }
  int32_t bits = d.outcode;
  bool ps = (bits & kOutPostScript) != 0;
  bool pdf = (bits & kOutPdf) != 0;
  code = ps && pdf ? &kBoth : ps ? &kPostScript : pdf ? &kPdf : utf8 ? &kPrinterUtf8 : &kPrinter;
  jis = (bits & kOutJis) != 0;
  fixed = (bits & kOutFixed) != 0;
}

void count(Device& d, unsigned char c) {
  if (c == '\n' || c == '\r') {
    d.putcc = 0;
    if (c == '\n') d.putlc = wrapadd(d.putlc, 1);
  } else if (c == '\f') {
    d.putlc = 0;
  } else {
    d.putcc = wrapadd(d.putcc, 1);
  }
}

int putdouble(Out& o, const char* text, int dbl) {
  if (o.d.kjmode == kKjSingle) {
    o.code->todouble(o);
    o.choose();
  }
  o.d.kjmode = kKjDouble;
  unsigned char cell[3] = {static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]),
                           0};
  if (o.r.settings.utf8 && !plaincode(o.d, o.env)) fontcell(o.r, cell);
  if (o.jis) jiscode(cell);
  if (o.r.settings.debug) diagf(o.r, "fputks<%2.2s> kj=%d\n", reinterpret_cast<char*>(cell), dbl);
  o.code->cell(o, cell);
  o.d.putcc = wrapadd(o.d.putcc, 2);
  return 2;
}

int putsingle(Out& o, const char* text, int dbl) {
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (o.d.kjmode != kKjSingle) {
    o.code->tosingle(o);
    o.choose();
  }
  o.d.kjmode = kKjSingle;
  if (o.r.settings.debug) diagf(o.r, "fputks<%c> kj=%d\n", c, dbl);
  if (c >= 0x20 && c <= 0x7E && o.fixed && !workfind(o.r, o.stream)) workputc(o.r, 0, o.stream);
  if ((o.env->mode & kModeCr) && c == '\n' && text[1] == 0) put(o, "\r");
  o.code->byte(o, c);
  count(o.d, c);
  return 1;
}

}  // namespace

bool plaincode(const Device& d, const FormatEnv* env) {
  constexpr int32_t kConverted = kOutJis | kOutFixed | kOutPostScript | kOutPdf;
  return !(env->mode & kModeDevice) || !(d.outcode & kConverted);
}

void jiscode(unsigned char* cell) {
  int s1 = cell[0];
  int s2 = cell[1];
  int j1 = s1 < 0xE0 ? 2 * s1 - 0xE1 : 2 * s1 - 0x161;
  int t = (s2 >= 0x80 ? s2 - 1 : s2) - 0x40;
  if (t >= 0x5E) {
    j1 += 1;
    t -= 0x5E;
  }
  cell[0] = static_cast<unsigned char>(j1);
  cell[1] = static_cast<unsigned char>(t + 0x21);
}

void devmacro(Run& r, FormatEnv* env, Stream stream, const char* name, const char* arg) {
  Out o(r, stream, env);
  devhook(o, name, arg);
}

int fputks(Run& r, FormatEnv* env, const char* text, Stream stream, int dbl) {
  Out o(r, stream, env);
  return dbl ? putdouble(o, text, dbl) : putsingle(o, text, dbl);
}

void endpdfpage(Run& r, FormatEnv* env) {
  if (!(r.dev.outcode & kOutPdf) || !(env->mode & kModeDevice)) return;
  if (!(env->mode & kModeCapture)) {
    Out o(r, r.io.out, env);
    endtext(o, "> Tj %%5\n");
  } else if (workfind(r, r.io.pagebuf)) {
    workputs(r, "ET\n", r.io.pagebuf);
  }
  r.dev.pdfmode = kPdfClosed;
  r.dev.pdfkj = kPdfNoFont;
}

}  // namespace wem
