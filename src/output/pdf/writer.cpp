// The writer's entry points: the text of the document arrives in pieces, is cut into cells and
// lines, and lines go onto pages; the end of the run completes the file with the objects kept
// for it, the catalogue and the page tree.
#include <array>
#include <string>

#include "core/core.h"
#include "output/pdf/doc.h"
#include "output/pdf/pdf.h"
#include "text/bytes.h"
#include "text/utf8.h"

namespace wem {

void PdfClose::operator()(pdf::Doc* d) const {
  delete d;
}

using pdf::Doc;

namespace {

// Opens the page the next line goes on. Text set without pages breaks its pages when a page
// length of lines is drawn.
void ready(Run& r, Doc& d) {
  const FormatEnv* top = r.envs.top;
  if (d.open && top && (top->mode & kModeTx) && d.row >= top->pl) pdf::closepage(r, d, d.pages + 1);
  if (!d.open) pdf::openpage(r, d);
}

void line(Run& r, Doc& d) {
  ready(r, d);
  pdf::drawline(r, d);
  d.cells.clear();
  d.col = 0;
}

// Columns of a cell as the formatter counted them: a unit of the user-defined area set narrow
// (-u) is counted as single-byte characters of its columns.
int32_t widthof(const UserArea& area, const char* p, uint16_t code, uint32_t a) {
  if (code > 0xFF) {
    UnitForm f = pairform(area, p);
    if (f != UnitForm::Wide) {
      int32_t n = formcolumns(f);
      return (a & kAttrWide) && !(a & kAttrNarrow) ? 2 * n : n;
    }
    if (a & kAttrWide) return 4;
    return (a & kAttrNarrow) ? 1 : 2;
  }
  return (a & kAttrWide) && code != ' ' ? 2 : 1;
}

// The printable ASCII bytes: a line of nothing else is drawn at once.
const std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x7F; c++) t[c] = true;
  return t;
}();

// A whole line of printable ASCII at the start of a text, drawn at once: true when it was.
bool plainline(Run& r, Doc& d, const char* text, const char** next) {
  const char* p = text;
  while (kPlain[static_cast<unsigned char>(*p)]) p++;
  if (*p != '\n' || !d.cells.empty()) return false;
  ready(r, d);
  if (!pdf::drawplain(r, d, text, static_cast<size_t>(p - text))) return false;
  d.col = 0;
  *next = p + 1;
  return true;
}

}  // namespace

void pdfopen(Run& r) {
  if (!havecp932()) fatal(r, "no CP932 table for -T pdf.", 1);
  r.pdf.reset(new Doc(r.io.out.file));
  Doc& d = *r.pdf;
  d.file.put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  for (int i = 1; i <= 3; i++) d.file.reserve();  // catalogue, page tree, resources
  r.dev.pdfobjno = 1;
}

void pdfspool(Run& r, std::FILE* spool) {
  r.pdf->file.retarget(spool);
}

void pdftext(Run& r, const char* text) {
  Doc& d = *r.pdf;
  const char* rest = text;
  while (*rest && plainline(r, d, rest, &rest)) {
  }
  for (const char* p = rest; *p;) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\v') {
      p += readescape(p, &d.high, &d.attr);
      continue;
    }
    if (c == '\n' || c == '\r' || c == '\f') {
      if (c == '\n') line(r, d);
      if (c == '\r') d.col = 0;
      p++;
      continue;
    }
    uint16_t code = c;
    int32_t w;
    if (isleadbyte(c) && p[1] != '\0') {
      code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(p[1]));
      w = widthof(r.edges.area, p, code, d.attr);
      p += 2;
    } else {
      w = widthof(r.edges.area, p, code, d.attr);
      p++;
    }
    d.cells.push_back({code, d.col, w, d.attr, d.high});
    d.col += w;
  }
}

void pdfpageend(Run& r, int32_t number) {
  Doc& d = *r.pdf;
  if (!d.cells.empty()) line(r, d);
  pdf::closepage(r, d, number);
}

void pdfentry(Run& r, const char* text) {
  Doc& d = *r.pdf;
  int32_t indent = 0;
  for (const char* p = text;; p++) {
    if (*p == '\v') {
      p += escapelength(p) - 1;
    } else if (*p == ' ') {
      indent++;
    } else if (p[0] == '\x81' && p[1] == '\x40') {  // the full-width space
      indent += 2;
      p++;
    } else {
      break;
    }
  }
  std::u32string title = pdf::titletext(r, text);
  if (!title.empty()) d.outline.push_back({indent, d.pages + 1, std::move(title)});
}

void pdfclose(Run& r) {
  Doc& d = *r.pdf;
  if (!d.cells.empty()) line(r, d);
  if (d.open || d.pages == 0) pdf::closepage(r, d, d.pages + 1);
  std::string fonts = d.fonts.write(r, d.file);
  d.file.object(3, "<< /Font << " + fonts + ">> /ProcSet [/PDF /Text] >>");
  pdf::writeannots(d);
  int outline = pdf::writeoutline(d);
  int xmp = 0, intent = 0;
  int info = pdf::writeinfo(r, d, &xmp, &intent);
  std::string kids;
  for (int32_t i = 1; i <= d.pages; i++) kids += std::to_string(pdf::pageobject(d, i)) + " 0 R\n";
  d.file.object(2,
                "<< /Type /Pages /Count " + std::to_string(d.pages) + " /Kids [\n" + kids + "] >>");
  std::string catalog = "<< /Type /Catalog /Pages 2 0 R /PageLabels " + pdf::pagelabels(d);
  if (outline != 0)
    catalog += "\n/Outlines " + std::to_string(outline) + " 0 R /PageMode /UseOutlines";
  catalog += "\n/Metadata " + std::to_string(xmp) + " 0 R /OutputIntents [" +
             std::to_string(intent) + " 0 R] >>";
  d.file.object(1, catalog);
  d.fingerprint += fonts;
  d.file.finish("/Root 1 0 R /Info " + std::to_string(info) + " 0 R /ID " + pdf::documentid(d));
  r.pdf.reset();
}

}  // namespace wem
