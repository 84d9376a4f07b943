// Build-time generator: writes the ranges of characters whose East Asian Width is Ambiguous, as
// the Unicode library of the build machine knows them, as a C++ array for src/text/unicode.cpp,
// to the file named by its argument.
// The character library the program links (utf8proc) has widths and grapheme breaks but does
// not tell the ambiguous characters from the narrow ones.
#include <unicode/uchar.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2 || std::freopen(argv[1], "w", stdout) == nullptr) {
    std::fprintf(stderr, "usage: wem-ambiguous OUTPUT\n");
    return 1;
  }
  std::printf("// Generated at build time from ICU %s (Unicode %s): do not edit.\n", U_ICU_VERSION,
              U_UNICODE_VERSION);
  std::printf("constexpr char32_t kAmbiguous[][2] = {\n");
  UChar32 first = -1;
  for (UChar32 c = 0; c <= 0x110000; c++) {
    bool a = c <= 0x10FFFF && u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH) == U_EA_AMBIGUOUS;
    if (a && first < 0) first = c;
    if (!a && first >= 0) {
      std::printf("    {0x%X, 0x%X},\n", static_cast<unsigned>(first),
                  static_cast<unsigned>(c - 1));
      first = -1;
    }
  }
  std::printf("};\n");
  return 0;
}
