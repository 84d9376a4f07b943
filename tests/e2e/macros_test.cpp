// Macros end to end: definition, arguments and their splitting, redefinition, definitions made
// inside running macros, body ends, and macros that take the place of built-in commands. Text is
// set without fill or justification, so each input text line comes out as one output line.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kPlain = {"-t", "-nf", "-nj", "doc.txt"};

const Case kCases[] = {
    {"blanks separate arguments, backslash-space and quotes do not",
     kPlain,
     "",
     "[x][y][z][]\n[one two][\"q][r\"][]\n",
     "",
     0,
     {{"doc.txt",
       ".de m\n"
       "[$1][$2][$3][$4]\n"
       ".ed\n"
       ".m x   y\t z\n"
       ".m one\\ two \"q r\"\n"}}},
    {"argument 19 takes the rest of the line with its blanks as spaces",
     kPlain,
     "",
     "[a][e][r]\n[s  t u]\n[a b c d e f g h i j k l m n o p q r s  t u]\n",
     "",
     0,
     {{"doc.txt",
       ".de m\n"
       "[$1][$05][$18]\n"
       "[$19]\n"
       "[$0]\n"
       ".ed\n"
       ".m a b c d e f g h i j k l m n o p q r s  t\tu\n"}}},
    {"references past 19, escaped and malformed references",
     kPlain,
     "",
     "<A|||20|x|y|$1|>\n",
     "",
     0,
     {{"doc.txt",
       ".de m\n"
       "<$1|$2|$19|$20|$x|$ y|\\$1|$05>\n"
       ".ed\n"
       ".m A\n"}}},
    {"argc counts the arguments of the running call only",
     kPlain,
     "",
     "3 [a b c]\n0 []\n0\n",
     "",
     0,
     {{"doc.txt",
       ".de m\n"
       ".es %(argc) [$0]\n"
       ".ed\n"
       ".m a b c\n"
       ".m\n"
       ".es %(argc)\n"}}},
    {"a macro calling a macro resumes its own body afterwards",
     kPlain,
     "",
     "out1 Q\ninner xQ\nout2 Q\n",
     "",
     0,
     {{"doc.txt",
       ".de nest\n"
       "inner $1\n"
       ".ed\n"
       ".de out\n"
       "out1 $1\n"
       ".nest x$1\n"
       "out2 $1\n"
       ".ed\n"
       ".out Q\n"}}},
    {"redefinition runs the new body",
     kPlain,
     "",
     "one\ntwo\n",
     "",
     0,
     {{"doc.txt", ".de m\none\n.ed\n.m\n.de m\ntwo\n.ed\n.m\n"}}},
    {"a macro redefining itself reads on in its old body",
     kPlain,
     "",
     "before\nafter\nnew\n",
     "",
     0,
     {{"doc.txt",
       ".de m\n"
       "before\n"
       ".de m\n"
       "new\n"
       ".$ ed\n"  // becomes the end line only when the body runs
       "after\n"
       ".ed\n"
       ".m\n"
       ".m\n"}}},
    {"a definition inside a running macro stores its arguments substituted",
     kPlain,
     "",
     "got XY\n",
     "",
     0,
     {{"doc.txt",
       ".de outer\n"
       ".de inner\n"
       "got $1\n"
       ".$ ed\n"
       ".ed\n"
       ".outer XY\n"
       ".inner ZZ\n"}}},
    {"a definition cut off by the end of the running body is incomplete",
     kPlain,
     "",
     "next\ngot XY\n",
     "wem 2.233: doc.txt(5)(0)<>\nincomplete macro definition. macro(inner)\n",
     0,
     {{"doc.txt",
       ".de outer\n"
       ".de inner\n"
       "got $1\n"
       ".ed\n"
       ".outer XY\n"
       "next\n"
       ".inner ZZ\n"}}},
    {"a macro named sp replaces the built-in command",
     kPlain,
     "",
     "a\nspaced 3\nb\n",
     "",
     0,
     {{"doc.txt", ".de sp\nspaced $1\n.ed\na\n.sp 3\nb\n"}}},
    {"a body ends at its own end line after the control character changed",
     kPlain,
     "",
     "in m\nafter\n",
     "",
     0,
     {{"doc.txt",
       ".de m\n"
       "in m\n"
       ".ed\n"
       ".de n\n"
       "in n\n"
       ".ed\n"
       ".cc #\n"
       "#m\n"
       "after\n"}}},
    {"a body end line in the middle of a body ends it",
     kPlain,
     "",
     "a\nc\n",
     "",
     0,
     {{"doc.txt", ".de m\na\n.}}\nb\n.ed\n.m\nc\n"}}},
    {"names in one bucket and long names are all found",
     kPlain,
     "",
     "is mx\nis gaa\nis title\n",
     "",
     0,
     {{"doc.txt",
       ".de mx\nis mx\n.ed\n"
       ".de gaa\nis gaa\n.ed\n"
       ".de title\nis title\n.ed\n"
       ".mx\n.gaa\n.title\n"}}},
    {"a definition running into the end of its file keeps what it read",
     kPlain,
     "",
     "text\n",
     "wem 2.233: doc.txt(1)(0)<>\nincomplete macro definition. macro(m)\n",
     0,
     {{"doc.txt", ".so inc.txt\n.m\n"}, {"inc.txt", ".de m\ntext\n"}}},
    // The line would grow to 1535 bytes; cut to 1024 it keeps the first two copies and the
    // blank after them.
    {"a body line longer than the line buffer after substitution is cut",
     kPlain,
     "",
     std::string(511, 'a') + "\n" + std::string(511, 'a') + "\n",
     "",
     0,
     {{"doc.txt", ".de m\n$1 $1 $1\n.ed\n.m " + std::string(511, 'a') + "\n"}}},
    // The "it" hook fires after the first body line (cl 6) while the break sets "aaa bbb ccc
    // ddd", with "ccc ddd" still pending. It changes the control character and sets a line of
    // its own; afterwards the pending text and the control character are the document's again,
    // so "!x" is text, and the hook's body ends at its stored end line although "!" is the
    // control character when that line is read.
    {"a hook runs between lines and puts the interrupted state back",
     {"-nj", "-ll", "10", "-pl", "30", "doc.txt"},
     "",
     "\n\n          \n\n\naaa bbb\nin hook\nccc ddd\n!x\n" + std::string(16, '\n') +
         "\n\n          \n\n\n",
     "",
     0,
     {{"doc.txt",
       ".ex it=6\n"
       ".de it\n"
       ".cc !\n"
       "in hook\n"
       "!br\n"
       ".ed\n"
       "aaa bbb ccc ddd\n"
       ".br\n"
       "!x\n"}}},
};

WEM_E2E_SUITE(Macros, kCases);

}  // namespace
