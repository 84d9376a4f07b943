// The command line a new user tries first: --help, -h and --version answer on standard output
// and end the run before any input is read, while -v and unknown flags keep their messages.
// Inputs that cannot be read: a directory is a file that cannot be opened, and a read that
// fails is reported and ends the run instead of passing for the end of the input.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/entry.h"
#include "e2e/runner.h"
#include "testio.h"
#include "text/unicode.h"

namespace {

using wemtest::Case;

// --version names the Unicode version of the character data the program was built with.
const std::string kVersion =
    "wem 2.233\nUnicode " + std::string(wem::unicodeversion()) + " (utf8proc)\n";

const std::string kNoSuchFlag = "wem 2.233: unnamed(0)(0)<>\ninput buffer: (0)<>\n";

const Case kInfo[] = {
    {.name = "--version writes the banner on standard output",
     .args = {"--version"},
     .out = kVersion},
    {.name = "--version ends the run before the inputs are read",
     .args = {"--version", "nosuch.txt"},
     .in = "text\n",
     .out = kVersion},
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
const char* const kFlags[] = {"-d",  "-v",  "-c",  "-o",  "-O",  "-r",  "-b",     "-e",       "-ju",
                              "-T",  "-p",  "-m",  "-t",  "-nf", "-nj", "-np",    "-nt",      "-u",
                              "-nu", "-ll", "-pl", "-wk", "-x",  "-h",  "--help", "--version"};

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

const std::vector<std::string> kPlain = {"-t", "-nf"};
const std::string kCantOpenSo = "<can't open file.>\ninput buffer: (3)<.so>\n";

const Case kDirectories[] = {
    {.name = "a directory named on the command line cannot be opened",
     .args = {"-t", "-nf", "doc.txt", "notes", "doc.txt"},
     .err = "file notes can't open.\nwem 2.233: unnamed(0)(16)<can't open file.>\n"
            "input buffer: (4)<one\\x0A>\n",
     .status = 1,
     .files = {{"doc.txt", "one\n"}, {"notes/a.txt", "in notes\n"}}},
    {.name = "a directory named by .so cannot be opened",
     .args = kPlain,
     .in = "one\n.so notes\nnever\n",
     .err = "file notes can't open.\nwem 2.233: unnamed(2)(16)" + kCantOpenSo,
     .status = 1,
     .files = {{"notes/a.txt", "in notes\n"}}},
    {.name = "a searched name that finds only a directory is not found",
     .args = kPlain,
     .in = ".so @./notes\nnever\n",
     .err = "file ./notes can't find.\nwem 2.233: unnamed(1)(16)" + kCantOpenSo,
     .status = 1,
     .files = {{"notes/a.txt", "in notes\n"}}},
};

WEM_E2E_SUITE(DirectoryInputs, kDirectories);

// An output or report file that is one of the inputs (the same file, by whatever name) would be
// emptied before it is read: the run refuses it before anything is opened for writing.
const std::string kPrecious = "Precious.\n";
const std::string kIsInput = "<output file is an input.>\ninput buffer: (0)<>\n";

const Case kOutputIsInput[] = {
    {.name = "-o naming the input file",
     .args = {"-t", "-o", "d.txt", "d.txt"},
     .err = "d.txt is an input file.\nwem 2.233: unnamed(0)(24)" + kIsInput,
     .status = 1,
     .files = {{"d.txt", kPrecious}},
     .expect = {{"d.txt", kPrecious}}},
    {.name = "-O naming an input later on the command line by another path",
     .args = {"-t", "-O", "./sub/../d.txt", "-x", "first", "d.txt"},
     .err = "./sub/../d.txt is an input file.\nwem 2.233: unnamed(0)(24)" + kIsInput,
     .status = 1,
     .files = {{"d.txt", kPrecious}, {"sub/keep", ""}},
     .expect = {{"d.txt", kPrecious}}},
    {.name = "-r naming the input file",
     .args = {"-t", "d.txt", "-r", "d.txt"},
     .err = "d.txt is an input file.\nwem 2.233: unnamed(0)(24)" + kIsInput,
     .status = 1,
     .files = {{"d.txt", kPrecious}},
     .expect = {{"d.txt", kPrecious}}},
    {.name = "the value of -x or of -wk is no input",
     .args = {"-t", "-nf", "-o", "d.txt", "-x", "d.txt", "-wk", "d.txt"},
     .files = {{"d.txt", kPrecious}},
     .expect = {{"d.txt", "d.txt\n"}}},
    {.name = "nor is the name of -m",
     .args = {"-t", "-m", "pkg", "-o", "pkg", "-x", "Written."},
     .files = {{"pkg", kPrecious}, {"pkg.mac", ""}},
     .expect = {{"pkg", "Written.\n"}}},
};

WEM_E2E_SUITE(OutputIsInput, kOutputIsInput);

// -m name reads the package @name.mac (here from the current directory) where it stands among
// the inputs. A package is no document: with none named, standard input is read after it.
const wemtest::Files kPackage = {{"pkg.mac", ".de hi\nHello $1.\n.ed\n"},
                                 {"pkg2.mac", ".de hi\nBye $1.\n.ed\n"},
                                 {"doc.txt", ".hi you\n"}};

const Case kPackages[] = {
    {.name = "the package is read before the document named after it",
     .args = {"-t", "-m", "pkg", "doc.txt"},
     .in = ".hi stdin\n",
     .out = "Hello you.\n",
     .files = kPackage},
    {.name = "with no document named, standard input follows the package",
     .args = {"-t", "-m", "pkg"},
     .in = ".hi there\n",
     .out = "Hello there.\n",
     .files = kPackage},
    {.name = "an -x text is an input, as without -m: standard input is not read",
     .args = {"-t", "-m", "pkg", "-x", ".hi first"},
     .in = ".hi second\n",
     .out = "Hello first.\n",
     .files = kPackage},
    // As tests/regress/index/contents-at-front-from-pipe, where no package comes first.
    {.name = "standard input after a package is still standard input: .tc refuses a pipe",
     .args = {"-t", "-ll", "20", "-m", "pkg"},
     .in = ".tc\n.(t\nA\n.)t\n.tp\n",
     .out = "A\n A ............    1\n",
     .err = "wem 2.233: unnamed(1)(68)<contents at the front need input that can be read again, "
            "not a pipe.>\n",
     .files = kPackage,
     .pipein = true},
    {.name = "each package is read where it stands: a later one replaces the macro",
     .args = {"-t", "-m", "pkg", "doc.txt", "-m", "pkg2", "-x", ".hi again"},
     .in = ".hi stdin\n",
     .out = "Hello you.  Bye again.\n",
     .files = kPackage},
};

WEM_E2E_SUITE(Packages, kPackages);

TEST(DirectoryInputs, TheSearchGoesOnPastADirectoryOfTheSameName) {
  setenv("MAC", "first:second", 1);
  wemtest::checkcase(Case{.name = "first/style.mac is a directory, second/style.mac the file",
                          .args = kPlain,
                          .in = ".so @style.mac\n",
                          .out = "from second\n",
                          .files = {{"first/style.mac/a.txt", "in a directory\n"},
                                    {"second/style.mac", "from second\n"}}});
  unsetenv("MAC");
}

// The files wem ships, for a program that was never installed: lib/ of the source tree, the last
// place a searched name is looked for, whatever the current directory (each case runs in a
// fresh one) and with neither MAC nor PATH leading there.
class Shipped : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* p = std::getenv("PATH")) path_ = p, hadpath_ = true;
    unsetenv("MAC");
    setenv("PATH", "/nonexistent-wem/bin", 1);
  }
  void TearDown() override {
    unsetenv("MAC");
    if (hadpath_) setenv("PATH", path_.c_str(), 1);
  }
  std::string path_;
  bool hadpath_ = false;
};

const std::string kLib = std::string(WEM_SOURCE_DIR) + "/lib";

TEST_F(Shipped, HelpNamesTheDirectoryInUse) {
  wemtest::Result r = wemtest::runcase(Case{.args = {"--help"}});
  EXPECT_NE(
      std::string::npos,
      r.out.find("\nThe files wem ships (@tty.mac, @ps.mac, @pdf.mac, @doc.mac): " + kLib + "\n"))
      << r.out;
}

TEST_F(Shipped, EachPrologueIsFoundByItsSearchedName) {
  // The terminal prologue's bold is ESC [ 0 ; 1 m, and a line that had attributes ends in the
  // reset ESC [ 0 m.
  wemtest::checkcase(Case{.name = "tty.mac read by .so",
                          .args = {"-t"},
                          .in = ".so @tty.mac\n.es Found %t(2)there%t(0).\n",
                          .out = "Found \033[0;1mthere\033[0m.\n"});
  // The file prologues begin their output with the header line of their format.
  for (const char* name : {"ps.mac", "pdf.mac"}) {
    wemtest::Result r =
        wemtest::runcase(Case{.args = {"-p", std::string("@") + name}, .in = "Text.\n"});
    EXPECT_EQ(0, r.status) << name << ": " << r.err;
    EXPECT_EQ("", r.err) << name;
    EXPECT_EQ(0u, r.out.rfind(name[1] == 's' ? "%!PS" : "%PDF-", 0)) << name;
  }
}

// A searched name found nowhere: the messages of the end, then the places tried, in order.
TEST_F(Shipped, ANameFoundNowhereSaysWhereItWasLookedFor) {
  const std::string places = "/nonexistent-wem/bin, " + kLib + "\n";
  const Case cases[] = {
      {.name = "from a file, with no variable for its extension",
       .args = {"-t", "-nf", "-nj", "doc.txt"},
       .err = "file nothere.txt can't find.\nwem 2.233: doc.txt(1)(16)" + kCantOpenSo +
              "wem: nothere.txt was looked for in: ., " + places,
       .status = 1,
       .files = {{"doc.txt", ".so @nothere.txt\nnever\n"}}},
      {.name = "from standard input, after the directories of MAC",
       .args = kPlain,
       .in = ".so @nosuch.mac\nnever\n",
       .err = "file nosuch.mac can't find.\nwem 2.233: unnamed(1)(16)" + kCantOpenSo +
              "wem: nosuch.mac was looked for in: ., macros, " + places,
       .status = 1},
  };
  setenv("MAC", "macros", 1);
  for (const Case& c : cases) wemtest::checkcase(c);
}

// Runs the formatter with a standard input the test made, without pagination or fill.
wemtest::Result runon(std::FILE* in) {
  const char* argv[] = {"wem", "-t", "-nf", nullptr};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  wemtest::Result r;
  r.status = wem::run(3, argv, in, out, err);
  r.out = wemtest::readall(out);
  r.err = wemtest::readall(err);
  std::fclose(out);
  std::fclose(err);
  return r;
}

TEST(ReadErrors, StandardInputThatIsADirectoryIsAReadErrorNotAnEmptyInput) {
  std::FILE* in = std::fopen(std::filesystem::temp_directory_path().c_str(), "r");
  ASSERT_NE(nullptr, in);
  wemtest::Result r = runon(in);
  std::fclose(in);
  EXPECT_EQ("", r.out);
  EXPECT_TRUE(wemtest::samebytes(
      "diagnostics", "wem 2.233: unnamed(0)(16)<file read error.>\ninput buffer: (0)<>\n", r.err));
  EXPECT_EQ(1, r.status);
}

// A stream that gives its text and then fails every read, as a disk with a bad block does.
struct Failing {
  std::string text;
  size_t at = 0;
};

ssize_t failingread(void* cookie, char* buf, size_t size) {
  auto* f = static_cast<Failing*>(cookie);
  if (f->at >= f->text.size()) {
    errno = EIO;
    return -1;
  }
  size_t n = std::min(size, f->text.size() - f->at);
  std::memcpy(buf, f->text.data() + f->at, n);
  f->at += n;
  return static_cast<ssize_t>(n);
}

// Without fill a line is set when the next one comes: the failed read ends the run with the
// second line still pending.
TEST(ReadErrors, AReadThatFailsInTheMiddleEndsTheRun) {
  Failing source{"one\ntwo\n"};
  std::FILE* in =
      fopencookie(&source, "r", cookie_io_functions_t{failingread, nullptr, nullptr, nullptr});
  ASSERT_NE(nullptr, in);
  wemtest::Result r = runon(in);
  std::fclose(in);
  EXPECT_EQ("one\n", r.out);
  EXPECT_TRUE(wemtest::samebytes(
      "diagnostics", "wem 2.233: unnamed(2)(16)<file read error.>\ninput buffer: (0)<>\n", r.err));
  EXPECT_EQ(1, r.status);
}

}  // namespace
