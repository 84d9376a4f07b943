// The PDF being written by -T pdf: the file, its fonts, the page being drawn, and what is kept
// to the end of the run (the page objects, the page labels, the link targets and the outline).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run.h"
#include "output/pdf/file.h"
#include "output/pdf/fonts.h"

namespace wem::pdf {

// Where the text goes on the paper, in points, read from the variables at each page.
struct Geometry {
  double paperw = 595;
  double paperh = 842;
  double lmargin = 72;
  double tmargin = 0;  // from the top edge to the first baseline
  double pitch = 12;   // from baseline to baseline
};

// One character cell of a line: the byte or the Shift-JIS pair (lead byte high), its columns
// from the left, its width in columns and the attribute word it carries.
struct Cell {
  uint16_t code;
  int32_t col;
  int32_t cols;
  uint32_t attr;
  uint32_t high;
};

// How a run of glyphs is set: font, horizontal scale, rise above the baseline, and whether the
// glyphs are drawn or only there as text (the characters of rules, which are drawn as strokes).
struct Style {
  Role role;
  double scale;
  double rise;
  bool hidden;
  bool operator==(const Style&) const = default;
};

struct Link {
  double x0, y0, x1, y1;
  uint32_t target;  // the low 16 bits of the target page's ordinal
  int32_t from;     // ordinal of the page the link is on
};

struct Annots {
  int object;  // the page's /Annots array, written at the end
  std::vector<Link> links;
};

struct OutlineItem {
  int32_t indent;  // blank columns before the entry's text
  int32_t page;    // ordinal of its page
  std::u32string title;
};

// Glyph size of all text, in points.
constexpr double kSize = 11;
// Columns are 6 points wide.
constexpr double kColumn = 6;

struct Doc {
  explicit Doc(std::FILE* out) : file(out) {}
  File file;
  Fonts fonts;

  // The resolved glyph of each cell code, regular and bold; role kRoles when not yet resolved.
  std::vector<Glyph> resolved[2];
  std::vector<char32_t> warned;  // characters reported as drawn by the mark
  // For the bytes of printable ASCII: the four hexadecimal digits of the glyph, when it is
  // the regular monospaced font's and one column wide.
  char plainhex[128][4] = {};
  bool plainknown[128] = {};
  bool plainok[128] = {};

  // The line being collected.
  std::vector<Cell> cells;
  int32_t col = 0;
  uint32_t attr = 0;
  uint32_t high = 0;

  // The page being drawn.
  bool open = false;
  Geometry geo;
  int32_t row = 0;
  std::string text;   // text operators, inside BT and ET
  std::string paths;  // rules and underlines
  std::vector<Link> links;
  Role lastrole = kRoles;
  double lastscale = -1;
  bool lasthidden = false;
  double monoscale = 0;  // scale that sets the single-byte font 6 points wide

  // Kept to the end.
  int32_t pages = 0;                                // pages written
  std::vector<int> pageobjects;                     // by ordinal - 1
  std::vector<std::pair<int32_t, int32_t>> labels;  // (page index, number) starting each range
  int32_t lastlabel = 0;
  std::vector<Annots> annots;
  std::vector<OutlineItem> outline;
  std::string fingerprint;  // what the document identifier is made from
};

// The page object of a page (by ordinal from 1), its number given at the first need.
int pageobject(Doc& d, int32_t ordinal);

// Drawing (content.cpp): the cells of one line at the current row.
void drawline(Run& r, Doc& d);
// The usual line drawn at once: n bytes of printable ASCII without attributes, from column 0.
// False, and nothing drawn, when the line's glyphs are not all the regular monospaced font's.
bool drawplain(Run& r, Doc& d, const char* text, size_t n);
// Pages (pages.cpp).
void openpage(Run& r, Doc& d);
void closepage(Run& r, Doc& d, int32_t number);
// The end of the file (nav.cpp, meta.cpp).
int writeoutline(Doc& d);
void writeannots(Doc& d);
std::string pagelabels(const Doc& d);
// The text of a line as a title: escapes left out, runs of blanks made one space, no blank at
// either end.
std::u32string titletext(Run& r, const char* text);
int writeinfo(Run& r, Doc& d, int* metadata, int* intent);
std::string documentid(const Doc& d);

// The Unicode character of a cell code, 0 for none (a control character, a byte that is no
// character of its own).
char32_t unicodeof(Run& r, uint16_t code);

}  // namespace wem::pdf
