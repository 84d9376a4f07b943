// UTF-8 at the edges of a run (-u): the codec between UTF-8 and the internal text, which stays
// Shift-JIS in its common Windows form, CP932. Every character CP932 has becomes its CP932 bytes
// (half-width katakana one byte, so widths are those of a Japanese terminal). Anything else is a
// unit kept under a code of CP932's user-defined area, given out for the length of the run and
// written back as itself: a character CP932 lacks, a user-perceived character of several
// (a letter and its accents, an emoji and its modifiers), and a character CP932 has that is set
// narrow here (an ambiguous one in Western text, see below). A unit is a double-byte pair
// inside, and the area records how it is set: wide as a double-byte character, or narrow, one
// column, as part of a word or as a bracket. Text that cannot be kept becomes the geta mark,
// which the caller reports with the place it came from.
//
// Characters whose East Asian Width is Ambiguous (curly quotes, the degree sign, Greek and
// Cyrillic letters) are wide, as CP932 sets them, in Japanese text and narrow in Western text:
// such a character whose nearest character before or after it on its line, spaces and other
// ambiguous characters passed over, is a narrow letter or digit is narrow. A setting makes them
// all narrow or all wide instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wem {

// The mark that stands for text that cannot be kept: the geta mark, U+3013.
constexpr uint16_t kGeta = 0x81AC;
// CP932's user-defined area: lead bytes 0xF0 to 0xF9, each with the 188 trail bytes.
constexpr int kUserCodes = 1880;

// How a unit of the user-defined area is set: as a double-byte character (two columns, breaking
// like a kanji), or in one column as part of a word, as an opening or a closing bracket, or in
// no column as part of a word (a mark or joiner standing alone).
enum class UnitForm : uint8_t { Wide, Word, Opening, Closing, Zero };

// Columns of a unit of the form.
inline int formcolumns(UnitForm f) {
  return f == UnitForm::Wide ? 2 : f == UnitForm::Zero ? 0 : 1;
}

// How characters of Ambiguous width are set: by the text around them, or all narrow or wide.
enum class AmbiguousWidth : uint8_t { Context, Narrow, Wide };

// Where a line being decoded stands for the ambiguous characters: whether the nearest character
// decoded before `mark` (spaces and ambiguous characters passed over) is a narrow letter or
// digit, and the last look ahead, kept so that a run of ambiguous characters is looked over
// once. Positions count from the start of the bytes of one decoding call.
struct LineContext {
  bool western = false;
  size_t mark = 0;
  size_t aheadfrom = 0;  // the look ahead from here up to `aheadto` found `aheadwestern`
  size_t aheadto = 0;
  bool aheadwestern = false;
};

// The units met in one run, each with its code of the user-defined area. A private-use
// character U+E000 to U+E757 is CP932's own character of that area: it takes its own code while
// that is free. Other units take the free codes from the top down, which leaves the low codes,
// where private-use characters are mostly found, to those.
struct UserArea {
  // A unit of one character -> its code; a narrow one is keyed with kNarrowKey added.
  std::unordered_map<char32_t, uint16_t> code;
  // A unit of several characters, keyed by its form and UTF-8 -> its code.
  std::unordered_map<std::string, uint16_t> clusters;
  std::vector<char32_t> character;    // code's index -> (first) character, 0 when free
  std::vector<std::string> cluster;   // code's index -> UTF-8 of a unit of several characters
  std::vector<UnitForm> form;         // code's index -> how it is set
  int top = kUserCodes;               // the codes from here up are all taken
  std::unordered_set<char32_t> lost;  // characters reported as replaced
  std::unordered_set<uint16_t> substituted;            // codes reported as beyond the device fonts
  AmbiguousWidth ambiguous = AmbiguousWidth::Context;  // set by the reader before decoding
  LineContext line;
  // A unit of one character of two bytes of UTF-8 (below U+0800) -> its code, wide then narrow,
  // the same as `code` holds, at hand for the accented letters of European text; 0 none yet.
  std::vector<uint16_t> small;
  // A unit of one character of two bytes of UTF-8 whose code does not hang on the text around
  // it -> its code with the kPair bits of what it does to the line context; 0 none yet. Kept for
  // the setting of `ambiguous` in `pairsfor`, emptied when that changes.
  std::vector<uint32_t> pairs;
  AmbiguousWidth pairsfor = AmbiguousWidth::Context;
};
// Line context bits of UserArea::pairs: the character is passed over (ambiguous), or it is a
// narrow letter or digit.
constexpr uint32_t kPairPassed = 0x10000;
constexpr uint32_t kPairWestern = 0x20000;
constexpr char32_t kNarrowKey = 0x80000000;

// The index of a code of the user-defined area, or -1.
inline int userindex(uint16_t code) {
  int lead = code >> 8;
  int trail = code & 0xFF;
  bool istrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
  if (lead < 0xF0 || lead > 0xF9 || !istrail) return -1;
  return (lead - 0xF0) * 188 + (trail < 0x80 ? trail - 0x40 : trail - 0x80 + 63);
}

// True for a lead byte of the user-defined area.
inline bool isuserlead(char b) {
  auto u = static_cast<unsigned char>(b);
  return u >= 0xF0 && u <= 0xF9;
}

// How the double-byte character at p is set: its unit's form for a code this run gave out, else
// as a double-byte character.
inline UnitForm pairform(const UserArea& a, const char* p) {
  if (!isuserlead(p[0]) || a.form.empty()) return UnitForm::Wide;
  int i = userindex(static_cast<uint16_t>(static_cast<unsigned char>(p[0]) << 8 |
                                          static_cast<unsigned char>(p[1])));
  return i < 0 ? UnitForm::Wide : a.form[static_cast<size_t>(i)];
}

// What decoding (and reading) met, to be reported by the caller with the source and line.
struct DecodeNotes {
  bool invalid = false;        // bytes that are not UTF-8 were replaced by the geta mark
  std::vector<char32_t> lost;  // characters replaced for want of a free code, first met now
  bool nul = false;            // a NUL byte cut the line short (the reader notes the first)
};

// True when the CP932 tables could be made (they are made at the first call, from the C
// library's converter).
bool havecp932();

enum class Decoded {
  All,    // every byte given was decoded
  Full,   // the next character does not fit the room left
  Short,  // the bytes end inside a character: more are needed to decode it
};

// Decodes UTF-8 from `from` (len bytes) into `to`, at most room bytes, whole characters only.
// With `more`, the text goes on after these bytes, so a character cut at their end is left for
// the next call; without, it is invalid. `used` and `made` receive the bytes taken and written.
Decoded decodeutf8(UserArea& area, const char* from, size_t len, bool more, char* to, size_t room,
                   size_t& used, size_t& made, DecodeNotes& notes);

// Decodes a whole text (a name or an -x text) into internal text, a line of its own.
std::string decodetext(UserArea& area, const std::string& text, DecodeNotes& notes);

// The CP932 code that device fonts of CP932 draw for a code of the user-defined area: the code
// itself when it was not given out, or given to its own private-use character; the character's
// own CP932 code for a unit of one character set narrow here, or one of the characters other
// tables put on a CP932 code (`exact`); otherwise the first character's double-byte code for a
// unit of several characters, or the geta mark (not `exact`: a substitute).
uint16_t fontcode(const UserArea& area, uint16_t code, bool& exact);
// The first character of the unit under a code of the user-defined area; 0 when not given out.
char32_t unitcharacter(const UserArea& area, uint16_t code);

// Appends the UTF-8 form of internal text. A byte that is no CP932 character (a lead byte
// without a valid trail byte, 0x80, 0xA0, 0xFD to 0xFF) is written as U+FFFD.
void encodeutf8(const UserArea& area, const char* text, size_t len, std::string& out);
std::string encodetext(const UserArea& area, const std::string& text);

}  // namespace wem
