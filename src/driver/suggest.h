// The hint the GNU form of the messages gives for an unknown command.
#pragma once

#include <string>

#include "core/run.h"

namespace wem {

// The commands and macros one edit away from an unknown name (a letter added, dropped, changed,
// or two neighbours swapped), or one that differs only in case: ".sp", ".pp or .sp", or
// nothing when there are none or too many to be a hint.
std::string meant(Run& r, const char* name);

}  // namespace wem
