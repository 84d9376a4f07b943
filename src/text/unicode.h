// What the formatter needs to know of a Unicode character to measure and break it: its columns
// on a terminal (East Asian Width), whether that width is Ambiguous, how it joins a word, and
// where a user-perceived character (an extended grapheme cluster) ends. The data come from the
// Unicode library the program is built with; the device writers ask the same questions here.
#pragma once

#include <cstdint>

namespace wem {

// How a character stands in a line of text.
enum class CharKind : uint8_t {
  Word,     // a letter, digit, mark or symbol: joins the word it stands in, as an ASCII letter
  Opening,  // opening bracket or quotation mark: no line break directly after it
  Closing,  // closing bracket or quotation mark: no line break directly before it
  Space,    // a space character
};

// Columns a terminal gives the character alone: 2 for East Asian Wide and Fullwidth, 0 for
// marks, joiners and other characters of no width, else 1 (Ambiguous ones included).
int charcolumns(char32_t c);
// True when the character's East Asian Width is Ambiguous: narrow in Western text, wide on a
// terminal set for East Asian text.
bool isambiguous(char32_t c);
// A letter or digit that is narrow whatever the context: what makes an ambiguous character
// next to it Western.
bool isnarrowalnum(char32_t c);
CharKind charkind(char32_t c);

// Grapheme cluster boundaries: feed the characters of a text in order; true when a cluster
// ends between the previous character and c. A fresh state starts a text.
struct ClusterState {
  char32_t prev = 0;
  int32_t state = 0;
  bool started = false;
};
bool clusterbreak(ClusterState& s, char32_t c);

// The Unicode version of the character data, as "15.0.0".
const char* unicodeversion();

}  // namespace wem
