// Output: the page buffer and the rendering of a line into passes, the device writer for plain
// text, PostScript and PDF, and the attribute and rule passes.
#pragma once

#include <cstdint>

#include "driver/run.h"

namespace wem {

// Page buffer and output stream.
int putline(Run& r, const char* text, Stream stream);
int printline(Run& r, const char* line, Stream stream);
uint32_t lineattr(const char* line);
// Reads the in-line attribute escape at p (the byte 0x0B first): h from its first four digits,
// a from its last four. Returns its length: 9, or less when the text ends inside it.
int readescape(const char* p, uint32_t* h, uint32_t* a);

// Device writer.
int fputks(Run& r, const char* text, Stream stream, int dbl);
void devmacro(Run& r, Stream stream, FormatEnv* env, const char* name, const char* arg);
// Converts a Shift-JIS double-byte cell in place to its JIS X 0208 code.
void jiscode(unsigned char* cell);

// Attributes and rules.
int putattr(Run& r, const char* line, Stream stream, int mode);
int attrmacro(Run& r, Stream stream, uint32_t a, uint32_t h);
const char* putwide(Run& r, const char* cell, Stream stream, bool shown, int dbl);

}  // namespace wem
