// The ToUnicode CMap program: one code space of two bytes, and the codes in blocks of at most
// 100 single mappings, as the CMap syntax allows.
#include "output/pdf/cmap.h"

#include <algorithm>
#include <cstdio>

#include "output/pdf/file.h"

namespace wem::pdf {

std::string tounicode(const std::vector<std::pair<uint16_t, char32_t>>& map) {
  std::string s =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n"
      "<0000> <FFFF>\n"
      "endcodespacerange\n";
  constexpr size_t kBlock = 100;
  for (size_t i = 0; i < map.size(); i += kBlock) {
    size_t n = std::min(kBlock, map.size() - i);
    s += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; k++) {
      char code[16];
      std::snprintf(code, sizeof code, "<%04X> <", static_cast<unsigned>(map[k].first));
      s += code;
      utf16hex(map[k].second, s);
      s += ">\n";
    }
    s += "endbfchar\n";
  }
  s += "endcmap\n"
       "CMapName currentdict /CMap defineresource pop\n"
       "end\n"
       "end\n";
  return s;
}

}  // namespace wem::pdf
