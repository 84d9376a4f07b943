// Review cases for the language values, the small commands and the work buffers: behaviour
// where a byte could be taken for syntax inside a double-byte character.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

// 0x95 0x5C is one double-byte character whose second byte is the backslash.
const Case kLangBuf[] = {
    {.name = "a double-byte character in .cw is written whole, its second byte no escape",
     .args = {"-t"},
     .in = ".cw \x95\x5Cn\x95\x5C\\t|\\x41\n",
     .out = "\x95\x5C"
            "n\x95\x5C\t|A"},
};

WEM_E2E_SUITE(ReviewLangBuf, kLangBuf);

}  // namespace
