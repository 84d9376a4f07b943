// Messages in the program's own form and in the GNU form (--diagnostics=gnu), and the exit
// status that --strict gives a run after its worst message: every fault of the table runs in
// both forms, with and without --strict, and its output is the same in all four runs.
#include <string>
#include <vector>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

// How bad a fault's message is, as --strict tells it: a note leaves the status 0, a warning
// makes it 2, an error 3; a fatal error ends the run with 1 whatever the options.
enum Kind { kNote = 0, kWarning = 2, kError = 3, kFatal = 1 };

struct Fault {
  std::string name = {};
  std::vector<std::string> args = {};  // the run's arguments, to which the options are put first
  wemtest::Files files = {};
  std::string in = {};
  std::string out = {};
  std::string native = {};  // the program's own form
  std::string gnu = {};     // FILE:LINE: level: text
  Kind kind = kNote;
};

const std::string kInvalidZz = "invalid command:.zz\n";

const Fault kFaults[] = {
    {.name = "an unknown command with arguments",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", "text\n.zz 12\n"}},
     .out = "text\n",
     // The argument text keeps its line feed, and the message adds one.
     .native = "wem 2.233: doc.txt(2)(0)<>\ninvalid command:.zz 12\n\n",
     .gnu = "doc.txt:2: error: invalid command:.zz 12\n",
     .kind = kError},
    {.name = "a block end outside a block",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", "a\n.}\n"}},
     .out = "a\n",
     .native = "wem 2.233: doc.txt(2)(23)<.{ was not found for .}>\n",
     .gnu = "doc.txt:2: warning: .{ was not found for .}\n",
     .kind = kWarning},
    {.name = "the document's own message is a note",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", ".wm hello\n"}},
     .native = "wem 2.233: doc.txt(1)(5)<hello>\n",
     .gnu = "doc.txt:1: note: hello\n",
     .kind = kNote},
    {.name = "a line of a macro body: its line in the file and the call",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", ".de m\none\n.zz\n.ed\n.m\n"}},
     .out = "one\n",
     .native = "wem 2.233: macro(m:1)(2)(0)<>\n> doc.txt(5)\n" + kInvalidZz,
     .gnu = "doc.txt:3: error: invalid command:.zz\ndoc.txt:5: note: in macro m called from here\n",
     .kind = kError},
    {.name = "macros defined in an included file, called from another",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", ".so inc.txt\n.b\n"}, {"inc.txt", ".de a\n.zz\n.ed\n.de b\n.a\n.ed\n"}},
     .native = "wem 2.233: macro(a:1)(1)(0)<>\n> macro(b:1)(1)\n>> doc.txt(2)\n" + kInvalidZz,
     .gnu = "inc.txt:2: error: invalid command:.zz\n"
            "inc.txt:5: note: in macro a called from here\n"
            "doc.txt:2: note: in macro b called from here\n",
     .kind = kError},
    {.name = "a line of an included file",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", "a\n.so inc.txt\n"}, {"inc.txt", "b\n.zz\n"}},
     .out = "a b\n",
     .native = "wem 2.233: inc.txt(2)(0)<>\n> doc.txt(2)\n" + kInvalidZz,
     .gnu = "inc.txt:2: error: invalid command:.zz\n"
            "doc.txt:2: note: in file inc.txt included from here\n",
     .kind = kError},
    // The program's own form names the source below the one that ran out: nothing, for a file
    // on the command line. The GNU form names the line where the definition began.
    {.name = "an incomplete definition points at its start",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", "a\n.de hd\n.ce \\\n.ed\n"}},
     .out = "a\n",
     .native = "wem 2.233: unnamed(0)(0)<>\nincomplete macro definition. macro(hd)\n",
     .gnu = "doc.txt:2: error: incomplete macro definition. macro(hd)\n",
     .kind = kError},
    {.name = "standard input is named as such",
     .args = {"-t"},
     .in = "a\n.zz\n",
     .out = "a\n",
     .native = "wem 2.233: unnamed(2)(0)<>\n" + kInvalidZz,
     .gnu = "<stdin>:2: error: invalid command:.zz\n",
     .kind = kError},
    {.name = "an -x text has no place",
     .args = {"-t", "-x", ".zz"},
     .native = "wem 2.233: unnamed(0)(0)<>\n" + kInvalidZz,
     .gnu = "wem: error: invalid command:.zz\n",
     .kind = kError},
    {.name = "a command-line value out of range",
     .args = {"-t", "-ll", "abc"},
     .in = "a\n",
     .out = "a\n",
     .native = "error: -ll abc\n",
     .gnu = "wem: error: -ll abc\n",
     .kind = kError},
    {.name = "a loop with no line to repeat is a warning",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", "text\n.wl 1\n"}},
     .out = "text\n",
     .native = "wem 2.233: doc.txt(2)(24)<.wl : no line to repeat.>\n",
     .gnu = "doc.txt:2: warning: .wl : no line to repeat.\n",
     .kind = kWarning},
    {.name = "a file that cannot be included ends the run",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", "a\n.so nosuch.txt\n"}},
     .native = "file nosuch.txt can't open.\nwem 2.233: doc.txt(2)(16)<can't open file.>\n"
               "input buffer: (3)<.so>\n",
     .gnu = "doc.txt:2: error: file nosuch.txt can't open.\n",
     .kind = kFatal},
    {.name = "an unknown flag ends the run",
     .args = {"-z"},
     .native = "error: no such flag -z\nwem 2.233: unnamed(0)(0)<>\ninput buffer: (0)<>\n",
     .gnu = "wem: error: no such flag -z\n",
     .kind = kFatal},
    // Control bytes of the document never reach the terminal, in either form.
    {.name = "an escape byte in an unknown command",
     .args = {"-t", "doc.txt"},
     .files = {{"doc.txt", ".x\033[1m\n"}},
     .native = "wem 2.233: doc.txt(1)(0)<>\ninvalid command:.x^[[1m\n",
     .gnu = "doc.txt:1: error: invalid command:.x\\x1B[1m\n",
     .kind = kError},
};

// Every fault four times: in the program's own form and in the GNU form, each with and without
// --strict, whose status only a run that ends normally takes.
std::vector<Case> expand() {
  std::vector<Case> cases;
  for (const Fault& f : kFaults) {
    for (bool gnu : {false, true}) {
      for (bool strict : {false, true}) {
        std::vector<std::string> args;
        if (strict) args.push_back("--strict");
        if (gnu) args.push_back("--diagnostics=gnu");
        args.insert(args.end(), f.args.begin(), f.args.end());
        int status = f.kind == kFatal ? 1 : strict ? f.kind : 0;
        cases.push_back(
            Case{.name = f.name + (gnu ? ", gnu" : ", native") + (strict ? ", strict" : ""),
                 .args = args,
                 .in = f.in,
                 .out = f.out,
                 .err = gnu ? f.gnu : f.native,
                 .status = status,
                 .files = f.files});
      }
    }
  }
  return cases;
}

WEM_E2E_SUITE(Messages, expand());

// The GNU form names the commands and macros one edit away from an unknown name; the
// program's own form never does.
const Case kMeant[] = {
    {.name = "a name in the wrong case",
     .args = {"-t", "--diagnostics=gnu"},
     .in = ".SP\n",
     .err = "<stdin>:1: error: invalid command:.SP; did you mean .sp?\n"},
    {.name = "a letter too many, at either end",
     .args = {"-t", "--diagnostics=gnu"},
     .in = ".spp 2\n",
     .err = "<stdin>:1: error: invalid command:.spp 2; did you mean .pp or .sp?\n"},
    {.name = "two letters swapped in a macro name",
     .args = {"-t", "--diagnostics=gnu"},
     .in = ".de mac\n.ed\n.mca\n",
     .err = "<stdin>:3: error: invalid command:.mca; did you mean .mac?\n"},
    {.name = "three commands one letter away are all named",
     .args = {"-t", "--diagnostics=gnu"},
     .in = ".wz\n",
     .err = "<stdin>:1: error: invalid command:.wz; did you mean .wb, .wl or .wm?\n"},
    {.name = "four are no hint: .wb, .wl, .wm and .es",
     .args = {"-t", "--diagnostics=gnu"},
     .in = ".ws\n",
     .err = "<stdin>:1: error: invalid command:.ws\n"},
    {.name = "the program's own form gives no hint",
     .args = {"-t"},
     .in = ".SP\n",
     .err = "wem 2.233: unnamed(1)(0)<>\ninvalid command:.SP\n"},
};

WEM_E2E_SUITE(Meant, kMeant);

// A macro that calls itself is stopped at the nesting limit, with status 1 whatever the options,
// and its message stays a few kilobytes: the chain shows its first and last twenty sources,
// each marked with at most twenty ">" and a count of the rest.
TEST(Nesting, RunawayRecursionWritesABoundedMessage) {
  for (bool gnu : {false, true}) {
    for (bool strict : {false, true}) {
      std::vector<std::string> args = {"-t", "doc.txt"};
      if (gnu) args.insert(args.begin(), "--diagnostics=gnu");
      if (strict) args.insert(args.begin(), "--strict");
      wemtest::Result r =
          wemtest::runcase(Case{.args = args, .files = {{"doc.txt", ".de r\n.r\n.ed\n.r\n"}}});
      EXPECT_EQ(1, r.status);
      EXPECT_LT(r.err.size(), 4000u);
      size_t longest = 0;
      for (size_t at = 0, next; at < r.err.size(); at = next + 1) {
        next = r.err.find('\n', at);
        if (next == std::string::npos) next = r.err.size();
        longest = std::max(longest, next - at);
      }
      EXPECT_LT(longest, 80u) << r.err;
      if (gnu) {
        EXPECT_EQ(0u, r.err.find("doc.txt:2: error: macros, sources or blocks nested too deeply.\n"
                                 "doc.txt:2: note: in macro r called from here\n"));
        EXPECT_NE(std::string::npos, r.err.find("\nwem: note: ... ("));
        std::string last =
            "doc.txt:2: note: in macro r called from here\n"
            "doc.txt:4: note: in macro r called from here\n";
        EXPECT_EQ(r.err.size() - last.size(), r.err.rfind(last));
      } else {
        // The twentieth source below is marked in full, the twenty-first with its count.
        std::string twenty(20, '>');
        EXPECT_NE(std::string::npos, r.err.find("\n" + twenty + " macro(r:1)(1)\n... "));
        EXPECT_NE(std::string::npos, r.err.find("\n" + twenty + "... ("));
        EXPECT_NE(std::string::npos, r.err.find(" more) doc.txt(4)\ninput buffer: (2)<.r>\n"));
      }
    }
  }
}

}  // namespace
