// Helpers shared by the files of the buffer commands: the name words of their arguments and
// their two reports.
#pragma once

#include "core/run.h"

namespace wem {

// Name words (buffers.cpp).
// The end of the word starting at text: the first space, tab, line feed or terminator, with
// Shift-JIS pairs stepped over whole.
char* wordend(char* text);
// Cuts the first word out of the argument text in place and returns it; none for no argument
// or an empty word.
char* cutname(char* arg);
// Splits the argument text in place into up to max words separated by blanks and line feeds;
// returns the number of words found.
int splitwords(char* arg, char** words, int max);
// The buffer named by a variable, or none.
Stream namedbuffer(Run& r, const char* name);
// The two reports of the buffer commands: a missing name, and a name that names no buffer.
void nonamereport(Run& r, const char* command);
void nobufferreport(Run& r, const char* name);

// The blanks that stand for a line in a joined column once its buffer has run out (join.cpp);
// `units` as for textwidth: with -u, the run's units of the user-defined area.
void blankcopy(char* line, const UserArea* units = nullptr);

}  // namespace wem
