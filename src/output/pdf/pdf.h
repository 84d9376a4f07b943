// The PDF writer of -T pdf: the finished lines of the document, with their attributes, become
// the pages of a PDF file written on the output stream as each page ends; the fonts (embedded
// as subsets), the links, the outline and the document information follow at the end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/run.h"

namespace wem {

// Starts the file on the output stream.
void pdfopen(Run& r);
// The output is held back from here on (contents at the front, read again): the rest of the
// file goes to `spool`, which is given out after the part written before.
void pdfspool(Run& r, std::FILE* spool);
// Text on its way to the output: lines ending in line feeds, with attribute escapes.
void pdftext(Run& r, const char* text);
// Page assembly ended the page numbered `number`.
void pdfpageend(Run& r, int32_t number);
// A contents entry was recorded: an outline item for the page being made.
void pdfentry(Run& r, const char* text);
// The end of the run: the last page, the fonts, the navigation, the metadata and the
// cross-reference table.
void pdfclose(Run& r);

}  // namespace wem
