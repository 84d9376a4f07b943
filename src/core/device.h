// The output device's state: the settings a document makes through variables (which device,
// what the printer can do, which attributes it cannot) and what the writer keeps between cells
// and lines (string and text-object states, the double-byte shift, the counters). The run owns
// one; the output layer reads and writes it, and the variable layer reaches the named fields
// through it. The names of the values each field takes stand beside it. With it, the attribute
// bits and their masking, which the variable layer and the escapes apply as well as the writer.
#pragma once

#include <cstdint>

namespace wem {

// Attribute bits (low half of an attribute word).
enum : uint32_t {
  kAttrUnder = 0x0001,
  kAttrBold = 0x0002,
  kAttrWide = 0x0004,
  kAttrUpper = 0x0008,
  kAttrNarrow = 0x0030,
  kAttrRule = 0x0040,
  kAttrVrule = 0x0080,
  kAttrRules = 0x00C0,
  kAttrRef = 0x8000,
};

// `outcode` bits; each acts only while the device bit of the environment is on.
enum : int32_t {
  kOutJis = 0x1,         // double-byte cells become JIS codes
  kOutFixed = 0x2,       // fixed two-byte: a NUL before each printable single byte, no font
                         // switch macros around double-byte text
  kOutPostScript = 0x4,  // text in PostScript string operators
  kOutPdf = 0x8,         // text in PDF text objects
};

// `printer` bits, as the attribute passes test them; 0 is no device printer.
enum : int32_t {
  kPrinterUpper = 0x1,        // prints the upper-line cells of every kind
  kPrinterUpperDouble = 0x2,  // prints the upper-line cells of double-byte cells only
  kPrinterAbove = ~0x3,       // any bit above those: prints upper-line cells as kPrinterUpper
};

// `kjmode`: the kind of the last cell written.
enum : int32_t { kKjSingle = 0, kKjDouble = -1 };

// `pdfmode`: how far a PDF text object is open.
enum : int32_t { kPdfClosed = 0, kPdfText = 1, kPdfLiteral = 2, kPdfHex = 3 };

// `pdfkj`: the PDF font selected last.
enum : int32_t { kPdfNoFont = -1, kPdfSingleFont = 0, kPdfDoubleFont = 1 };

// The PostScript string open on the output, if any.
enum : int32_t { kPsClosed = 0, kPsLiteral = 1, kPsHex = 2 };

struct Device {
  // Settings, each also a variable of the same name.
  int32_t outcode = 0;
  int32_t printer = 0;   // the printer's capability bits, 0 for no device printer
  int32_t attrmask = 0;  // attribute bits the printer cannot do itself (see maskattr)

  // Writer state. The fields that are variables hold whatever a document stores in them; the
  // writer tests them against the names above.
  int32_t kjmode = kKjSingle;
  int32_t pdfmode = kPdfClosed;
  int32_t pdfkj = kPdfNoFont;
  int32_t putcc = 0;     // columns written on the current line
  int32_t putlc = 0;     // line feeds written since the last form feed
  int32_t pdfobjno = 0;  // the PDF object number counter (variable pdf_objno)
  int32_t psstring = kPsClosed;
  int32_t devpage = 1;  // number of the page being written, in PostScript and PDF

  // Line rendering state.
  int32_t halflf = 0;     // -1 while the printer is in half-line-feed mode
  uint32_t lastattr = 0;  // the last attribute word given to the "attr" macro
};

// `attrmask` names the attribute bits the printer cannot do itself, and maskattr clears them from
// an attribute word. Which of them it may clear depends on where the word is going:
enum : uint32_t {
  // Into the variable `attr`: underline and bold always pass, because the underline and bold
  // passes make them when the printer cannot.
  kMaskVariable = ~(kAttrUnder | kAttrBold),
  // Into the environment by .at, or into a line by the "%t" escape: as for the variable, and the
  // bits from 0x8000 up (the reference and the high half) pass too.
  kMaskCommand = 0x7FFCu,
  // To the "attr" macro, from an escape in a line being written: every bit named is kept from it.
  kMaskDevice = 0xFFFFFFFFu,
};
inline uint32_t maskattr(const Device& d, uint32_t a, uint32_t maskable) {
  return a & ~(static_cast<uint32_t>(d.attrmask) & maskable);
}

}  // namespace wem
