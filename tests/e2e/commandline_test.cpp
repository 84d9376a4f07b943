// The command line a new user tries first: --help, -h and --version answer on standard output
// and end the run before any input is read, while -v and unknown flags keep their messages.
#include <string>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::string kNoSuchFlag = "wem 2.233: unnamed(0)(0)<>\ninput buffer: (0)<>\n";

const Case kInfo[] = {
    {.name = "--version writes the banner on standard output",
     .args = {"--version"},
     .out = "wem 2.233\n"},
    {.name = "--version ends the run before the inputs are read",
     .args = {"--version", "nosuch.txt"},
     .in = "text\n",
     .out = "wem 2.233\n"},
    {.name = "an unknown flag before --version still ends the run",
     .args = {"-z", "--version"},
     .err = "error: no such flag -z\n" + kNoSuchFlag,
     .status = 1},
    {.name = "-v still writes its banner to the messages",
     .args = {"-v", "--version"},
     .err = "This is wem 2.233.\n"},
    {.name = "a longer word is still an unknown flag",
     .args = {"--helpme"},
     .err = "error: no such flag --helpme\n" + kNoSuchFlag,
     .status = 1},
    {.name = "a lone double dash is still an unknown flag",
     .args = {"--"},
     .err = "error: no such flag --\n" + kNoSuchFlag,
     .status = 1},
};

WEM_E2E_SUITE(InfoFlags, kInfo);

// Every flag the parser knows, as the usage must list it at the start of a line.
const char* const kFlags[] = {"-d",  "-v",  "-c", "-o",  "-O",     "-r",       "-b",  "-e",
                              "-ju", "-p",  "-t", "-nf", "-nj",    "-np",      "-nt", "-ll",
                              "-pl", "-wk", "-x", "-h",  "--help", "--version"};

TEST(Usage, HelpAndHLikewiseListEveryFlagAndTheManualOnStandardOutput) {
  for (const char* ask : {"--help", "-h"}) {
    // The input after the flag is never read: a missing file would end the run with status 1.
    wemtest::Result r = wemtest::runcase(Case{.args = {"-t", ask, "nosuch.txt"}, .in = "text\n"});
    EXPECT_EQ(0, r.status) << ask;
    EXPECT_EQ("", r.err) << ask;
    EXPECT_EQ(0u, r.out.rfind("usage: wem [options] [file | - | -x text] ...\n", 0)) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("man/wem.1")) << r.out;
    for (const char* flag : kFlags) {
      bool listed = false;
      for (const char* before : {"\n  ", ", "})
        for (const char* after : {" ", ","})
          listed = listed || r.out.find(before + std::string(flag) + after) != std::string::npos;
      EXPECT_TRUE(listed) << flag << " is not listed by " << ask;
    }
  }
}

TEST(Usage, HelpOutputIsTheSameWhateverFollows) {
  wemtest::Result alone = wemtest::runcase(Case{.args = {"--help"}});
  wemtest::Result later = wemtest::runcase(Case{.args = {"-ll", "40", "-h", "-z"}});
  EXPECT_EQ(alone.out, later.out);
  EXPECT_EQ(0, later.status);
  EXPECT_EQ("", later.err);
}

}  // namespace
