// Helpers shared by the files of the work buffer subsystem: the move of a buffer to its work
// file.
#pragma once

#include "driver/run.h"

namespace wem {

// Store: creates the buffer's work file and moves its memory content there; -1 when that
// content could not be written (store.cpp).
int movetodisk(Run& r, WorkBuffer* b);

}  // namespace wem
