// Helpers shared by the files of the work buffer subsystem: the move of a buffer to its work
// file, and the name words and bounded line copies of the buffer commands.
#pragma once

#include <cstddef>
#include <cstdio>

#include "driver/run.h"

namespace wem {

// Store: creates the buffer's work file and moves its memory content there; -1 when that
// content could not be written (store.cpp).
int movetodisk(Run& r, WorkBuffer* b);

// Plain streams, which are read only as sources (fileline.cpp): the next line, its carriage
// return before the line feed taken out, decoded with -u; the position of the next byte to be
// delivered; whether bytes read ahead are still held; a seek, after which nothing is held.
char* filegets(Run& r, char* dest, int room, std::FILE* f);
long filetell(Run& r, std::FILE* f);
bool fileheld(Run& r, std::FILE* f);
void fileseeked(Run& r, std::FILE* f);

// Name words (bufcmds.cpp).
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

// Line cuts that never pass a line buffer's end or split a character (bufcmds.cpp).
// Length in bytes of the character at text: a Shift-JIS pair, a whole attribute escape, or one
// byte; 0 at the terminator. Never reaches past the terminator.
int unitlength(const char* text);
// The longest prefix of the first n bytes of text, made of whole characters, that is at most
// limit bytes long.
int fitunits(const char* text, int n, int limit);

}  // namespace wem
