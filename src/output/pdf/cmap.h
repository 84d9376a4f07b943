// The ToUnicode map of a font: what text each glyph code of the page content stands for, so that
// text copied or extracted from the file is the document's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wem::pdf {

// The CMap program mapping each two-byte code to its character (in UTF-16BE, a surrogate pair
// beyond the BMP); `map` is ordered by code.
std::string tounicode(const std::vector<std::pair<uint16_t, char32_t>>& map);

}  // namespace wem::pdf
