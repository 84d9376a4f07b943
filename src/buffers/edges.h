// UTF-8 at the run's edges with the run's state: text entering the run as an argument is decoded,
// names going to the operating system and text going to a plain output stream are encoded, and
// what decoding met is reported with the source and line it came from. Without -u the first
// two leave the text as it is; the output writer is called only with -u.
#pragma once

#include <cstddef>
#include <string>

#include "core/run.h"

namespace wem {

// The variable a document sets, and -an and -aw set, to choose how characters of ambiguous width
// are set with -u: by the text around them (any other value), all narrow, or all wide.
constexpr const char* kAmbiguousVariable = "AMBIWIDTH";
constexpr int32_t kAmbiguousNarrow = 1;
constexpr int32_t kAmbiguousWide = 2;
// The setting the variable's value makes, for the text decoded after it is set.
inline AmbiguousWidth ambiguouswidth(int32_t value) {
  return value == kAmbiguousNarrow ? AmbiguousWidth::Narrow
         : value == kAmbiguousWide ? AmbiguousWidth::Wide
                                   : AmbiguousWidth::Context;
}

// Text from the command line (a file name, an -x text) in the internal code.
std::string innertext(Run& r, const std::string& text);
// A name given to the system as it came, as messages show it: decoded with -u, nothing reported.
std::string shownname(Run& r, const std::string& name);
// A name as the operating system is to be given it.
std::string osname(Run& r, const char* name);
// Writes len bytes of internal text to a plain stream in UTF-8; the result is the write's.
int pututf8(Run& r, const char* text, size_t len, Stream stream);
// With -u, before device code that draws CP932 with its own fonts: the double-byte cell takes
// the code those fonts draw for it (fontcode), and a substitute is reported once for each code.
void fontcell(Run& r, unsigned char* cell);
// Warns of what reading the current source's line met: bytes that were not UTF-8 (once for the
// line), characters replaced for want of a free code (once for the run each) and a NUL byte
// (once for the file). Called when the line has been counted, so the warning names it.
void reportnotes(Run& r);
// A line of the current source that was no UTF-8 is counted for its file: true while it is
// among the first few, which are warned of one by one (hints.cpp); after the first of them,
// the hint that the file looks like Shift-JIS when it does.
bool invalidline(Run& r);
void aftershown(Run& r);

}  // namespace wem
