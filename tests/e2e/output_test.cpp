// End-to-end cases of the output layer: overprinting passes, double width, raw lines, the
// PostScript, PDF and printer device output with their device macros, JIS codes, page comments,
// carriage returns, rules, half-line feeds and page capture. The device macros below write
// their name and arguments with .cw, so the output shows where each of them ran.
#include "e2e/runner.h"

namespace {

using namespace std::string_literals;
using wemtest::Case;

// The in-line attribute escape of an attribute word given as its eight hexadecimal digits.
std::string at(const char* digits) {
  return "\x0B"s + digits;
}

// A double-byte character (Shift-JIS 0x82 0xA0) and its JIS code.
const std::string kKana = "\x82\xA0";
const std::string kKanaJis = "\x24\x22";

// Device macros that show their runs in the output.
const std::string kFonts =
    ".de KI\n.cw [KI $1]\n.ed\n"
    ".de KO\n.cw [KO $1]\n.ed\n"
    ".de TM\n.cw [TM]\n.ed\n"
    ".de CR\n.cw [CR]\n.ed\n";
const std::string kAttr = ".de attr\n.cw [attr $0]\n.ed\n";
const std::string kRules =
    ".de rule_a\n.cw [ra]\n.ed\n"
    ".de rule\n.cw [rule $1]\n.ed\n"
    ".de vrule\n.cw [vr]\n.ed\n"
    ".de halflf\n.cw [halflf $1]\n.ed\n";

// Header and footer of a page with no titles and a line length of 1, in PostScript: two empty
// lines, the one-column title line, two empty lines.
const std::string kPsFrame = "LF\nLF\n( ) s LF\nLF\nLF\n";

// clang-format off
const Case kCases[] = {
    {"underline pass writes underscores under the underlined cells, then the main pass",
     {"-t"},
     ".nf\na" + at("00000001") + "bc" + at("00000000") + " d\n",
     " __  \rabc d\n", ""},
    {"bold takes four passes of the bold cells before the main pass",
     {"-t"},
     ".nf\na" + at("00000002") + "bc" + at("00000000") + " d\n",
     " bc  \r bc  \r bc  \r bc  \rabc d\n", ""},
    {"double width in plain output: putwide marks, and attr hears of every change",
     {"-t"},
     kAttr + ".nf\n"
         "x" + at("00000005") + kKana + at("00000000") + "y\n" +
         at("00000004") + "ab c\n",
     " ____ \rx[attr 5 5 0 0]<" + kKana + ">y\n"
         "[attr 4 0 1 0]a>b>[attr 0 0 4 0] [attr 4 4 0 0]c>\n", ""},
    {"device bit off: bytes unchanged whatever outcode holds, and no device macro runs",
     {"-t"},
     kFonts + ".ex outcode=15\n.nf\na(" + kKana + "b\n",
     "a(" + kKana + "b\n", ""},
    {"raw mode writes a line without its escapes; back in normal mode it is rendered",
     {"-t"},
     ".ex mode=mode|4\n"
         ".si A" + at("00000001") + "B\n"
         ".br\n"
         ".ex mode=mode&~4\n"
         ".si A" + at("00000001") + "B\n",
     "AB\n _\rAB\n", ""},
    {"PostScript string with escaped parentheses and backslash, shown at the line feed",
     {"-t", "-p"},
     ".ex outcode=4\n.nf\na(b\\c)\n",
     "(a\\(b\\\\c\\)) s LF\n", ""},
    {"PostScript: a carriage return and each attr run close the open string",
     {"-t", "-p"},
     ".ex outcode=4\n.nf\na" + at("00000001") + "b" + at("00000000") + "\n",
     "( _) s CR\n(a) s\n(b) s\nLF\n", ""},
    {"PostScript: KI, TM and a hex string around a double-byte cell, KO after; JIS with 5",
     {"-t", "-p"},
     kFonts + ".ex outcode=4\n.nf\na" + kKana + "b\n"
         ".br\n.ex outcode=5\n"
         "a" + kKana + "b\n",
     "(a) s\n[KI 3][TM]<82a0> s\n[KO 3](b) s LF\n"
         "(a) s\n[KI 3][TM]<2422> s\n[KO 3](b) s LF\n", ""},
    {"printer text with JIS codes between KI and KO",
     {"-t", "-p"},
     kFonts + ".ex outcode=1\n.nf\na" + kKana + "b\n",
     "a[KI 3]" + kKanaJis + "[KO 3]b\n", ""},
    {"PDF text objects: strings, hex strings, font switches, carriage return and attr",
     {"-t", "-p"},
     kFonts + kAttr + ".ex outcode=8\n.nf\n"
         "x" + kKana + "y\n" +
         at("00000001") + "z" + at("00000000") + "\n",
     "BT %%8\n[KO 4][TM](x) Tj\n[KI 2][TM]<82a0> Tj %%2\n[KO 2][KO 4][TM](y) Tj\n"
         "[TM](_) Tj\n[CR]ET\n[attr 1 1 0 0]BT %%8\n[KO 4][TM](z) Tj\nET\n[attr 0 0 1 0]BT %%6\n",
     ""},
    {"PostScript form feeds write the page comments 2 and 3; PSROTATE rotates the third",
     {"-p"},
     ".ex outcode=4\n.ll 1\n.pl 11\n.nf\na\nb\nc\n.ex PSROTATE=1\n",
     kPsFrame + "(a) s LF\n" + kPsFrame +
         "showpage\n%%Page: 2 2\nLEFTMARGIN TOPMARGIN moveto SB\n" +
         kPsFrame + "(b) s LF\n" + kPsFrame +
         "showpage\n%%Page: 3 3\nLEFTMARGIN TOPMARGIN moveto SB\n90 rotate\n" +
         kPsFrame + "(c) s LF\n" + kPsFrame,
     ""},
    {"fixed two-byte output: KI at the pass start, a NUL before each printable single byte",
     {"-t", "-p"},
     kFonts + ".ex outcode=2\n.nf\nA" + kKana + "B\n",
     "[KI ]\0A"s + kKana + "\0B\n"s, ""},
    {"-O writes a carriage return before each lone line feed, not after an overprint pass",
     {"-t", "-O", "out.txt"},
     ".nf\nab\n\na" + at("00000001") + "b" + at("00000000") + "\n",
     "", "", 0, {},
     {{"out.txt", "ab\r\n\r\n _\rab\r\n"}}},
    {"device printer: rules pass and upper-line pass of a tall line, rules through macros",
     {"-t", "-p"},
     kAttr + kRules + ".ex printer=1\n.nf\n" +
         at("00000008") + "X" + at("00000040") + "a-" + at("00000000") + "\n",
     " [ra][rule -]\r"
         "[attr 8 8 0 0]X[attr 0 0 8 0][attr 64 64 0 0]  [attr 0 0 64 0]\r"
         " [attr 64 64 0 0][ra][rule -][attr 0 0 64 0]\n",
     ""},
    {"vertical rules: half-line feeds on, a vrule pass below the line, off once after",
     {"-t", "-p"},
     kAttr + kRules + ".ex printer=1\n.nf\n" +
         at("00000080") + "a|" + at("00000000") + " x\n"
         "y\n"
         "z\n",
     "[halflf 1][attr 128 128 0 0][ra][rule |][attr 0 0 128 0] x\n[vr]   \n"
         "[halflf 0]y\n"
         "z\n",
     ""},
    {"page capture keeps formatted lines out of the output; pagebuf names the buffer",
     {"-t"},
     ".ex mode=mode|256\nab\n.br\n"
         ".es .cw [pagebuf %(pagebuf)]\n"
         ".ex mode=mode&~256\ncd\n",
     "[pagebuf 1]cd\n", ""},
};
// clang-format on

WEM_E2E_SUITE(Output, kCases);

}  // namespace
