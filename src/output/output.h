// Output: the page buffer and the rendering of a line into passes, the device writer for plain
// text, PostScript and PDF, and the attribute and rule passes. `putline` is the way in from the
// rest of the formatter; it and every function below it take the environment the line leaves
// from as a parameter.
#pragma once

#include <cstdint>

#include "core/run.h"

namespace wem {

// Page buffer and output stream.
int putline(Run& r, FormatEnv* env, const char* text, Stream stream);
// Turns page capture off on the top-level environment for as long as it lives, so that what is
// written meanwhile (a page being rendered into the page buffer, the "FF" hook handed that
// buffer) goes to the stream it is given; capture is on again however that ends.
struct CaptureOff {
  Run& r;
  explicit CaptureOff(Run& run);
  ~CaptureOff();
  CaptureOff(const CaptureOff&) = delete;
  CaptureOff& operator=(const CaptureOff&) = delete;
};
void printline(Run& r, FormatEnv* env, const char* line, Stream stream);
uint32_t lineattr(const char* line);

// Device writer.
int fputks(Run& r, FormatEnv* env, const char* text, Stream stream, int dbl);
void devmacro(Run& r, FormatEnv* env, Stream stream, const char* name, const char* arg);
// The end of a page of the top-level environment under the PDF output code: its open text
// object is ended on the output stream, as a form feed does, without counting a page; a captured
// page gets its "ET" in the page buffer. The next page starts with no text object and no font.
void endpdfpage(Run& r, FormatEnv* env);
// True when the writer puts text on the stream as it is, as plain bytes or printer text: the
// device bit off, or on without JIS, fixed two-byte, PostScript or PDF. Such text is what -u
// writes in UTF-8.
bool plaincode(const Device& d, const FormatEnv* env);
// Converts a Shift-JIS double-byte cell in place to its JIS X 0208 code.
void jiscode(unsigned char* cell);

// Attributes and rules. A pass mode has the attribute bits of the cells the pass prints.
enum : int {
  kPassMain = 0x00,   // the text of the line
  kPassUnder = 0x01,  // underscores under the underlined cells
  kPassBold = 0x02,   // the bold cells once more
  kPassUpper = 0x08,  // the upper-line cells, on the line above a tall line
  kPassRules = 0xC0,  // the rule cells of both kinds, on the line above a tall line
  kPassVrule = 0x80,  // the vertical-rule cells alone, after the main pass, on a printer
};
int putattr(Run& r, FormatEnv* env, const char* line, Stream stream, int mode);
void attrmacro(Run& r, FormatEnv* env, Stream stream, uint32_t a, uint32_t h);
const char* putwide(Run& r, FormatEnv* env, const char* cell, Stream stream, bool shown, int dbl);

}  // namespace wem
