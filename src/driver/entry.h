// Pieces of the entry point shared between its files: option parsing and the interrupt handler.
#pragma once

#include <csignal>

#include "driver/run.h"

namespace wem {

bool getoptions(Run& r, int argc, const char* const* argv);
int32_t atoi32(const char* s);
bool installinterrupt(struct sigaction* previous);
void restoreinterrupt(const struct sigaction* previous);
// Lets the console interrupt reach the calling thread, or holds it back (pending) there; the
// thread's mask before the change goes to previous when given.
void acceptinterrupt(bool accept, sigset_t* previous = nullptr);

}  // namespace wem
