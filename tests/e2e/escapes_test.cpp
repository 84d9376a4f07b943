// Escapes of .es on one line each: every number style, the backslash forms, parentheses and
// the device bit; and the escapes of .cw. Runs are without pagination and fill (-t -nf), so
// each text line comes out as one output line. The documents of more than one line are in
// tests/regress/escapes and tests/regress/small-commands.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kArgs = {"-t", "-nf"};

const Case kEscapes[] = {
    {.name = "backslash forms",
     .args = kArgs,
     .in = ".es a\\\\b \\% c\\x\n",
     .out = "a\\b % c\\x\n"},
    {.name = "fixed width keeps the last digits",
     .args = kArgs,
     .in = ".es %3(5) %2(123) %0(7) %3(0-5) %9(1)\n",
     .out = "005 23 0000000007 005 000000001\n"},
    {.name = "a repeated character",
     .args = kArgs,
     .in = ".es a%s-(4)b a%s*(0)b a%s=(0-2)b %s((3)\n",
     .out = "a----b ab ab (((\n"},
    {.name = "roman numerals",
     .args = kArgs,
     .in = ".es %r(1987) %R(994) %R(49) %R(4000) %R(12000) x%r(0)\n",
     .out = "mcmlxxxvii CMXCIV XLIX M? MM x\n"},
    {.name = "letters from 1 to 26 only",
     .args = kArgs,
     .in = ".es %a(1)%a(26)%A(3) x%a(27)%A(0)y\n",
     .out = "azC xy\n"},
    {.name = "hexadecimal keeps two digits",
     .args = kArgs,
     .in = ".es %x(10) %X(255) %x(4096) %X(0-1)\n",
     .out = "0a FF 10 FF\n"},
    {.name = "japanese numerals and full-width digits",
     .args = kArgs,
     .in = ".es %k(0) %K(0)x %k(2005) %K(2005) %l(234) %L(305)\n",
     .out = "\x81\x5A x \x93\xF1\x81\x5A\x81\x5A\x8C\xDC \x93\xF1\x90\xE7\x8C\xDC "
            "\x93\xF3\x95\x53\x8E\x51\x8F\x45\x8E\x6C \x82\x52\x82\x4F\x82\x54\n"},
    {.name = "english words up to ninety-nine",
     .args = kArgs,
     .in = ".es %w(42) %W(21) %W(7) x%w(100)y\n",
     .out = "forty-two Twenty-One Seven xy\n"},
    {.name = "nested parentheses and assignments",
     .args = kArgs,
     .in = ".es %((1+2)*3) %(x=5) %(x+1)\n",
     .out = "9 5 6\n"},
    {.name = "the attribute escape needs the device bit",
     .args = kArgs,
     .in = ".es a%t(3)b\n",
     .out = "ab\n"},
    {.name = "a second byte of 0x5C or 0x25 is part of its pair",
     .args = kArgs,
     .in = ".es \x95\x5C% \x81\x25(2)\n",
     .out = "\x95\x5C"
            "1 \x81\x25(2)\n"},
};
WEM_E2E_SUITE(Escapes, kEscapes);

const Case kCharacterWrites[] = {
    {.name = "character write escapes",
     .args = kArgs,
     .in = ".cw \\a\\b\\f\\n\\r\\t\\v\\\\\\?\\'\\\"\\e|\\x4a\\xg1\\q2\\0z\\ \n",
     .out = std::string("\x07\x08\x0C\x0A\x0D\x09\x0B\\?'\"\x1B|Jg12\0z", 19)},
    {.name = "trailing blanks are stripped and a trailing backslash writes nothing",
     .args = kArgs,
     .in = ".cw a \\n b\\ \n",
     .out = "a \n b"},
    // 0x95 0x5C is one double-byte character whose second byte is the backslash.
    {.name = "a double-byte character in .cw is written whole, its second byte no escape",
     .args = {"-t"},
     .in = ".cw \x95\x5Cn\x95\x5C\\t|\\x41\n",
     .out = "\x95\x5C"
            "n\x95\x5C\t|A"},
};
WEM_E2E_SUITE(CharacterWrites, kCharacterWrites);

}  // namespace
