// Escapes of .es in every number style, the page number, the backslash forms, the cut at 1024
// bytes; and the small commands .dy, .hl and .cw. Runs are without pagination and fill
// (-t -nf), so each text line comes out as one output line. The date is pinned to
// Sun Dec 18 06:21:07 2005 UTC.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kArgs = {"-t", "-nf"};

const Case kEscapes[] = {
    {"a bare percent sign is the page number", kArgs,
     ".es Page % and %%\n.ex pn=12\n.es Page %, n%\n", "Page 1 and 11\nPage 12, n12\n", ""},
    {"backslash forms", kArgs, ".es a\\\\b \\% c\\x\n", "a\\b % c\\x\n", ""},
    {"fixed width keeps the last digits", kArgs, ".es %3(5) %2(123) %0(7) %3(0-5) %9(1)\n",
     "005 23 0000000007 005 000000001\n", ""},
    {"a repeated character", kArgs, ".es a%s-(4)b a%s*(0)b a%s=(0-2)b %s((3)\n",
     "a----b ab ab (((\n", ""},
    {"roman numerals", kArgs, ".es %r(1987) %R(994) %R(49) %R(4000) %R(12000) x%r(0)\n",
     "mcmlxxxvii CMXCIV XLIX M? MM x\n", ""},
    {"letters from 1 to 26 only", kArgs, ".es %a(1)%a(26)%A(3) x%a(27)%A(0)y\n", "azC xy\n", ""},
    {"hexadecimal keeps two digits", kArgs, ".es %x(10) %X(255) %x(4096) %X(0-1)\n",
     "0a FF 10 FF\n", ""},
    {"japanese numerals and full-width digits", kArgs,
     ".es %k(0) %K(0)x %k(2005) %K(2005) %l(234) %L(305)\n",
     "\x81\x5A x \x93\xF1\x81\x5A\x81\x5A\x8C\xDC \x93\xF1\x90\xE7\x8C\xDC "
     "\x93\xF3\x95\x53\x8E\x51\x8F\x45\x8E\x6C \x82\x52\x82\x4F\x82\x54\n",
     ""},
    {"english words up to ninety-nine", kArgs, ".es %w(42) %W(21) %W(7) x%w(100)y\n",
     "forty-two Twenty-One Seven xy\n", ""},
    {"nested parentheses and assignments", kArgs, ".es %((1+2)*3) %(x=5) %(x+1)\n", "9 5 6\n", ""},
    {"the attribute escape needs the device bit", kArgs, ".es a%t(3)b\n", "ab\n", ""},
    {"a second byte of 0x5C or 0x25 is part of its pair", kArgs, ".es \x95\x5C% \x81\x25(2)\n",
     "\x95\x5C"
     "1 \x81\x25(2)\n",
     ""},
    {"an expansion that begins with the control character runs as a command", kArgs,
     ".es .ex v=%(6*7)\n.es %(v)\n", "42\n", ""},
    {"the expansion is cut at 1024 bytes", kArgs, ".es .ex v=%s (1014)12345678\n.es %(v)\n",
     "1234\n", ""},
    {"an unclosed parenthesis takes the rest of the line", kArgs, ".es .ex u=7%(\n.es %(u)\n",
     "70\n",
     "wem 2.233: unnamed(1)(0)<>\ninvalid operation. op=110 \n"
     "wem 2.233: unnamed(1)(32)<evalexpr popv() stack underflow.>\n"},
};

WEM_E2E_SUITE(Escapes, kEscapes);

const Case kSmallCommands[] = {
    {"date styles", kArgs, ".dy\n.dy 2\n.dy +3\n.dy 1+2\n",
     "Sun Dec 18 06:21:07 2005\n"
     "\x95\xBD\x90\xAC"
     "17\x94\x4E"
     "12\x8C\x8E"
     "18\x93\xFA\x81\x69\x93\xFA\x81\x6A\n"
     "Dec. 18 2005\nDec. 18 2005\n",
     ""},
    {"date of a single-digit day",
     kArgs,
     ".dy 3\n.dy\n",
     "Jan. 2 1970\nFri Jan  2 10:17:36 1970\n",
     "",
     0,
     {},
     {},
     false,
     "123456"},
    {"horizontal lines", kArgs, ".ll 10\n.hl\n.hl 0\n.hl 0-2\n.hl -2\n.hl 2\n",
     "----------\n----------\n----------\n----------\n----------\n", ""},
    {"horizontal lines follow the indent", kArgs, ".ll 10\n.in 2\n.ti 4\n.hl 2\n",
     "    ------\n  --------\n", ""},
    {"a horizontal line sets the pending text first",
     {"-t", "-ll", "10"},
     "abc\n.hl\n",
     "abc\n----------\n",
     ""},
    {"character writes go out at once, before pending text", kArgs, "x\n.cw [\\x41]\ny\n",
     "[A]x\ny\n", ""},
    {"character write escapes", kArgs,
     ".cw \\a\\b\\f\\n\\r\\t\\v\\\\\\?\\'\\\"\\e|\\x4a\\xg1\\q2\\0z\\ \n",
     std::string("\x07\x08\x0C\x0A\x0D\x09\x0B\\?'\"\x1B|Jg12\0z", 19), ""},
    {"trailing blanks are stripped and a trailing backslash writes nothing", kArgs,
     ".cw a \\n b\\ \n", "a \n b", ""},
};

WEM_E2E_SUITE(SmallCommands, kSmallCommands);

}  // namespace
