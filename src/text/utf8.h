// UTF-8 at the edges of a run (-u): the codec between UTF-8 and the internal text, which stays
// Shift-JIS in its common Windows form, CP932. Every character CP932 has becomes its CP932 bytes
// (half-width katakana one byte, so widths are those of a Japanese terminal). A character CP932
// lacks is kept under a code of CP932's user-defined area, given out for the length of the run
// and written back as the character itself; it is a double-byte pair inside, so it counts two
// columns like every other pair. Text that cannot be kept becomes the geta mark, which the caller
// reports with the place it came from.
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

// The characters CP932 lacks met in one run, each with its code of the user-defined area.
// A private-use character U+E000 to U+E757 is CP932's own character of that area: it takes its
// own code while that is free. Other characters take the free codes from the top down, which
// leaves the low codes, where private-use characters are mostly found, to those.
struct UserArea {
  std::unordered_map<char32_t, uint16_t> code;  // character -> its code
  std::vector<char32_t> character;              // code's index -> character, 0 when free
  int top = kUserCodes;                         // the codes from here up are all taken
  std::unordered_set<char32_t> lost;            // characters reported as replaced
};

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

// Decodes a whole text (a name or an -x text) into internal text.
std::string decodetext(UserArea& area, const std::string& text, DecodeNotes& notes);

// Appends the UTF-8 form of internal text. A byte that is no CP932 character (a lead byte
// without a valid trail byte, 0x80, 0xA0, 0xFD to 0xFF) is written as U+FFFD.
void encodeutf8(const UserArea& area, const char* text, size_t len, std::string& out);
std::string encodetext(const UserArea& area, const std::string& text);

}  // namespace wem
