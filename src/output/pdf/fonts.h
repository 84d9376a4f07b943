// The fonts of the file: found on the system (or named by the user), loaded when first needed,
// asked for glyphs, and at the end embedded as subsets of the glyphs drawn. Content streams use
// the full font's glyph numbers as character codes; the subset's own numbers are reached
// through a /CIDToGIDMap, so pages are written before the subset is made.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/run.h"
#include "output/pdf/file.h"

namespace wem::pdf {

// The fonts, by what they draw. Single-byte text takes a monospaced font of 0.6 em with a real
// backslash; Japanese text the IPA fonts, Mincho for regular text, Gothic for bold.
enum Role : int { kMono = 0, kMonoBold = 1, kMincho = 2, kGothic = 3, kRoles = 4 };

// A character code of the content streams in one of the fonts: the full font's glyph number,
// or a code given beyond the font's glyphs to a glyph drawn for another character (a twin, or
// the mark for a character no font has), so that each code maps to its own text.
struct Glyph {
  Role role = kMono;
  uint16_t cid = 0;
  uint16_t advance = 0;  // in thousandths of an em
};

struct Font {
  bool loaded = false;
  std::string file;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  unsigned upem = 1000;
  unsigned glyphs = 0;          // glyphs of the font: the codes below are glyph numbers
  std::vector<char32_t> text;   // by code: the character it stands for, 0 if unused
  std::vector<uint16_t> stand;  // by code from `glyphs` on: the glyph drawn
  bool used = false;
  uint16_t gid(size_t cid) const {
    return cid < glyphs ? static_cast<uint16_t>(cid) : stand[cid - glyphs];
  }
};

class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();
  // The glyph of a character in one font, 0 when the font lacks it. Loads the font first.
  uint16_t lookup(Run& r, Role role, char32_t c);
  // The code that draws glyph gid of a font for the character c, noted as used: the glyph's
  // own number when it is c's glyph or not yet taken by another character, else a code of its
  // own for c.
  Glyph use(Role role, uint16_t gid, char32_t c);
  // Advance of a code's glyph in thousandths of an em.
  int advance(Run& r, Role role, uint16_t cid);
  bool used(Role role) const { return fonts_[role].used; }
  // Embeds every font used as a subset; returns the /Font resource entries.
  std::string write(Run& r, File& file);

 private:
  Font& get(Run& r, Role role);
  Font fonts_[kRoles];
};

// The character drawn in place of one that a font lacks, as typesetters use it; 0 when none.
char32_t twin(char32_t c);

}  // namespace wem::pdf
