// Break classes and display widths: which tokens a line may not break after (opening brackets)
// or before (closing brackets and punctuation), and how many columns a text occupies with its
// attribute escapes, double-width and narrow text and Shift-JIS characters.
#include <iterator>

#include "format/filler.h"
#include "format/format.h"
#include "text/bytes.h"
#include "text/utf8.h"

namespace wem {
namespace {

struct ClassEntry {
  const char* text;
  int8_t cls;
};

// Looked up in this order; the double-byte entries are Shift-JIS.
constexpr ClassEntry kClasses[] = {
    {"(", kClassOpening},
    {")", kClassClosing},
    {"{", kClassOpening},
    {"}", kClassClosing},
    {"<", kClassOpening},
    {">", kClassClosing},
    {"[", kClassOpening},
    {"]", kClassClosing},
    {",", kClassPunctuation},
    {".", kClassPunctuation},
    {"?", kClassPunctuation},
    {"!", kClassPunctuation},
    {":", kClassClosing},
    {";", kClassClosing},
    {"\x81\x69", kClassOpening},
    {"\x81\x6A", kClassClosing},
    {"\x81\x6F", kClassOpening},
    {"\x81\x70", kClassClosing},
    {"\x81\x6D", kClassOpening},
    {"\x81\x6E", kClassClosing},
    {"\x81\x83", kClassOpening},
    {"\x81\x84", kClassClosing},
    {"\x81\x75", kClassOpening},
    {"\x81\x76", kClassClosing},
    {"\x81\x77", kClassOpening},
    {"\x81\x78", kClassClosing},
    {"\x81\x47", kClassClosing},
    {"\x81\x46", kClassClosing},
    {"\x81\x5B", kClassClosing},
    {"\x81\x49", kClassPunctuation},
    {"\x81\x44", kClassPunctuation},
    {"\x81\x43", kClassPunctuation},
    {"\x81\x48", kClassPunctuation},
    {"\x81\x41", kClassPunctuation},
    {"\x81\x42", kClassPunctuation},
    {"\x81\x68", kClassPunctuation},
};

// The table as two maps indexed by byte: one-byte texts, and two-byte texts by their second
// byte (every double-byte entry begins with 0x81). Built from the table, so the first entry
// for a text decides, as a lookup in table order would.
struct ClassMaps {
  signed char single[256];
  signed char after81[256];
};

constexpr ClassMaps makemaps() {
  ClassMaps m{};
  for (size_t i = std::size(kClasses); i-- > 0;) {
    const char* t = kClasses[i].text;
    signed char cls = static_cast<signed char>(kClasses[i].cls);
    if (t[1] == '\0') {
      m.single[static_cast<unsigned char>(t[0])] = cls;
    } else {
      m.after81[static_cast<unsigned char>(t[1])] = cls;
    }
  }
  return m;
}

constexpr bool doublesafter81() {
  for (const ClassEntry& e : kClasses) {
    if (e.text[1] != '\0' && e.text[0] != '\x81') return false;
  }
  return true;
}
static_assert(doublesafter81(), "the second map covers only double-byte texts beginning 0x81");

constexpr ClassMaps kMaps = makemaps();

}  // namespace

// Only a text of one byte, or a double-byte token of one character, can be in the table.
int8_t textclass(const char* text, int32_t len, uint32_t type) {
  if (len == 1) return kMaps.single[static_cast<unsigned char>(text[0])];
  if ((type & kTokDouble) == 0 || len != 2 || text[0] != '\x81') return kClassOrdinary;
  return kMaps.after81[static_cast<unsigned char>(text[1])];
}

int breakclass(const Token* token) {
  if ((token->attr & kAttrNarrow) && token->prespace < 0) return kClassClosing;
  return token->cls;
}

// Columns up to the end of the text or a newline. An escape sets the attribute from its low
// half and takes no columns; a space is always one column wide; a narrow unit (-u) is a
// single-byte character of one column, or of none.
int textwidth(const char* text, uint32_t attr, const UserArea* units) {
  int width = 0;
  int unit = (attr & kAttrWide) ? 2 : 1;
  const char* p = text;
  while (*p != '\0' && *p != '\n') {
    if (*p == '\v') {
      int n = escapelength(p);
      uint32_t low;
      if (escapelow(p, n, &low)) {
        attr = low;
        unit = (attr & kAttrWide) ? 2 : 1;
      }
      p += n;
    } else if (isleadbyte(*p)) {
      if (p[1] == '\0') break;
      int columns = units != nullptr ? formcolumns(pairform(*units, p)) : 2;
      if (columns == 2) {
        width += (attr & kAttrNarrow) ? 1 : 2 * unit;
      } else {
        width += (attr & kAttrNarrow) ? columns : columns * unit;
      }
      p += 2;
    } else {
      width += (*p == ' ' || (attr & kAttrNarrow)) ? 1 : unit;
      p++;
    }
  }
  return width;
}

}  // namespace wem
