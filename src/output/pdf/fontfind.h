// Where each font is found: the file named by the user's variable (a path, or a fontconfig
// pattern), else the family through fontconfig, else Debian's path for it. A font found
// nowhere ends the run with the package to install.
#pragma once

#include <string>

#include "core/run.h"
#include "output/pdf/fonts.h"

namespace wem::pdf {

std::string findfont(Run& r, Role role);

}  // namespace wem::pdf
