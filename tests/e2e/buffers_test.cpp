// Work buffers end to end, beside the documents of tests/regress/buffers.
// A .wl loop with no line after it in its source (the end of a file, of standard input, of an
// included file, of a buffer run as input, of a macro body) ends with a warning at the loop's
// line, and reading goes on, where it used to go round for ever.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::string kNoLine = "(24)<.wl : no line to repeat.>\n";

const Case kCases[] = {
    {.name = "a loop that ends its file warns, and the next input is read",
     .args = {"-t", "f.txt", "g.txt"},
     .out = "text more\n",
     .err = "wem 2.233: f.txt(2)" + kNoLine,
     .files = {{"f.txt", "text\n.wl 1\n"}, {"g.txt", "more\n"}}},
    {.name = "a loop that ends standard input",
     .args = {"-t"},
     .in = "x\n.wl 1\n",
     .out = "x\n",
     .err = "wem 2.233: unnamed(2)" + kNoLine},
    {.name = "a loop that ends piped input keeps the message of a source that cannot be positioned",
     .args = {"-t"},
     .in = "x\n.wl 1\n",
     .out = "x\n",
     .err = "Sorry, but you can't use .wl for this file.\n",
     .pipein = true},
    {.name = "a loop that ends an included file: the including file goes on",
     .args = {"-t", "doc.txt"},
     .out = "a after\n",
     .err = "wem 2.233: inc.txt(2)" + kNoLine + "> doc.txt(1)\n",
     .files = {{"doc.txt", ".so inc.txt\nafter\n"}, {"inc.txt", "a\n.wl 1\n"}}},
    {.name = "the first pass that finds no line ends the loop, whatever the expression",
     .args = {"-t", "f.txt", "g.txt"},
     .out = "1\n",
     .err = "wem 2.233: f.txt(1)" + kNoLine,
     .files = {{"f.txt", ".wl (i=i+1)<5\n"}, {"g.txt", ".es %(i)\n"}}},
    // The buffer holds the loop's line as text set while "#" was the control character.
    {.name = "a loop that ends a buffer run as input: reading goes on after the run",
     .args = {"-t", "doc.txt"},
     .out = "before after\n",
     .err = "wem 2.233: b(1)" + kNoLine + "> doc.txt(7)\n",
     .files = {{"doc.txt", ".ob b\n.cc #\n#wb b\n.wl 1\n#cc .\nbefore\n.ub b\nafter\n"}}},
    // The line after a loop that ends a body is the caller's next line, as for .if; the loop
    // takes the caller's lines one per pass until they run out.
    {.name = "a loop that ends a macro body ends with the caller's lines",
     .args = {"-t", "doc.txt"},
     .out = "after\n",
     .err = "wem 2.233: macro(m:1)(1)" + kNoLine + "> doc.txt(5)\n",
     .files = {{"doc.txt", ".de m\n.wl 1\n.ed\n.m\nafter\n"}}},
};

WEM_E2E_SUITE(LoopEnd, kCases);

}  // namespace
