// Hostile input and faults end to end: output that cannot be written, work directories that
// cannot be used or are shared, names planted under work file names, the console interrupt
// while the run waits for input, and malformed documents (zero bytes, stray lead bytes, broken
// attribute escapes, overlong lines, unterminated constructs, nested diversions, page-end hooks
// that write pages). Every run must end by itself with status 0 or 1 and a message.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/driver.h"
#include "e2e/runner.h"
#include "testio.h"

namespace {

namespace fs = std::filesystem;
using wemtest::Case;

// Thirty lines of 71 bytes ("01xx...x" to "30xx...x") diverted into buffer a: 2130 bytes, more
// than the 2049 a buffer holds in memory, so the buffer moves to its work file when line 29 is
// set, which happens as line 30 (line 33 of the document) arrives.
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

const std::string kNoWorkDir =
    "buffer file nosuch/dir/wemwork.000 can't open.\n"
    "wem 2.233: unnamed(33)(23)<buffer file can't open.>\n"
    "input buffer: (71)<30" +
    std::string(68, 'x') + "\\x0A>\n";

const Case kFaults[] = {
    {.name = "output that cannot be written ends the run with file write error",
     .args = {"-t", "-o", "/dev/full"},
     .in = "hello\n",
     .err = "wem 2.233: unnamed(1)(17)<file write error.>\n",
     .status = 1},
    {.name = "raw output that cannot be written is noticed at the next line read",
     .args = {"-t", "-o", "/dev/full"},
     .in = ".cw abc\n.cw def\n.cw ghi\n",
     .err = "wem 2.233: unnamed(2)(17)<file write error.>\ninput buffer: (8)<.cw def\\x0A>\n",
     .status = 1},
    {.name = "a report file that cannot be written fails the run, reported on standard error",
     .args = {"-t", "-r", "/dev/full"},
     .in = ".wm note\nhello\n",
     .out = "hello\n",
     .err = "wem 2.233: unnamed(2)(17)<file write error.>\n",
     .status = 1},
    {.name = "a work directory that does not exist ends the run when a buffer outgrows memory",
     .args = {"-t", "-wk", "nosuch/dir"},
     .in = todisk() + kReadBack,
     .err = kNoWorkDir,
     .status = 1},
    {.name = "a leftover work file of another run is neither read, clobbered nor deleted",
     .args = {"-t"},
     .in = todisk() + kReadBack,
     .out = "30\n" + bufferline(29) + bufferline(30),
     .files = {{"wemwork.000", "left by another run\n"}},
     .expect = {{"wemwork.000", "left by another run\n"}, {"wemwork.001", "<missing>"}}},
};
WEM_E2E_SUITE(RobustFaults, kFaults);

const Case kMalformed[] = {
    {.name = "a zero byte ends what is seen of its line",
     .args = {"-t"},
     .in = std::string("ab\0cd\nef\n", 9),
     .out = "ab ef\n"},
    {.name = "a lead byte at the end of the file is dropped",
     .args = {"-t"},
     .in = "ab \x81",
     .out = "ab\n"},
    {.name = "a lead byte before the newline takes the newline as its second byte",
     .args = {"-t"},
     .in = "ab\x81\ncd\n",
     .out = "ab\x81\ncd\n"},
    {.name = "an attribute escape without digits takes nine bytes and changes nothing",
     .args = {"-t"},
     .in = "a\vzzzzzzzzb c\n",
     .out = "ab c\n"},
    {.name = "an attribute escape cut short by the end of the line stops there",
     .args = {"-t"},
     .in = "x\v12\ny\n",
     .out = "x y\n"},
    {.name = "a line longer than the line buffer arrives in pieces, nothing lost",
     .args = {"-t", "-nf"},
     .in = std::string(1500, 'a') + "\n",
     .out = std::string(1023, 'a') + "\n" + std::string(477, 'a') + "\n"},
    {.name = "a block without its end ends with the input",
     .args = {"-t"},
     .in = ".{\nabc\n",
     .out = "abc\n"},
    {.name = "a condition at the end of the input has no line to run",
     .args = {"-t"},
     .in = "abc\n.if 1\n",
     .out = "abc\n"},
    {.name = "a condition on a block without its end runs the rest of the input",
     .args = {"-t"},
     .in = ".if 1\n.{\nabc\n",
     .out = "abc\n"},
    {.name = "a definition without its end is reported and defines what it read",
     .args = {"-t"},
     .in = ".de m\nabc\n",
     .err = "wem 2.233: unnamed(2)(0)<>\nincomplete macro definition. macro(m)\n"},
    {.name = "a diversion inside a diversion into another buffer fills each buffer",
     .args = {"-t"},
     .in = ".ob a\n.ob b\n.wb a 1\n.{\n.wb b 1\ninner\nouter\n.}\n.rb a\n.rb b\n",
     .out = "outer\ninner\n"},
};
WEM_E2E_SUITE(RobustMalformed, kMalformed);

// Inputs that the fuzz target found to fail, each cut down to what shows the fault.
const Case kFuzzFindings[] = {
    {.name = "a buffer closed while output is diverted into it takes no more lines",
     .args = {"-t"},
     .in = ".ob a\n.wb a 0 24\n.{\n.cb a\n.sp 200\n.}\n.ob b\nafter\n",
     .out = "after\n"},
};
WEM_E2E_SUITE(RobustFuzzFindings, kFuzzFindings);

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

// One run on a document given as standard input (a file, or the given stream).
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome runwith(std::vector<std::string> args, const std::string& doc, std::FILE* in = nullptr) {
  std::vector<const char*> argv{"wem"};
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  bool owned = in == nullptr;
  if (owned) {
    in = std::tmpfile();
    std::fwrite(doc.data(), 1, doc.size(), in);
    std::rewind(in);
  }
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Outcome o;
  o.status = wem::run(static_cast<int>(argv.size() - 1), argv.data(), in, out, err);
  o.out = wemtest::readall(out);
  o.err = wemtest::readall(err);
  if (owned) std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  return o;
}

const std::string kDiskOut = "30\n" + bufferline(29) + bufferline(30);

TEST(RobustOutput, AFailedWriteIsNoticedEarlyNotAtTheEnd) {
  // A hundred thousand unfilled lines of 97 bytes: the failure shows when the first block of
  // output is flushed, some forty lines in, and the run reads no further.
  std::string doc;
  for (int i = 0; i < 100000; i++)
    doc += std::to_string(100000 + i) + " " + std::string(90, 'y') + "\n";
  Outcome o = runwith({"-t", "-nf", "-o", "/dev/full"}, doc);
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
  Outcome o = runwith({"-t", "-wk", work.string()}, todisk() + kReadBack);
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
  Outcome kept = runwith({"-t", "-d", "-wk", wk}, todisk());
  ASSERT_EQ(0, kept.status);
  std::string theirs;
  for (int i = 1; i <= 30; i++) theirs += bufferline(i);
  ASSERT_EQ(theirs, wemtest::readfile(dir.path / "wemwork.000"));
  // Two more runs at once in the same directory.
  Outcome a, b;
  std::thread ta([&] { a = runwith({"-t", "-wk", wk}, todisk() + kReadBack); });
  std::thread tb([&] { b = runwith({"-t", "-wk", wk}, todisk() + kReadBack); });
  ta.join();
  tb.join();
  for (const Outcome* o : {&a, &b}) {
    EXPECT_EQ(0, o->status);
    EXPECT_EQ("", o->err);
    EXPECT_EQ(kDiskOut, o->out);
  }
  EXPECT_EQ(theirs, wemtest::readfile(dir.path / "wemwork.000"));
  EXPECT_EQ(std::vector<std::string>{"wemwork.000"}, listdir(dir.path));
}

extern "C" void ignoreinterrupt(int) {}

// While it lives, a console interrupt that reaches the test process between runs does nothing.
struct IgnoredInterrupt {
  struct sigaction previous {};
  IgnoredInterrupt() {
    struct sigaction ignore {};
    ignore.sa_handler = ignoreinterrupt;
    sigaction(SIGINT, &ignore, &previous);
  }
  ~IgnoredInterrupt() { sigaction(SIGINT, &previous, nullptr); }
};

// Runs wem on the given standard input while an operator's thread, once ready() holds (or
// after 20 s), sends the console interrupt to the process, again and again until the run has
// ended: one sent before the run's handler is in place is lost.
template <class Ready>
Outcome interruptedrun(std::vector<std::string> args, std::FILE* in, Ready ready) {
  IgnoredInterrupt ignored;  // one that comes after the run has ended
  std::atomic<bool> done{false};
  std::thread operatorthread([&] {
    // The operator's thread does not take the interrupt itself.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (!done) {
      kill(getpid(), SIGINT);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  Outcome o = runwith(args, "", in);
  done = true;
  operatorthread.join();
  return o;
}

TEST(RobustInterrupt, AnInterruptWhileWaitingForInputRemovesTheWorkFilesAndAborts) {
  TempDir dir("wemintr");
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  // The document so far sends buffer a to its work file; then the pipe stays open and silent.
  std::string doc = todisk();
  ASSERT_EQ(static_cast<ssize_t>(doc.size()), write(fds[1], doc.data(), doc.size()));
  std::FILE* in = fdopen(fds[0], "r");
  // The work file appears while line 33 is set; the interrupt is sent a while later, when the
  // run has long been waiting for line 34.
  bool sawworkfile = false;
  std::chrono::steady_clock::time_point seen;
  Outcome o = interruptedrun({"-t", "-wk", dir.path.string()}, in, [&] {
    if (!sawworkfile && fs::exists(dir.path / "wemwork.000")) {
      sawworkfile = true;
      seen = std::chrono::steady_clock::now();
    }
    return sawworkfile && std::chrono::steady_clock::now() - seen > std::chrono::milliseconds(200);
  });
  close(fds[1]);
  std::fclose(in);
  EXPECT_TRUE(sawworkfile);
  EXPECT_EQ(1, o.status);
  EXPECT_EQ(0u, o.err.find("wem 2.233: unnamed(34)(11)<user abort.>\ninput buffer: ")) << o.err;
  EXPECT_TRUE(listdir(dir.path).empty());
}

TEST(RobustInterrupt, AnInterruptEndsALongLoopThatReadsNoLines) {
  // Two thousand million empty lines without pages: only the interrupt ends this run early.
  // It is sent once the loop is seen writing.
  TempDir dir("wemloop");
  fs::path out = dir.path / "out";
  std::FILE* in = std::tmpfile();
  std::fputs(".sp 2000000000\n", in);
  std::rewind(in);
  Outcome o = interruptedrun({"-t", "-o", out.string()}, in, [&] {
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
  IgnoredInterrupt ignored;
  std::atomic<bool> done{false};
  std::thread raiser([&] {
    while (!done) raise(SIGINT);
  });
  int aborted = 0;
  for (int i = 0; i < 400; i++) {
    Outcome o = runwith({"-t"}, "a\n");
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

size_t count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

TEST(RobustHooks, APageEndHookThatSetsItsPageAsTextEndsWithEveryLineWrittenOnce) {
  // The hook reads the captured page back as text: those lines land on the next pages, whose
  // ends run the hook again, until the pages hold nothing of the document any more.
  Outcome o = runwith({"-p", "-pl", "12", "-ll", "5", "-nf"},
                      ".de FF\n.rb pagebuf\n.ed\n.ex mode=mode|256\none\ntwo\nthree\n");
  EXPECT_EQ(0, o.status);
  EXPECT_EQ("", o.err);
  for (const char* word : {"one", "two", "three"}) EXPECT_EQ(1u, count(o.out, word)) << word;
}

TEST(RobustHooks, APageEndHookThatCapturesAndFillsPagesIsStoppedByTheNestingLimit) {
  Outcome o =
      runwith({"-p", "-pl", "12"},
              ".de FF\n.ex mode=mode|256\nhook text\n.sp 20\n.ed\n.ex mode=mode|256\none\n");
  EXPECT_EQ(1, o.status);
  EXPECT_NE(std::string::npos, o.err.find("<macros, sources or blocks nested too deeply.>\n"))
      << o.err.substr(0, 400);
}

}  // namespace
