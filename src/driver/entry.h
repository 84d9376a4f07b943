// Pieces of the entry point shared between its files: option parsing and the interrupt handler.
#pragma once

#include <csignal>

#include "driver/run.h"

namespace wem {

bool getoptions(Run& r, int argc, const char* const* argv);
int32_t atoi32(const char* s);
bool installinterrupt(struct sigaction* previous);
void restoreinterrupt(const struct sigaction* previous);

}  // namespace wem
