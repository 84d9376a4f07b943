// The entry point of one run, and the option parsing it shares with its other file.
#pragma once

#include <cstdio>

#include "core/run.h"

namespace wem {

// Entry point of one run: the arguments and the three standard streams; returns the exit status.
int run(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err);

bool getoptions(Run& r, int argc, const char* const* argv);
bool readint32(const char* s, int32_t* v);

}  // namespace wem
