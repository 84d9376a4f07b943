// Work buffers end to end: opening and closing named buffers, diverting formatted lines into
// them, counting and measuring them, reading them back as text or running them as input,
// joining two into columns shown with the join character, the .wl loop, and the messages.
#include <string>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

std::string repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += piece;
  return s;
}

// Sixty joins make x and sixty separators with y; each separator grows by 18 bytes when shown,
// so 51 of them fit in the line, which is then set in 72 columns and the rest.
const std::string kCutFirst = "x" + repeat("|y", 35) + "|";
const std::string kCutSecond = "y" + repeat("|y", 15);

const Case kBuffers[] = {
    {.name = "a diversion pads to its own length; .sb gives its size, .nb its lines",
     .args = {"-t"},
     .in = ".ob a\n.wb a 0 10\nhello world\n.sb a\n.es %(rc)\n.nb a\n.es %(rc)\n"
           ".nb never\n.es %(rc)\n",
     .out = "22 2 -1\n"},
    {.name = "a diversion length above 1024 takes the current line length",
     .args = {"-t"},
     .in = ".ll 12\n.ob a\n.wb a 0 2000\nhello world\n.sb a\n.es %(rc)\n",
     .out = "13\n"},
    {.name = ".rb sets each buffer line unfilled; .ub reads them as filled input",
     .args = {"-t"},
     .in = ".ob a\n.wb a 0 10\nhello world\n.rb a\n.ub a\n.br\n",
     .out = "hello\nworld\nhello world\n"},
    {.name = ".ub runs the command lines of a buffer",
     .args = {"-t"},
     .in = ".cc #\n#ob a\n#wb a 1\n.sp\n#cc .\none\n.ub a\ntwo\n",
     .out = "one\n\ntwo\n"},
    {.name = ".rb with a first line and a count",
     .args = {"-t"},
     .in = ".ob a\n.wb a 1\n.{\nl1\nl2\nl3\nl4\nl5\n.}\n.rb a 2 3\n.rb a 5\n",
     .out = "l2\nl3\nl4\nl5\n"},
    {.name = ".ob again releases the old buffer; .cb clears the name",
     .args = {"-t"},
     .in = ".ob a\n.ob b\n.ob a\n.cb b\n.es %(a) %(b)\n",
     .out = "3 0\n"},
    {.name = ".jb joins into columns, the shorter padded, shown with the join character",
     .args = {"-t"},
     .in = ".ob a\n.ob b\n.wb a 1\nx1\n.wb b 1\n.{\ny1\ny2\ny3\n.}\n.jb a b\n.rb a\n.rb b\n"
           ".cj :\n.rb a 1 1\n.nb a\n.es %(rc)\n",
     .out = "x1|y1\n  |y2\n  |y3\ny1\ny2\ny3\nx1:y1\n3\n"},
    {.name = "a line whose column separators would outgrow a line is cut before a whole separator",
     .args = {"-t"},
     .in = ".ob a\n.ob b\n.wb a 1\nx\n.wb b 1\ny\n.ex i=60\n.wl i\n.{\n.jb a b\n.ex i-=1\n.}\n"
           ".rb a\n",
     .out = kCutFirst + "\n" + kCutSecond + "\n"},
    {.name = "a buffer that outgrows its memory moves to a work file, removed at the end",
     .args = {"-t"},
     .in = ".ob a\n.wb a 0 1000\n.{\nx\n\ny\n.}\n.sb a\n.es %(rc)\n.nb a\n.es %(rc)\n",
     .out = "3003 3\n",
     .expect = {{"wemwork.000", "<missing>"}}},
    {.name = "the buffer commands' messages",
     .args = {"-t"},
     .in = ".ob\n.cb\n.wb\n.ub\n.rb\n.nb\n.sb\n.wb nosuch\nkept\n.rb nosuch\n.ub nosuch\n"
           ".cb never\n.jb a\n.jb a b\n",
     .out = "kept\n",
     .err = "wem 2.233: unnamed(1)(0)<>\n.ob buffer name must be specified.\n"
            "wem 2.233: unnamed(2)(0)<>\n.cb buffer name must be specified.\n"
            "wem 2.233: unnamed(3)(0)<>\n.wb buffer name must be specified.\n"
            "wem 2.233: unnamed(4)(0)<>\n.ub buffer name must be specified.\n"
            "wem 2.233: unnamed(5)(0)<>\n.ub buffer name must be specified.\n"
            "wem 2.233: unnamed(6)(0)<>\n.nb buffer name must be specified.\n"
            "wem 2.233: unnamed(7)(0)<>\n.sb buffer name must be specified.\n"
            "wem 2.233: unnamed(8)(0)<>\nno such buffer named nosuch\n"
            "wem 2.233: unnamed(10)(0)<>\nno such buffer named nosuch\n"
            "wem 2.233: unnamed(11)(0)<>\nno such buffer named nosuch\n"
            "wem 2.233: unnamed(13)(0)<>\n.jb needs two buffers.a\n"
            "wem 2.233: unnamed(14)(0)<>\n.jb needs two buffers.a"},
    {.name = "a .wb into the buffer that is being diverted into ends the run",
     .args = {"-t"},
     .in = ".ob a\n.wb a\n.wb a\nx\n",
     .err = "wem 2.233: unnamed(3)(30)<nested .wb on the same buffer.>\n"
            "input buffer: (3)<.wb>\n",
     .status = 1},
    {.name = ".wl runs a block once per value, from the same line number each time",
     .args = {"-t"},
     .in = ".ex i=2\n.wl i\n.{\n.wm tick\n.es %(i)\n.ex i-=1\n.}\ndone\n",
     .out = "2 1 done\n",
     .err = "wem 2.233: unnamed(4)(4)<tick>\nwem 2.233: unnamed(4)(4)<tick>\n"},
    {.name = ".wl with an expression that is 0 at the start skips the next line",
     .args = {"-t"},
     .in = ".wl 0\nskipped\nshown\n",
     .out = "shown\n"},
    {.name = ".wl on a pipe runs its line once and reading goes on after it",
     .args = {"-t"},
     .in = ".ex i=2\n.wl i\n.es %(i)\nafter\n",
     .out = "2 after\n",
     .err = "Sorry, but you can't use .wl for this file.\n",
     .pipein = true},
};

WEM_E2E_SUITE(Buffers, kBuffers);

}  // namespace
