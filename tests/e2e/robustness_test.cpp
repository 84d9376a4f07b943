// Hostile input and faults end to end: output that cannot be written, work directories that
// are shared or hold names planted under work file names, the console interrupt while the run
// waits for input or loops, interrupts that race the end of runs, page-end hooks that write
// pages, and malformed one-line documents. Every run must end by itself with status 0 or 1 and
// a message. The malformed and faulty documents of more than one line are in
// tests/regress/robustness, the fuzz findings in tests/regress/fuzz-findings.
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner.h"
#include "testio.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using wemtest::Case;
using wemtest::Result;
using wemtest::runwem;

// Thirty lines of 71 bytes ("01xx...x" to "30xx...x") diverted into buffer a: 2130 bytes, more
// than the 2049 a buffer holds in memory, so the buffer moves to its work file when line 29 is
// set, which happens as line 30 (line 33 of the document) arrives. The same document is in
// tests/regress/robustness (leftover-work-file, missing-work-directory).
std::string bufferline(int i) {
  std::string num = std::to_string(i);
  if (num.size() < 2) num.insert(0, "0");
  return num + std::string(68, 'x') + "\n";
}

std::string todisk() {
  std::string doc = ".ob a\n.wb a 1\n.{\n";
  for (int i = 1; i <= 30; i++) doc += bufferline(i);
  return doc + ".}\n";
}

// Reads the buffer back: its line count, then its last two lines.
const std::string kReadBack = ".nb a\n.es %(rc)\n.rb a 29 2\n";

const Case kFaults[] = {
    {.name = "output that cannot be written ends the run with file write error",
     .args = {"-t", "-o", "/dev/full"},
     .in = "hello\n",
     .err = "wem 2.233: unnamed(1)(17)<file write error.>\n",
     .status = 1},
};
WEM_E2E_SUITE(RobustFaults, kFaults);

const Case kMalformed[] = {
    {.name = "a lead byte at the end of the file is dropped",
     .args = {"-t"},
     .in = "ab \x81",
     .out = "ab\n"},
    {.name = "an attribute escape without digits takes nine bytes and changes nothing",
     .args = {"-t"},
     .in = "a\vzzzzzzzzb c\n",
     .out = "ab c\n"},
    {.name = "a line longer than the line buffer arrives in pieces, nothing lost",
     .args = {"-t", "-nf"},
     .in = std::string(1500, 'a') + "\n",
     .out = std::string(1023, 'a') + "\n" + std::string(477, 'a') + "\n"},
};
WEM_E2E_SUITE(RobustMalformed, kMalformed);

std::vector<std::string> listdir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh directory for one test, removed with everything in it afterwards.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / (name + "." + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

const std::string kDiskOut = "30\n" + bufferline(29) + bufferline(30);

// A file is read ahead in blocks of 65,536 bytes and each block looked at once for a NUL byte:
// the first NUL of the file is reported with its own line wherever it stands, in a line that
// runs across the edge of two blocks or in a later block, and a second one is not reported. The
// file is ".nf" and then lines "abcdefghi" of ten bytes, line k (from 2) at byte 4 + 10 (k - 2);
// a NUL drops the rest of its line.
TEST(RobustInput, TheFirstNulByteOfALargeFileIsReportedWithItsLine) {
  struct Row {
    int line;    // the line of the first NUL, the byte after "abc"
    int second;  // the line of another NUL, later
  };
  // Line 6555 holds bytes 65,534 to 65,543: its NUL, byte 65,537, is in the second block.
  const Row rows[] = {{6555, 6600}, {6554, 6555}, {6700, 7000}, {2, 6555}};
  for (const Row& row : rows) {
    std::string doc = ".nf\n";
    std::string out;
    for (int k = 2; k <= 7000; k++) {
      bool nul = k == row.line || k == row.second;
      doc += nul ? std::string("abc\0efghi\n", 10) : "abcdefghi\n";
      out += nul ? "abc\n" : "abcdefghi\n";
    }
    wemtest::checkcase(Case{.name = "NUL bytes in lines " + std::to_string(row.line) + " and " +
                                    std::to_string(row.second),
                            .args = {"-t", "-nf", "big.txt"},
                            .out = out,
                            .err = "wem 2.233: big.txt(" + std::to_string(row.line) +
                                   ")(42)<NUL byte: the rest of the line is dropped.>\n",
                            .files = {{"big.txt", doc}}});
  }
}

TEST(RobustOutput, AFailedWriteIsNoticedEarlyNotAtTheEnd) {
  // A hundred thousand unfilled lines of 97 bytes: the failure shows when the first block of
  // output is flushed, some forty lines in, and the run reads no further.
  std::string doc;
  for (int i = 0; i < 100000; i++)
    doc += std::to_string(100000 + i) + " " + std::string(90, 'y') + "\n";
  Result o = runwem({"-t", "-nf", "-o", "/dev/full"}, doc);
  EXPECT_EQ(1, o.status);
  ASSERT_EQ(0u, o.err.find("wem 2.233: unnamed(")) << o.err;
  EXPECT_LT(std::stoi(o.err.substr(19)), 200) << o.err;
  EXPECT_NE(std::string::npos, o.err.find("<file write error.>\ninput buffer: ")) << o.err;
}

TEST(RobustWorkFiles, LinksPlantedUnderWorkFileNamesAreNeitherFollowedNorRemoved) {
  TempDir dir("wemlinks");
  fs::path work = dir.path / "work";
  fs::create_directories(work);
  std::ofstream(dir.path / "victim") << "precious\n";
  fs::create_symlink(dir.path / "victim", work / "wemwork.000");
  fs::create_symlink(dir.path / "absent", work / "wemwork.001");
  Result o = runwem({"-t", "-wk", work.string()}, todisk() + kReadBack);
  EXPECT_EQ(0, o.status);
  EXPECT_EQ("", o.err);
  EXPECT_EQ(kDiskOut, o.out);
  EXPECT_EQ("precious\n", wemtest::readfile(dir.path / "victim"));
  EXPECT_FALSE(fs::exists(dir.path / "absent"));
  EXPECT_TRUE(fs::is_symlink(work / "wemwork.000"));
  EXPECT_TRUE(fs::is_symlink(work / "wemwork.001"));
  EXPECT_EQ((std::vector<std::string>{"wemwork.000", "wemwork.001"}), listdir(work));
}

TEST(RobustWorkFiles, ARunLeavesTheFilesOfAnotherRunInTheSameDirectoryAlone) {
  TempDir dir("wemshared");
  std::string wk = dir.path.string();
  // The first run keeps its work file (-d); its content is buffer a's 30 lines.
  Result kept = runwem({"-t", "-d", "-wk", wk}, todisk());
  ASSERT_EQ(0, kept.status);
  std::string theirs;
  for (int i = 1; i <= 30; i++) theirs += bufferline(i);
  ASSERT_EQ(theirs, wemtest::readfile(dir.path / "wemwork.000"));
  // Two more runs at once in the same directory.
  Result a, b;
  std::thread ta([&] { a = runwem({"-t", "-wk", wk}, todisk() + kReadBack); });
  std::thread tb([&] { b = runwem({"-t", "-wk", wk}, todisk() + kReadBack); });
  ta.join();
  tb.join();
  for (const Result* o : {&a, &b}) {
    EXPECT_EQ(0, o->status);
    EXPECT_EQ("", o->err);
    EXPECT_EQ(kDiskOut, o->out);
  }
  EXPECT_EQ(theirs, wemtest::readfile(dir.path / "wemwork.000"));
  EXPECT_EQ(std::vector<std::string>{"wemwork.000"}, listdir(dir.path));
}

// Every end of a run that made a work file removes it: the normal end, .qu, a file that cannot
// be opened and the nesting limit; -d keeps it.
TEST(RobustWorkFiles, EveryEndOfARunRemovesItsWorkFiles) {
  struct Row {
    const char* name;
    std::string tail;  // the document after buffer a has gone to its work file
    std::vector<std::string> flags;
    int status;
    std::vector<std::string> left;
  };
  const std::string kRecursion = ".de r\n.r\n.ed\n.r\n";
  const Row rows[] = {
      {"normal end", kReadBack, {}, 0, {}},
      {".qu", ".qu\n", {}, 1, {}},
      {"unopenable .so", ".so nosuch\n", {}, 1, {}},
      {"nesting limit", kRecursion, {}, 1, {}},
      {"-d with .qu", ".qu\n", {"-d"}, 1, {"wemwork.000"}},
  };
  for (const Row& row : rows) {
    TempDir dir("wemends");
    std::vector<std::string> args = {"-t", "-wk", dir.path.string()};
    args.insert(args.end(), row.flags.begin(), row.flags.end());
    Result o = runwem(args, todisk() + row.tail);
    EXPECT_EQ(row.status, o.status) << row.name;
    EXPECT_EQ(row.left, listdir(dir.path)) << row.name;
  }
}

extern "C" void ignoreinterrupt(int) {}

// While it lives, a console interrupt (or the signal given) that reaches the test process between
// runs does nothing.
struct IgnoredInterrupt {
  int sig;
  struct sigaction previous {};
  explicit IgnoredInterrupt(int s) : sig(s) {
    struct sigaction ignore {};
    ignore.sa_handler = ignoreinterrupt;
    sigaction(sig, &ignore, &previous);
  }
  ~IgnoredInterrupt() { sigaction(sig, &previous, nullptr); }
};

// A full disk: the work file cannot grow past 8 KiB (the file size limit stands in for the disk,
// a write beyond it fails as on a full one). The run ends with "file write error." and takes
// the file that filled the disk with it, so the next run does not start on a full disk.
TEST(RobustWorkFiles, TheWorkFileThatFilledTheDiskIsRemovedWithTheRun) {
  TempDir dir("wemfull"), work("wemfullwork");
  std::string doc = ".ob a\n.wb a 1\n.{\n";
  for (int i = 1; i <= 300; i++) doc += bufferline(i % 100);
  doc += ".}\n";
  // The document is written before the limit is set, and read as standard input.
  std::ofstream(dir.path / "doc.txt") << doc;
  std::FILE* in = std::fopen((dir.path / "doc.txt").c_str(), "r");
  ASSERT_NE(nullptr, in);
  IgnoredInterrupt ignored(SIGXFSZ);  // a write beyond the limit fails instead of ending us
  struct rlimit old {};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
  struct rlimit small = old;
  small.rlim_cur = 8192;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  Result o = runwem({"-t", "-wk", work.path.string()}, in);
  setrlimit(RLIMIT_FSIZE, &old);
  std::fclose(in);
  EXPECT_EQ(1, o.status);
  EXPECT_NE(std::string::npos, o.err.find("<file write error.>")) << o.err;
  EXPECT_EQ(std::vector<std::string>{}, listdir(work.path));
}

// How long an operator waits for a run to be ready for the interrupt, and then for it to end.
constexpr auto kPatience = 20s;

// Whether a thread of the process (the run has one of its own) waits in a read of the
// descriptor, as the system shows it: the number of the call a thread is blocked in, then its
// arguments in hexadecimal; "running" for a thread that is not blocked.
bool waitsonread(int fd) {
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream f(task.path() / "syscall");
    long call = -1;
    std::string first;
    if (f >> call >> first && call == SYS_read && std::stol(first, nullptr, 16) == fd) return true;
  }
  return false;
}

// Runs wem on the given standard input while an operator's thread, once ready() holds (checked
// every few milliseconds, for at most kPatience), sends the console interrupt to the process
// again and again until the run has ended: one sent before the run's handler is in place is
// lost. A run still going kPatience after the first interrupt is given up on: giveup() must
// let it end by itself (closing its input does), so that a fault fails the test, not hangs it.
template <class Ready>
Result interruptedrun(
    std::vector<std::string> args, std::FILE* in, Ready ready,
    const std::function<void()>& giveup = [] {}, int sig = SIGINT) {
  IgnoredInterrupt ignored(sig);  // one that comes after the run has ended
  std::atomic<bool> done{false};
  std::thread operatorthread([&] {
    // The operator's thread does not take the interrupt itself.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!ready() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(2ms);
    limit = std::chrono::steady_clock::now() + kPatience;
    bool gaveup = false;
    while (!done) {
      kill(getpid(), sig);
      if (!gaveup && std::chrono::steady_clock::now() > limit) {
        giveup();
        gaveup = true;
      }
      std::this_thread::sleep_for(20ms);
    }
  });
  Result o = runwem(args, in);
  done = true;
  operatorthread.join();
  return o;
}

// A pipe for standard input whose writing end the test keeps; each end is closed once.
struct Pipe {
  std::FILE* in = nullptr;
  int writer = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    in = fdopen(fds[0], "r");
    writer = fds[1];
  }
  bool write(const std::string& text) {
    return ::write(writer, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void closewriter() {
    if (writer >= 0) close(writer);
    writer = -1;
  }
  ~Pipe() {
    closewriter();
    if (in != nullptr) std::fclose(in);
  }
};

TEST(RobustInterrupt, AnInterruptWhileWaitingForInputRemovesTheWorkFilesAndAborts) {
  TempDir dir("wemintr");
  Pipe input;
  ASSERT_NE(nullptr, input.in);
  // The document so far sends buffer a to its work file; then the pipe stays open and silent.
  ASSERT_TRUE(input.write(todisk()));
  // The work file appears while line 33 is set; the interrupt is sent once the run waits in a
  // read for line 35, having taken all 34 lines.
  int fd = fileno(input.in);
  bool sawworkfile = false;
  Result o = interruptedrun(
      {"-t", "-wk", dir.path.string()}, input.in,
      [&] {
        sawworkfile = sawworkfile || fs::exists(dir.path / "wemwork.000");
        return sawworkfile && waitsonread(fd);
      },
      [&] { input.closewriter(); });
  EXPECT_TRUE(sawworkfile);
  EXPECT_EQ(1, o.status);
  EXPECT_EQ(0u, o.err.find("wem 2.233: unnamed(34)(11)<user abort.>\ninput buffer: ")) << o.err;
  EXPECT_TRUE(listdir(dir.path).empty());
}

// SIGTERM and SIGHUP end a run as the console interrupt does, its work files removed.
TEST(RobustInterrupt, TerminationAndHangupRemoveTheWorkFilesAndEndTheRun) {
  for (int sig : {SIGTERM, SIGHUP}) {
    TempDir dir("wemterm");
    Pipe input;
    ASSERT_NE(nullptr, input.in);
    ASSERT_TRUE(input.write(todisk()));
    int fd = fileno(input.in);
    bool sawworkfile = false;
    Result o = interruptedrun(
        {"-t", "-wk", dir.path.string()}, input.in,
        [&] {
          sawworkfile = sawworkfile || fs::exists(dir.path / "wemwork.000");
          return sawworkfile && waitsonread(fd);
        },
        [&] { input.closewriter(); }, sig);
    EXPECT_TRUE(sawworkfile) << sig;
    EXPECT_EQ(1, o.status) << sig;
    EXPECT_EQ(0u, o.err.find("wem 2.233: unnamed(34)(11)<terminated.>\ninput buffer: ")) << o.err;
    EXPECT_TRUE(listdir(dir.path).empty()) << sig;
  }
}

// A console interrupt while a definition waits for its next line from standard input ends the
// run there: no "incomplete macro definition", and no further line is read first. Were the run
// to go on waiting, the operator gives it one more line and the end of the input.
TEST(RobustInterrupt, EndsARunWaitingInsideADefinition) {
  Pipe input;
  ASSERT_NE(nullptr, input.in);
  ASSERT_TRUE(input.write(".de m\nabc\n"));
  int fd = fileno(input.in);
  Result o = interruptedrun(
      {"-t"}, input.in, [&] { return waitsonread(fd); },
      [&] {
        input.write("more\n");
        input.closewriter();
      });
  EXPECT_EQ(1, o.status);
  EXPECT_EQ(std::string::npos, o.err.find("incomplete")) << o.err;
  EXPECT_EQ(0u, o.err.find("wem 2.233: unnamed(2)(11)<user abort.>\n")) << o.err;
}

TEST(RobustInterrupt, AnInterruptEndsALongLoopThatReadsNoLines) {
  // Two thousand million empty lines without pages: only the interrupt ends this run early.
  // It is sent once the loop is seen writing.
  TempDir dir("wemloop");
  fs::path out = dir.path / "out";
  std::FILE* in = std::tmpfile();
  std::fputs(".sp 2000000000\n", in);
  std::rewind(in);
  Result o = interruptedrun({"-t", "-o", out.string()}, in, [&] {
    std::error_code ec;
    return fs::file_size(out, ec) > 100000 && !ec;
  });
  std::fclose(in);
  EXPECT_EQ(1, o.status);
  EXPECT_EQ("wem 2.233: unnamed(1)(11)<user abort.>\ninput buffer: (3)<.sp>\n", o.err);
}

TEST(RobustInterrupt, InterruptsTakenByAnotherThreadAsRunsEndAreHarmless) {
  // An embedding program's thread that takes the interrupt itself passes it on to the run's
  // thread. Runs end and start here while such a thread raises the interrupt without pause:
  // whenever it lands, a run ends by itself or with "user abort.", and nothing else happens.
  IgnoredInterrupt ignored(SIGINT);
  std::atomic<bool> done{false};
  std::thread raiser([&] {
    while (!done) raise(SIGINT);
  });
  int aborted = 0;
  for (int i = 0; i < 400; i++) {
    Result o = runwem({"-t"}, "a\n");
    EXPECT_TRUE(o.status == 0 || o.status == 1) << o.status;
    if (o.status == 0) {
      EXPECT_EQ("a\n", o.out);
    } else {
      EXPECT_NE(std::string::npos, o.err.find("<user abort.>")) << o.err;
      aborted++;
    }
  }
  done = true;
  raiser.join();
  EXPECT_GT(aborted, 0) << "the interrupts reached the runs";
}

TEST(RobustHooks, APageEndHookThatSetsItsPageAsTextEndsWithEveryLineWrittenOnce) {
  // The hook reads the captured page back as text: those lines land on the next pages, whose
  // ends run the hook again, until the pages hold nothing of the document any more.
  Result o =
      wemtest::runcase({.name = "hook sets its page as text",
                        .args = {"-p", "-pl", "12", "-ll", "5", "-nf"},
                        .in = ".de FF\n.rb pagebuf\n.ed\n.ex mode=mode|256\none\ntwo\nthree\n"});
  EXPECT_EQ(0, o.status);
  EXPECT_EQ("", o.err);
  for (const char* word : {"one", "two", "three"}) {
    EXPECT_EQ(1u, wemtest::occurrences(o.out, word)) << word;
  }
}

// The run ends through the fatal error, which leaves the page buffer's work file behind: the
// run has a directory of its own.
TEST(RobustHooks, APageEndHookThatCapturesAndFillsPagesIsStoppedByTheNestingLimit) {
  Result o = wemtest::runcase(
      {.name = "hook captures and fills pages",
       .args = {"-p", "-pl", "12"},
       .in = ".de FF\n.ex mode=mode|256\nhook text\n.sp 20\n.ed\n.ex mode=mode|256\none\n"});
  EXPECT_EQ(1, o.status);
  EXPECT_NE(std::string::npos, o.err.find("<macros, sources or blocks nested too deeply.>\n"))
      << o.err.substr(0, 400);
}

}  // namespace
