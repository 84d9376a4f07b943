// The command line end to end: options and their messages, inputs in command-line order, the
// statistics that -d adds, and runaway nesting. The documents of the diagnostics, the
// dispatcher and conditions are in tests/regress.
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
    {.name = "-n alone is an unknown flag",
     .args = {"-n"},
     .err = "error: no such flag -n\nwem 2.233: unnamed(0)(0)<>\ninput buffer: (0)<>\n",
     .status = 1},
    {.name = "-n and one other character is accepted",
     .args = {"-t", "-nq"},
     .in = "x\n",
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
     .expect = {{"a.txt", "hi\n"}, {"b.txt", wemtest::kMissing}}},
    {.name = "-r before -v sends the banner to the report file",
     .args = {"-r", "rep.txt", "-v"},
     .expect = {{"rep.txt", "This is wem 2.233.\n"}}},
    {.name = "numbers beyond 32 bits are reported, never wrapped",
     .args = {"-t", "-ll", "4294967297", "-pl", "-2147483649", "-b", "99999999999", "-e",
              "2147483648", "-ll", "2147483647"},
     .in = kA40 + " " + kB32 + "\n",
     .out = kA40 + "\n" + kB32 + "\n",
     .err = "error: -ll 4294967297\nerror: -pl -2147483649\nerror: -b 99999999999\n"
            "error: -e 2147483648\nerror: -ll 2147483647\n"},
    {.name = "the largest and smallest 32-bit page numbers are taken",
     .args = {"-t", "-b", "-2147483648", "-e", "2147483647"},
     .in = "x\n",
     .out = "x\n"},
};
WEM_E2E_SUITE(Options, kOptions);

TEST(Options, AValueFlagAsTheLastArgumentEndsTheRunBeforeAnyInput) {
  for (const char* flag : {"-o", "-O", "-r", "-b", "-e", "-ll", "-pl", "-wk"}) {
    wemtest::checkcase(Case{.name = flag,
                            .args = {"-t", "a.txt", flag},
                            .err = std::string("error: no value for ") + flag +
                                   "\nwem 2.233: unnamed(0)(0)<>\ninput buffer: (0)<>\n",
                            .status = 1,
                            .files = {{"a.txt", "never read\n"}}});
  }
}

// Runaway nesting ends the run with status 1 and a message instead of exhausting the stack;
// the traceback shows its ends and how many sources it left out.
TEST(Nesting, RunawayRecursionEndsTheRun) {
  const struct {
    const char* what;
    wemtest::Files files;
    const char* first;
  } cases[] = {
      {"a macro that calls itself",
       {{"doc.txt", ".de r\n.r\n.ed\n.r\n"}},
       "wem 2.233: macro(r:1)(1)(44)<macros, sources or blocks nested too deeply.>\n"},
      {"a file that includes itself",
       {{"doc.txt", ".so doc.txt\n"}},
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

// With -d the run ends with the statistics of its work buffers: the most records and the most
// of them in use at any time, how many moved to disk, the next work file serial and the next
// buffer number. The trace before them follows the program's own steps and is not checked.
TEST(DebugFlag, EndsWithTheWorkBufferStatistics) {
  // a, b and c take the numbers 1 to 3 and the serials 0 to 2; d takes the record that b
  // released and the number 4. a outgrows its memory and is released from disk, which ends its
  // record: the figures are the highest reached.
  wemtest::Result r = wemtest::runcase(
      {.name = "statistics",
       .args = {"-t", "-d"},
       .in = ".ob a\n.ob b\n.ob c\n.cb b\n.ob d\n.wb a 0 1000\n.{\nx\n\ny\n.}\n.cb a\n"});
  const std::string last = "wem: active=3 total=3 disk=1 workn=3 buffno=5\n";
  EXPECT_EQ(0, r.status);
  ASSERT_GE(r.err.size(), last.size());
  EXPECT_EQ(last, r.err.substr(r.err.size() - last.size()));
}

}  // namespace
