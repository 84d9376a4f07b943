// Device writer: puts one character cell at a time on a stream. With the device bit off the bytes
// go out as they are; with it on they are wrapped in PostScript string or PDF text operators or
// left as printer text, double-byte cells optionally become JIS codes, and the user's device
// macros run where the device must switch fonts, open a string or return the carriage.
#include <cstdio>

#include "buffers/buffers.h"
#include "driver/driver.h"
#include "lang/lang.h"
#include "output/output.h"

namespace wem {
namespace {

// What the device bit and `outcode` select for one call.
struct Target {
  bool device;
  bool jis;    // convert double-byte cells to JIS codes
  bool fixed;  // fixed two-byte output: NUL before each printable single byte
  bool ps;
  bool pdf;
};

Target target(Run& r) {
  bool device = (r.envs.cur->mode & kModeDevice) != 0;
  int32_t code = device ? r.vars.outcode : 0;
  return Target{device, (code & 0x1) != 0, (code & 0x2) != 0, (code & 0x4) != 0, (code & 0x8) != 0};
}

void put(Run& r, const char* text, Stream stream) {
  workputs(r, text, stream);
}

// Closes an open PostScript string: with a newline before a device macro or a font switch,
// with a space when a line operator follows on the same line.
void closepsstring(Run& r, Stream stream, bool ownline) {
  if (r.dev.psstring == 0) return;
  if (r.dev.psstring == 1)
    put(r, ownline ? ") s\n" : ") s ", stream);
  else
    put(r, ownline ? "> s\n" : "> s ", stream);
  r.dev.psstring = 0;
}

// Writes a byte inside a PostScript or PDF literal string, escaping the string delimiters.
void putliteral(Run& r, unsigned char c, Stream stream) {
  char text[3] = {'\\', static_cast<char>(c), 0};
  put(r, (c == '(' || c == ')' || c == '\\') ? text : text + 1, stream);
}

void puthex(Run& r, const unsigned char* cell, Stream stream) {
  static const char digits[] = "0123456789abcdef";
  char text[5] = {digits[cell[0] >> 4], digits[cell[0] & 0xF], digits[cell[1] >> 4],
                  digits[cell[1] & 0xF], 0};
  put(r, text, stream);
}

// The switch from single-byte to double-byte text, before a double-byte cell.
void startdouble(Run& r, Stream stream, const Target& t) {
  FormatEnv* env = r.envs.cur;
  if (t.pdf) {
    if (r.vars.pdfmode == 0) {
      put(r, "BT %%2\n", stream);
      r.vars.pdfmode = 1;
      r.vars.pdfkj = -1;
    } else if (r.vars.pdfmode >= 2) {
      put(r, r.vars.pdfmode == 2 ? ") Tj\n" : "> Tj %%2\n", stream);
      r.vars.pdfmode = 1;
    }
    if (r.vars.pdfkj < 1) callhook(r, env, "KI", "2");
    r.vars.pdfkj = 1;
  } else if (!t.fixed && t.device) {
    devmacro(r, stream, env, "KI", "3");
  }
}

int putdouble(Run& r, const char* text, Stream stream, int dbl) {
  Target t = target(r);
  if (r.vars.kjmode == 0) {
    startdouble(r, stream, t);
    t = target(r);  // the switch macro may have changed the settings
  }
  r.vars.kjmode = -1;
  unsigned char cell[3] = {static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]),
                           0};
  if (t.jis) jiscode(cell);
  if (r.settings.debug) diagf(r, "fputks<%2.2s> kj=%d\n", reinterpret_cast<char*>(cell), dbl);
  FormatEnv* env = r.envs.cur;
  if (t.ps) {
    if (r.dev.psstring == 0) {
      callhook(r, env, "TM", nullptr);
      put(r, "<", stream);
      r.dev.psstring = 2;
    }
    puthex(r, cell, stream);
  } else if (t.pdf) {
    if (r.vars.pdfmode == 0) {
      put(r, "BT %%3\n", stream);
      r.vars.pdfmode = 1;
      r.vars.pdfkj = -1;
    }
    if (r.vars.pdfkj < 1) {
      callhook(r, env, "KI", "4");
      r.vars.pdfkj = 1;
    }
    if (r.vars.pdfmode <= 1) {
      callhook(r, env, "TM", nullptr);
      put(r, "<", stream);
      r.vars.pdfmode = 3;
    }
    puthex(r, cell, stream);
  } else if (t.jis && !(cell[0] && cell[1])) {
    // A malformed second byte can convert to a zero byte, which a text write would cut.
    workputc(r, cell[0], stream);
    workputc(r, cell[1], stream);
  } else {
    put(r, reinterpret_cast<char*>(cell), stream);
  }
  r.vars.putcc = wrapadd(r.vars.putcc, 2);
  return 2;
}

// The switch from double-byte to single-byte text, before a single byte.
void enddouble(Run& r, Stream stream, const Target& t) {
  FormatEnv* env = r.envs.cur;
  if (t.pdf) {
    if (r.vars.pdfmode == 0) {
      put(r, "BT %%5\n", stream);
      r.vars.pdfmode = 1;
      r.vars.pdfkj = -1;
    }
    if (r.vars.pdfmode >= 2) {
      put(r, r.vars.pdfmode == 2 ? ") Tj\n" : "> Tj %%2\n", stream);
      r.vars.pdfmode = 1;
      r.vars.pdfkj = 0;
      callhook(r, env, "KO", "2");
    }
    r.vars.pdfkj = -1;
  } else if (t.ps && r.dev.psstring != 0) {
    closepsstring(r, stream, true);
    callhook(r, env, "KO", "3");
  } else if (!t.fixed && t.device) {
    callhook(r, env, "KO", "3");
  }
}

void pspageend(Run& r, Stream stream) {
  closepsstring(r, stream, false);
  put(r, "showpage\n", stream);
  r.dev.devpage = wrapadd(r.dev.devpage, 1);
  char text[64];
  std::snprintf(text, sizeof text, "%%%%Page: %d %d\n", r.dev.devpage, r.dev.devpage);
  put(r, text, stream);
  put(r, "LEFTMARGIN TOPMARGIN moveto SB\n", stream);
  if (getvar(r, "PSROTATE") != 0) put(r, "90 rotate\n", stream);
}

void putps(Run& r, unsigned char c, Stream stream) {
  if (c == '\n' || c == '\r') {
    closepsstring(r, stream, false);
    put(r, c == '\n' ? "LF\n" : "CR\n", stream);
  } else if (c == '\f') {
    pspageend(r, stream);
  } else {
    if (r.dev.psstring == 0) {
      put(r, "(", stream);
      r.dev.psstring = 1;
    }
    putliteral(r, c, stream);
  }
}

// Ends an open PDF string; `hexend` is the operator used after a hexadecimal string.
void closepdfstring(Run& r, Stream stream, const char* hexend) {
  put(r, r.vars.pdfmode == 2 ? ") Tj\n" : hexend, stream);
}

void putpdf(Run& r, unsigned char c, Stream stream) {
  if (c == '\n') {
    if (r.vars.pdfmode >= 2) {
      closepdfstring(r, stream, "> Tj %%3\n");
      r.vars.pdfkj = 0;
    } else if (r.vars.pdfmode == 0) {
      put(r, "BT %%6\n", stream);
      r.vars.pdfkj = -1;
    }
    r.vars.pdfmode = 1;
  } else if (c == '\r') {
    if (r.vars.pdfmode >= 2) {
      closepdfstring(r, stream, "> Tj %%4\n");
    } else if (r.vars.pdfmode == 0) {
      put(r, "BT %%7\n", stream);
      r.vars.pdfkj = -1;
    }
    r.vars.pdfmode = 1;
    callhook(r, r.envs.cur, "CR", nullptr);
  } else if (c == '\f') {
    if (r.vars.pdfmode >= 2) closepdfstring(r, stream, "> Tj %%5\n");
    if (r.vars.pdfmode >= 1) put(r, "ET\n", stream);
    r.vars.pdfmode = 0;
    r.vars.pdfkj = -1;
    r.dev.devpage = wrapadd(r.dev.devpage, 1);
  } else {
    if (r.vars.pdfmode == 0) {
      put(r, "BT %%8\n", stream);
      r.vars.pdfmode = 1;
      r.vars.pdfkj = -1;
    }
    if (r.vars.pdfkj != 0) {
      callhook(r, r.envs.cur, "KO", "4");
      r.vars.pdfkj = 0;
    }
    if (r.vars.pdfmode <= 1) {
      callhook(r, r.envs.cur, "TM", nullptr);
      put(r, "(", stream);
    }
    r.vars.pdfmode = 2;
    r.vars.pdfkj = 0;
    putliteral(r, c, stream);
  }
}

void count(Run& r, unsigned char c) {
  if (c == '\n' || c == '\r') {
    r.vars.putcc = 0;
    if (c == '\n') r.vars.putlc = wrapadd(r.vars.putlc, 1);
  } else if (c == '\f') {
    r.vars.putlc = 0;
  } else {
    r.vars.putcc = wrapadd(r.vars.putcc, 1);
  }
}

int putsingle(Run& r, const char* text, Stream stream, int dbl) {
  Target t = target(r);
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (r.vars.kjmode != 0) {
    enddouble(r, stream, t);
    t = target(r);
  }
  r.vars.kjmode = 0;
  if (r.settings.debug) diagf(r, "fputks<%c> kj=%d\n", c, dbl);
  if (c >= 0x20 && c <= 0x7E && t.fixed && !workfind(r, stream)) workputc(r, 0, stream);
  if ((r.envs.cur->mode & kModeCr) && c == '\n' && text[1] == 0) put(r, "\r", stream);
  if (t.ps) {
    putps(r, c, stream);
  } else if (t.pdf) {
    putpdf(r, c, stream);
  } else {
    char one[2] = {static_cast<char>(c), 0};
    put(r, one, stream);
  }
  count(r, c);
  return 1;
}

}  // namespace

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

void devmacro(Run& r, Stream stream, FormatEnv* env, const char* name, const char* arg) {
  Target t = target(r);
  if (t.ps && r.dev.psstring != 0) {
    closepsstring(r, stream, true);
  } else if (t.pdf && r.vars.pdfmode >= 1) {
    if (r.vars.pdfmode >= 2) closepdfstring(r, stream, "> Tj %%1\n");
    put(r, "ET\n", stream);
    r.vars.pdfmode = 0;
    r.vars.pdfkj = -1;
  }
  callhook(r, env, name, arg);
}

int fputks(Run& r, const char* text, Stream stream, int dbl) {
  return dbl ? putdouble(r, text, stream, dbl) : putsingle(r, text, stream, dbl);
}

}  // namespace wem
