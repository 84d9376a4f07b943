// Run control end to end: options and their messages, inputs in command-line order, the
// diagnostics format with its traceback, the source loop and blocks, the dispatcher's
// messages, conditions and the control character.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::string kA40(40, 'a');
const std::string kB32(32, 'b');

const Case kOptions[] = {
    {.name = "-v prints the banner and stops", .args = {"-v", "-z"}, .err = "This is wem 2.233.\n"},
    {.name = "an unknown flag ends the run before any input is read",
     .args = {"-z"},
     .in = "text\n",
     .err = "error: no such flag -z\nwem 2.233: unnamed(0)(0)<>\ninput buffer: (0)<>\n",
     .status = 1},
    {.name = "-n alone is an unknown flag", .args = {"-n"},
     .err = "error: no such flag -n\nwem 2.233: unnamed(0)(0)<>\ninput buffer: (0)<>\n",
     .status = 1},
    {.name = "-n and one other character is accepted", .args = {"-t", "-nq"}, .in = "x\n",
     .out = "x\n"},
    {.name = "-x as the last argument has no text",
     .args = {"a.txt", "-x"},
     .err = "wem 2.233: unnamed(0)(15)<no text for -x.>\ninput buffer: (0)<>\n",
     .status = 1},
    {.name = "a missing input file gives its two messages",
     .args = {"nosuch.txt"},
     .err = "file nosuch.txt can't open.\nwem 2.233: unnamed(0)(16)<can't open file.>\n"
            "input buffer: (0)<>\n",
     .status = 1},
    {.name = "out-of-range line and page lengths are reported and ignored",
     .args = {"-t", "-ll", "0", "-ll", "1025", "-ll", "abc", "-pl", "0"},
     .in = kA40 + " " + kB32 + "\n",
     .out = kA40 + "\n" + kB32 + "\n",
     .err = "error: -ll 0\nerror: -ll 1025\nerror: -ll abc\nerror: -pl 0\n"},
    {.name = "-c without an input file reads nothing",
     .args = {"-c"},
     .in = "text\n",
     .err = "You must specify input file when you use -c.\n"},
    {.name = "two inputs run on into one paragraph",
     .args = {"-t", "a.txt", "b.txt"},
     .out = "one two three\n",
     .files = {{"a.txt", "one two\n"}, {"b.txt", "three\n"}}},
    {.name = "an -x text before a file acts first",
     .args = {"-t", "-x", ".ll 10", "a.txt"},
     .out = "aaa    bbb\nccc\n",
     .files = {{"a.txt", "aaa bbb ccc\n"}}},
    {.name = "an -x command after a file breaks the file's text first",
     .args = {"-t", "a.txt", "-x", ".ll 10"},
     .out = "aaa bbb ccc\n",
     .files = {{"a.txt", "aaa bbb ccc\n"}}},
    {.name = "an -x text line joins the paragraph",
     .args = {"-t", "a.txt", "-x", "four"},
     .out = "aaa bbb ccc four\n",
     .files = {{"a.txt", "aaa bbb ccc\n"}}},
    {.name = "a dash reads standard input among the files",
     .args = {"-t", "a.txt", "-", "b.txt"},
     .in = "two\n",
     .out = "one two three\n",
     .files = {{"a.txt", "one\n"}, {"b.txt", "three\n"}}},
    {.name = "only the first -o is taken",
     .args = {"-t", "-o", "a.txt", "-o", "b.txt"},
     .in = "hi\n",
     .expect = {{"a.txt", "hi\n"}, {"b.txt", "<missing>"}}},
    {.name = "-r before -v sends the banner to the report file",
     .args = {"-r", "rep.txt", "-v"},
     .expect = {{"rep.txt", "This is wem 2.233.\n"}}},
    {.name = "a value flag as the last argument is ignored", .args = {"-t", "-b"}, .in = "x\n",
     .out = "x\n"},
};
WEM_E2E_SUITE(Options, kOptions);

const Case kDiagnostics[] = {
    {.name = "a warning in an included file shows the including line",
     .args = {"-t", "doc.txt"},
     .out = "line1 x\n",
     .err = "wem 2.233: inc.txt(2)(5)<hello>\n> doc.txt(2)\n",
     .files = {{"doc.txt", "line1\n.so inc.txt\n"}, {"inc.txt", "x\n.wm hello\n"}}},
    {.name = "a warning in a file named on the command line has no traceback",
     .args = {"-t", "doc.txt"},
     .err = "wem 2.233: doc.txt(1)(2)<hi>\n",
     .files = {{"doc.txt", ".wm hi\n"}}},
    {.name = "the dump shows control bytes and non-lead bytes in hex and keeps Shift-JIS pairs",
     .args = {"-t"},
     .in = ".wm a\tb\xA5\x82\xA0\n.wm x\x82\n.wm\n",
     .err = "wem 2.233: unnamed(1)(6)<a\\x09b\\xA5\x82\xA0>\n"
            "wem 2.233: unnamed(2)(2)<x\x82>\n"
            "wem 2.233: unnamed(3)(0)<>\n"},
    {.name = ".qu ends the run at once without setting pending text",
     .args = {"-t"},
     .in = "text\n.qu\nmore\n",
     .err = "wem 2.233: unnamed(2)(9)<quit wem.>\ninput buffer: (3)<.qu>\n",
     .status = 1},
};
WEM_E2E_SUITE(Diagnostics, kDiagnostics);

const Case kDispatch[] = {
    {.name = "comments and blocks leave the text as it is",
     .args = {"-t"},
     .in = ".\\\" a comment\n.\\\"tight\n.{ ignored\nA\n.{\nB\n.}\n. }\nC\n",
     .out = "A B C\n"},
    {.name = "a stray block end is reported and dropped",
     .args = {"-t"},
     .in = "text\n.}\nmore\n",
     .out = "text more\n",
     .err = "wem 2.233: unnamed(2)(23)<.{ was not found for .}>\n"},
    {.name = "unknown commands are reported with their argument",
     .args = {"-t"},
     .in = ".x\n.xyz arg\n.\n",
     .err = "wem 2.233: unnamed(1)(0)<>\ninvalid command:.x\n"
            "wem 2.233: unnamed(2)(0)<>\ninvalid command:.xyz arg\n\n"
            "wem 2.233: unnamed(3)(0)<>\ninvalid command:.\n"},
    {.name = "a control character alone at the end of the input",
     .args = {"-t"},
     .in = ".",
     .err = "wem 2.233: unnamed(1)(0)<>\ninvallid command.\n"},
    {.name = ".ll out of range keeps the length; .ll alone changes nothing",
     .args = {"-t"},
     .in = ".ll 0\n.ll\n.ll 10\n.ll +2\naaa bbb ccc\n",
     .out = "aaa bbb ccc\n",
     .err = "wem 2.233: unnamed(1)(0)<>\n.ll 0 out of range.\n"},
    {.name = "after .cc # lines beginning with a dot are text",
     .args = {"-t"},
     .in = ".cc #\n.text\n#br\nnext\n",
     .out = ".text\nnext\n"},
    {.name = ".sp gives empty lines; .sp 0 one; .sp -3 none",
     .args = {"-t"},
     .in = "a\n.sp 2\nb\n.sp 0\nc\n.sp -3\nd\n",
     .out = "a\n\n\nb\n\nc\nd\n"},
    {.name = ".in and .ti indent; .ti counts from the indent",
     .args = {"-t", "-nj"},
     .in = ".in 2\none\n.ti +3\ntwo\nthree\n.in 80\nfour\n",
     .out = "  one\n     two three\n  four\n"},
};
WEM_E2E_SUITE(Dispatch, kDispatch);

const Case kConditions[] = {
    {.name = "a true condition runs the first line and skips the second",
     .args = {"-t"},
     .in = ".if 1\nA\nB\nC\n",
     .out = "A C\n"},
    {.name = "a false condition skips the first and runs the second",
     .args = {"-t"},
     .in = ".if 0\nA\nB\nC\n",
     .out = "B C\n"},
    {.name = "a skipped block goes whole, inner blocks included",
     .args = {"-t"},
     .in = ".if 0\n.{\nA\n.{\nB\n.}\nC\n.}\nD\nE\n",
     .out = "D E\n"},
    {.name = "a block end right after .if is dropped by the fetch",
     .args = {"-t"},
     .in = ".if 1\n.}\nA\nB\nC\n",
     .out = "A C\n"},
    {.name = ".if as the last line of the input does nothing",
     .args = {"-t"},
     .in = "A\n.if 1\n",
     .out = "A\n"},
    {.name = "a label with too few parts is reported",
     .args = {"-t"},
     .in = ".mh 'a'b\n",
     .err = "unnamed(1) label error b\n\n"},
};
WEM_E2E_SUITE(Conditions, kConditions);

}  // namespace

namespace {

// Runaway nesting ends the run with status 1 and a message instead of exhausting the stack;
// the traceback shows its ends and how many sources it left out.
TEST(Nesting, RunawayRecursionEndsTheRun) {
  const struct {
    const char* what;
    wemtest::Files files;
    const char* first;
  } cases[] = {
      {"a macro that calls itself", {{"doc.txt", ".de r\n.r\n.ed\n.r\n"}},
       "wem 2.233: macro(r:1)(1)(44)<macros, sources or blocks nested too deeply.>\n"},
      {"a file that includes itself", {{"doc.txt", ".so doc.txt\n"}},
       "wem 2.233: doc.txt(1)(44)<macros, sources or blocks nested too deeply.>\n"},
  };
  for (const auto& c : cases) {
    wemtest::Result r = wemtest::runcase({.name = c.what, .args = {"doc.txt"}, .files = c.files});
    EXPECT_EQ(1, r.status) << c.what;
    EXPECT_EQ(0u, r.err.rfind(c.first, 0)) << c.what << ": " << r.err.substr(0, 200);
    EXPECT_NE(std::string::npos, r.err.find("\n... ")) << c.what;
    EXPECT_LT(r.err.size(), 2000000u) << c.what;
  }
}

}  // namespace
