// Helpers shared by the files of the work buffer subsystem: the move of a buffer to its work
// file.
#pragma once

#include <cstddef>
#include <cstdio>

#include "core/run.h"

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
// A seek to an offset from the start that lies within the block read ahead: the reading goes
// on from there without a read of the file (a loop seeks back to its start at every round).
// False when the offset lies outside the block, or the file is not read ahead in blocks.
bool fileseekheld(Run& r, std::FILE* f, long offset);

}  // namespace wem
