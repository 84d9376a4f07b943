// Sources and the line reader end to end: included files and the traceback of their
// diagnostics, searched names, files that cannot be opened, standard input named twice, and
// continued command lines with their line counting.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kPlain = {"-t", "-nf", "-nj", "doc.txt"};

const Case kCases[] = {
    {"a warning in an included file names the including line",
     kPlain,
     "",
     "one\ninc a\ntwo\n",
     "wem 2.233: inc.txt(2)(6)<in inc>\n> doc.txt(2)\n",
     0,
     {{"doc.txt", "one\n.so inc.txt\ntwo\n"}, {"inc.txt", "inc a\n.wm in inc\n"}}},
    {"a warning in a macro of an included file lists both callers",
     kPlain,
     "",
     "one\n",
     "wem 2.233: macro(w:1)(1)(8)<in macro>\n> inc.txt(4)\n>> doc.txt(2)\n",
     0,
     {{"doc.txt", "one\n.so inc.txt\n"}, {"inc.txt", ".de w\n.wm in macro\n.ed\n.w\n"}}},
    {"searched names are tried as written first and keep their mark",
     kPlain,
     "",
     "from sub\nfrom here\n",
     "wem 2.233: @./sub/x.txt(2)(1)<w>\n> doc.txt(1)\n",
     0,
     {{"doc.txt", ".so @./sub/x.txt\n.so @here.txt\n"},
      {"sub/x.txt", "from sub\n.wm w\n"},
      {"here.txt", "from here\n"}}},
    {"an input file that cannot be opened ends the run",
     {"-t", "missing.txt"},
     "",
     "",
     "file missing.txt can't open.\nwem 2.233: unnamed(0)(16)<can't open file.>\n"
     "input buffer: (0)<>\n",
     1},
    {"an included file that cannot be opened ends the run",
     kPlain,
     "",
     "",
     "file nothere.txt can't open.\nwem 2.233: doc.txt(1)(16)<can't open file.>\n"
     "input buffer: (3)<.so>\n",
     1,
     {{"doc.txt", ".so nothere.txt\nnever\n"}}},
    {"a searched name that is not found ends the run",
     kPlain,
     "",
     "",
     "file nothere.txt can't find.\nwem 2.233: doc.txt(1)(16)<can't open file.>\n"
     "input buffer: (3)<.so>\n",
     1,
     {{"doc.txt", ".so @nothere.txt\nnever\n"}}},
    {"standard input named twice is read once and left open",
     {"-t", "-nf", "-nj", "-", "-"},
     "x\n",
     "x\n",
     "",
     0},
    {"continued command lines are joined and counted",
     kPlain,
     "",
     "[a   b]\n[cd]\nt \\\nu\n",
     "wem 2.233: doc.txt(10)(4)<here>\n",
     0,
     {{"doc.txt",
       ".de m\n"
       "[$0]\n"
       ".ed\n"
       ".m a \\\n"  // continues: a blank follows the command name
       "  b\n"
       ".m c\\\n"
       "d\n"
       "t \\\n"  // text lines never continue
       "u\n"
       ".wm here\n"}}},
    {"a backslash ending a double-byte character does not continue the line",
     kPlain,
     "",
     "[x\x95\\]\ny\n",
     "",
     0,
     {{"doc.txt", ".de m\n[$1]\n.ed\n.m x\x95\\\ny\n"}}},
    // The continuation gets the room the first piece left: 1018 bytes of the long line, whose
    // rest is read as a line of its own.
    {"a continuation is cut to the room left in the line buffer",
     kPlain,
     "",
     std::string(1018, 'w') + "\n" + std::string(82, 'w') + "\nz\n",
     "",
     0,
     {{"doc.txt", ".de m\n$2\n.ed\n.m a \\\n" + std::string(1100, 'w') + "\nz\n"}}},
};

WEM_E2E_SUITE(Sources, kCases);

}  // namespace
