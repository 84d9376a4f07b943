// A case of the regress tree read from its files: the header (<case>.case: the reason, then the
// settings), the standard input, the expected output and diagnostics, the files made before the
// run and those expected after it. tests/regress/README.md shows the layout.
#pragma once

#include <filesystem>

#include "e2e/runner.h"

namespace wemtest {

// The case whose header is the file given; a setting it does not know fails the test reading it.
Case loadcase(const std::filesystem::path& header);

}  // namespace wemtest
