// End-to-end cases of filling and justification: where lines break, sentence spacing and its
// exception list, collapsing of written spaces, justification alternating from the right and
// the left, no-fill lines, indents, paragraph breaks, centred and right-set lines, .si strings,
// pad mode and attribute escapes in plain output. All run with -t, so no page frame is added.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const Case kBreaks[] = {
    {"a line of 19 columns gets its missing column in the last gap, from the right",
     {"-t", "-ll", "20"},
     "aaa bbb ccc ddd eee fff\n",
     "aaa bbb ccc ddd  eee\nfff\n"},
    {"the next justified line is widened from the left",
     {"-t", "-ll", "20"},
     "aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk\n",
     "aaa bbb ccc ddd  eee\nfff  ggg hhh iii jjj\nkkk\n"},
    {"passes alternate: after six even passes the odd column goes to the right gap",
     {"-t", "-ll", "21"},
     "aa bb cc wwwwwwwwwwwwww\n",
     "aa       bb        cc\nwwwwwwwwwwwwww\n"},
    {"input lines are joined with one space", {"-t"}, "aaa\nbbb\n", "aaa bbb\n"},
    {"a word longer than the line stands alone on its line",
     {"-t", "-ll", "10"},
     "ab cdefghijklmnop qr\n",
     "ab\ncdefghijklmnop\nqr\n"},
    {"with justify, an indented overlong word loses its leading spaces first",
     {"-t", "-ll", "10"},
     "ab\n   cdefghijk\n",
     "ab\n cdefghijk\n"},
    {"without justify the leading spaces stay",
     {"-t", "-ll", "10", "-nj"},
     "ab\n   cdefghijk\n",
     "ab\n   cdefghijk\n"},
    {"the last line of a text without a newline keeps its last word",
     {"-t"},
     "aaa bbb",
     "aaa bbb\n"},
};
WEM_E2E_SUITE(FillBreaks, kBreaks);

const Case kSpacing[] = {
    {"a sentence end is followed by two spaces",
     {"-t", "-ll", "30"},
     "One. Two. Three\n",
     "One.  Two.  Three\n"},
    {"without an exception list, Mr. ends a sentence",
     {"-t", "-ll", "16"},
     "Mr. Smith came here today\n",
     "Mr.  Smith  came\nhere today\n"},
    {"a listed abbreviation keeps one space, and that gap is never widened",
     {"-t", "-ll", "16"},
     ".pp Mr.\nMr. Smith came here today\n",
     "Mr. Smith   came\nhere today\n"},
    {"two written spaces after a listed abbreviation at the line start still fit the line",
     {"-t", "-ll", "16"},
     ".pp Mr.\nMr.  Smith came here today\n",
     "Mr. Smith   came\nhere today\n"},
    {"several written spaces collapse on a justified line",
     {"-t", "-ll", "10"},
     "aa   bb cc dd\n",
     "aa  bb  cc\ndd\n"},
    {"without justify they are written as in the input",
     {"-t", "-ll", "10", "-nj"},
     "aa   bb cc dd\n",
     "aa   bb cc\ndd\n"},
    {"without justify the written width decides the break",
     {"-t", "-ll", "9", "-nj"},
     "aa   bb cc dd\n",
     "aa   bb\ncc dd\n"},
    {"a last line whose written spacing is too wide is justified, so it collapses",
     {"-t", "-ll", "8"},
     "aa   bb  cc\n",
     "aa bb cc\n"},
    {"a last line that fits as written keeps its spaces",
     {"-t", "-ll", "20"},
     "aa   bb\n",
     "aa   bb\n"},
};
WEM_E2E_SUITE(FillSpacing, kSpacing);

const Case kLines[] = {
    {"without fill each input line is an output line, spaces and sentence ends as written",
     {"-t", "-nf", "-ll", "20"},
     "One. Two\nthree   four\n",
     "One. Two\nthree   four\n"},
    {"without fill a long line still breaks, and the break is justified",
     {"-t", "-nf", "-ll", "10"},
     "aaa bbb ccc ddd\n",
     "aaa    bbb\nccc ddd\n"},
    {"an indented line starts a new output line; an empty line ends the paragraph",
     {"-t", "-ll", "30"},
     "one two\n  three four\n\nfive\n",
     "one two\n  three four\n\nfive\n"},
    {"each empty line writes one empty line; a line of spaces counts as empty",
     {"-t"},
     "a\n\n\nb\n   \nc\n",
     "a\n\n\nb\n\nc\n"},
    {"indent and temporary indent; the next line goes back to the indent",
     {"-t", "-ll", "20"},
     ".in 4\naaa bbb ccc ddd eee\n.ti 2\nfff ggg hhh iii jjj kkk\n",
     "    aaa bbb ccc  ddd\n    eee\n  fff  ggg  hhh  iii\n    jjj kkk\n"},
    {"a centred line: the odd column goes to the left; the next line is filled",
     {"-t", "-ll", "20"},
     ".ce\nhello\nworld\n",
     "        hello\nworld\n"},
    {"a centred line uses up the temporary indent",
     {"-t", "-ll", "20"},
     ".ti 6\n.ce\nhello\nworld\n",
     "           hello\nworld\n"},
    {"a centred line without a newline keeps its last character",
     {"-t", "-ll", "20"},
     ".ce\nhello",
     "        hello\n"},
    {"a right-set line ends at the line length, its spaces as written",
     {"-t", "-ll", "20"},
     ".ri\nhel  lo\nworld\n",
     "             hel  lo\nworld\n"},
    {"a right-set line wider than the line is filled, and the count is used up",
     {"-t", "-ll", "10"},
     ".ri\naaaa bbbb ccc\nxy\n",
     "aaaa  bbbb\nccc xy\n"},
    {"pad mode fills filled lines, empty lines and centred lines to the line length",
     {"-t", "-ll", "10"},
     ".ex mode=57\nab\n\n.ce\nhi\n",
     "ab        \n          \n    hi    \n"},
};
WEM_E2E_SUITE(FillLines, kLines);

const Case kStrings[] = {
    {".si adds one unbreakable token without its quotes and trailing spaces",
     {"-t", "-ll", "12"},
     "aaa bbb\n.si \"New York\"  \nccc\n",
     "aaa      bbb\nNew York ccc\n"},
    {"justification widens the gaps around a .si string, never inside it",
     {"-t", "-ll", "15"},
     "aa\n.si \"New York\"\nbb cc\n",
     "aa New York  bb\ncc\n"},
};
WEM_E2E_SUITE(FillStrings, kStrings);

// Plain output shows attributes by overprinting: the underline pass (underscores, then a
// carriage return) and four bold passes come before the main pass; double width shows as ">".
const std::string kShowAttr = ".de attr\n.cw [attr $0]\n.ed\n";

const Case kAttributes[] = {
    {"an underlined word: the space after it is not underlined",
     {"-t", "-ll", "20"},
     "\x0B"
     "00000001"
     "ab\x0B"
     "00000000"
     " cd\n",
     "__   \rab cd\n"},
    {"an escape at the start of a line joins the line; the space before it has no attribute",
     {"-t"},
     "aa\n\x0B"
     "00000001"
     "bb\x0B"
     "00000000"
     "\n",
     "   __\raa bb\n"},
    {"a bold word takes four bold passes",
     {"-t"},
     "\x0B"
     "00000002"
     "ab\x0B"
     "00000000"
     " c\n",
     "ab  \rab  \rab  \rab  \rab c\n"},
    {"double-width text counts two columns a letter; the next line has no attribute",
     {"-t", "-ll", "10"},
     "\x0B"
     "00000004"
     "wide\nxy\n",
     "w>i>d>e>\nxy\n"},
    // With -p an "attr" macro shows every attribute change, and so the escapes of the line.
    {"the space between two rule tokens has the rule bits switched off",
     {"-t", "-p"},
     kShowAttr + "\x0B"
                 "00000040"
                 "a b\x0B"
                 "00000000"
                 "\n",
     "[attr 64 64 0 0]a[attr 0 0 64 0] [attr 64 64 0 0]b[attr 0 0 64 0]\n"},
    {"rules run on from line to line without a space",
     {"-t", "-p"},
     kShowAttr + "\x0B"
                 "00000040"
                 "a\n\x0B"
                 "00000040"
                 "b\n",
     "[attr 64 64 0 0]a[attr 0 0 64 0][attr 64 64 0 0]b[attr 0 0 64 0]\n"},
};
WEM_E2E_SUITE(FillAttributes, kAttributes);

// The end of an environment: pending text is set, the page is completed, and the top-level
// environment alone runs the device's end hook.
const Case kEnvironments[] = {
    {"the last page is filled with empty lines up to its footer",
     {"-pl", "12", "-ll", "1"},
     "a\n",
     "\n\n \n\n\n"
     "a\n"
     "\n"
     "\n\n \n\n\n"},
    {"with the device bit the RESET macro runs once at the end; not for a diversion",
     {"-t", "-p"},
     ".de RESET\n.cw [reset]\n.ed\n.ob b\n.wb b 3\nx\n.rb b\n",
     "x\n[reset]"},
    {"without the device bit no RESET macro runs",
     {"-t"},
     ".de RESET\n.cw [reset]\n.ed\na\n",
     "a\n"},
    {"two environments are alive during a diversion, one after it",
     {"-t"},
     ".ob a\n.wb a 25\n.es %(pagec)\n.rb a\n.es %(pagec)\n",
     "2\n1\n"},
};
WEM_E2E_SUITE(FillEnvironments, kEnvironments);

}  // namespace
