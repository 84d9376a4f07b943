// Sources and the line reader end to end, beside the documents of tests/regress/sources.
// Line ends: a carriage return right before the line feed that ends a line read from a source
// (a file, standard input, a .so file) is not part of the line, so a document saved with CR LF
// line ends formats exactly like its LF twin. Every case runs twice, as written and with each
// line feed of its files and standard input made CR LF, and both runs must give the expected
// bytes. A carriage return anywhere else stays.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kPlain = {"-t", "-nf", "-nj", "doc.txt"};

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<Case> withtwins(std::initializer_list<Case> cases) {
  std::vector<Case> all;
  for (const Case& c : cases) {
    all.push_back(c);
    Case twin = c;
    twin.name = "CR LF " + c.name;
    twin.in = crlf(c.in);
    for (auto& file : twin.files) file.second = crlf(file.second);
    all.push_back(twin);
  }
  return all;
}

const std::vector<Case> kCases = withtwins({
    {"command lines end at their names and arguments",
     kPlain,
     "",
     "Hello world\n\nmore\n",
     "",
     0,
     {{"doc.txt", "Hello world\n.sp\nmore\n"}}},
    {"filled text from standard input joins words without the return",
     {"-t"},
     "one two\nthree\n.br\nfour\n",
     "one two three\nfour\n"},
    {"continued command lines join and count their lines; macro bodies keep no return",
     kPlain,
     "",
     "[a   b]\n[cd]\nt \\\nu\n",
     "wem 2.233: doc.txt(10)(4)<here>\n",
     0,
     {{"doc.txt",
       ".de m\n[$0]\n.ed\n"
       ".m a \\\n  b\n"
       ".m c\\\nd\n"
       "t \\\nu\n"  // text lines never continue
       ".wm here\n"}}},
    {".wl in a file finds its line again",
     {"-t", "doc.txt"},
     "",
     "2 1 done\n",
     "wem 2.233: doc.txt(4)(4)<tick>\nwem 2.233: doc.txt(4)(4)<tick>\n",
     0,
     {{"doc.txt", ".ex i=2\n.wl i\n.{\n.wm tick\n.es %(i)\n.ex i-=1\n.}\ndone\n"}}},
    {".wl on standard input finds its line again",
     {"-t"},
     ".ex i=2\n.wl i\n.{\n.es %(i)\n.ex i-=1\n.}\ndone\n",
     "2 1 done\n"},
    // The .wl line fills the room; the loop's line is the rest of it. A wrong position would
    // not find the .t again, and the count in the condition ends the loop.
    {".wl whose line is the rest of a line longer than the room",
     kPlain,
     "",
     "done\n",
     "wem 2.233: macro(t:1)(1)(4)<tick>\n> doc.txt(7)\n"
     "wem 2.233: macro(t:1)(1)(4)<tick>\n> doc.txt(7)\n",
     0,
     {{"doc.txt", ".de t\n.wm tick\n.ex i-=1\n.ed\n.ex i=2\n.wl (c+=1)<9&&i" +
                      std::string(1008, ' ') + ".t\ndone\n"}}},
    {".so names its file without the return, and the file's lines lose theirs",
     kPlain,
     "",
     "one\ninc a\ntwo\n",
     "wem 2.233: inc.txt(2)(6)<in inc>\n> doc.txt(2)\n",
     0,
     {{"doc.txt", "one\n.so inc.txt\ntwo\n"}, {"inc.txt", "inc a\n.wm in inc\n"}}},
    {"a line that fills the room but for its line feed is one line",
     kPlain,
     "",
     std::string(1022, 'a') + "\nb\n",
     "",
     0,
     {{"doc.txt", std::string(1022, 'a') + "\nb\n"}}},
    {"a line that fills the room leaves its line feed for an empty line",
     kPlain,
     "",
     std::string(1023, 'a') + "\n\nb\n",
     "",
     0,
     {{"doc.txt", std::string(1023, 'a') + "\nb\n"}}},
    {"a return inside a line and one at the end of the file stay",
     kPlain,
     "",
     "a\rb\nx\r\n",
     "",
     0,
     {{"doc.txt", "a\rb\nx\r"}}},
    {"a return inside a macro body stays",
     kPlain,
     "",
     "a\rb\n",
     "",
     0,
     {{"doc.txt", ".de m\na\rb\n.ed\n.m\n"}}},
});

WEM_E2E_SUITE(LineEnds, kCases);

}  // namespace

// Standard input that cannot be positioned (a pipe, a terminal) reads like a file: what is read
// of it is kept, so a loop goes round and the document formats as it does from a file.
namespace piped {

using wemtest::Case;
namespace fs = std::filesystem;

void writefile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

const Case kCases[] = {
    {.name = "a loop over a block that includes a file",
     .args = {"-t"},
     .in = ".ex i=2\n.wl (i=i-1)+1\n.{\n.so inc.txt\n.es %(i)\n.}\nend\n",
     .out = "inc 1 inc 0 end\n",
     .files = {{"inc.txt", "inc\n"}},
     .pipein = true},
    {.name = "loops in the included file and in the piped document",
     .args = {"-t"},
     .in = ".so inc.txt\n.ex i=2\n.wl (i=i-1)+1\n.es i%(i)\nend\n",
     .out = "j1 j0 i1 i0 end\n",
     .files = {{"inc.txt", ".ex j=2\n.wl (j=j-1)+1\n.es j%(j)\n"}},
     .pipein = true},
    {.name = "a macro run by a loop",
     .args = {"-t"},
     .in = ".de m\n.es m$1\n.ed\n.ex i=2\n.wl (i=i-1)+1\n.m x\nend\n",
     .out = "mx mx end\n",
     .pipein = true},
    {.name = "standard input named between files",
     .args = {"-t", "a.txt", "-", "b.txt"},
     .in = ".ex i=2\n.wl (i=i-1)+1\n.es %(i)\n",
     .out = "a 1 0 b\n",
     .files = {{"a.txt", "a\n"}, {"b.txt", "b\n"}},
     .pipein = true},
    {.name = "a loop in UTF-8 with -u",
     .args = {"-u", "-t"},
     .in = ".ex i=2\n.wl (i=i-1)+1\n.es \xE3\x81\x82%(i)\n",
     .out = "\xE3\x81\x82"
            "1\xE3\x81\x82"
            "0\n",  // no space before a double-byte character
     .pipein = true},
    {.name = "the operator's pause still refuses standard input",
     .args = {"-c"},
     .in = "x\n",
     .err = "You must specify input file when you use -c.\n",
     .pipein = true},
    {.name = "and with --strict the refusal is an error",
     .args = {"--strict", "-c"},
     .in = "x\n",
     .err = "You must specify input file when you use -c.\n",
     .status = 3,
     .pipein = true},
};

WEM_E2E_SUITE(PipedInput, kCases);

// A document larger than what is kept in memory, through a pipe: the rest is kept in a work
// file in the work directory, which is gone after the run, and a loop at its end seeks back
// into that file. The output is the output of the same document read from a file.
TEST(PipedInput, ALongDocumentFormatsAsFromAFile) {
  std::string doc;
  for (int i = 0; i < 60000; i++) doc += "line " + std::to_string(i) + " of a long document\n";
  doc += ".ex i=3\n.wl (i=i-1)+1\n.{\n.es %(i)\n.so inc.txt\n.}\nend\n";
  fs::path dir = fs::temp_directory_path() / ("wempipe." + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  fs::path old = fs::current_path();
  fs::current_path(dir);
  writefile(dir / "inc.txt", "inc\n");
  writefile(dir / "doc.txt", doc);
  std::vector<std::string> args = {"-t", "-wk", "work"};
  wemtest::Result fromfile = wemtest::runwem(args, doc);
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  std::thread writer([&] {
    size_t at = 0;
    while (at < doc.size()) {
      ssize_t n = write(fds[1], doc.data() + at, doc.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(fds[1]);
  });
  std::FILE* in = fdopen(fds[0], "r");
  wemtest::Result frompipe = wemtest::runwem(args, in);
  writer.join();
  std::fclose(in);
  bool workempty = fs::is_empty(dir / "work");
  fs::current_path(old);
  fs::remove_all(dir);
  EXPECT_GT(doc.size(), size_t{1} << 20);
  EXPECT_EQ("", frompipe.err);
  EXPECT_EQ(0, frompipe.status);
  EXPECT_EQ(fromfile.out, frompipe.out);
  // Three rounds of the loop end the text, wherever the filling broke its lines.
  std::string words;
  for (char c : frompipe.out.substr(frompipe.out.size() - 60)) {
    bool blank = c == ' ' || c == '\n';
    if (!blank || (!words.empty() && words.back() != ' ')) words += blank ? ' ' : c;
  }
  const std::string end = " document 2 inc 1 inc 0 inc end ";
  EXPECT_EQ(words.size() - end.size(), words.rfind(end)) << words;
  EXPECT_TRUE(workempty);
}

// A file named on the command line that is a pipe reads like a file too.
TEST(PipedInput, ANamedPipeLoopsAsAFile) {
  fs::path fifo = fs::temp_directory_path() / ("wemfifo." + std::to_string(getpid()));
  fs::remove(fifo);
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::thread writer([&] {
    std::FILE* f = std::fopen(fifo.c_str(), "w");
    if (f == nullptr) return;
    std::fputs(".ex i=3\n.wl (i=i-1)+1\n.es %(i)\nafter\n", f);
    std::fclose(f);
  });
  wemtest::Result r = wemtest::runwem({"-t", fifo.string()}, std::string());
  writer.join();
  fs::remove(fifo);
  EXPECT_EQ("2 1 0 after\n", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(0, r.status);
}

// With no document named and a terminal for standard input, one line says that the document is
// read from the terminal and how to end it; the output is the document's all the same.
TEST(TerminalInput, SaysWhereTheDocumentIsReadFrom) {
  for (bool gnu : {false, true}) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(0, grantpt(master));
    ASSERT_EQ(0, unlockpt(master));
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // A line, then the end-of-file character at the start of the next.
    ASSERT_EQ(7, write(master, "hello\n\x04", 7));
    std::FILE* in = fdopen(slave, "r");
    std::vector<std::string> args = {"-t"};
    if (gnu) args.push_back("--diagnostics=gnu");
    wemtest::Result r = wemtest::runwem(args, in);
    std::fclose(in);
    close(master);
    EXPECT_EQ("hello\n", r.out);
    EXPECT_EQ(gnu ? "wem: note: reading the document from the terminal; end it with Ctrl-D\n"
                  : "wem: reading the document from the terminal; end it with Ctrl-D\n",
              r.err);
    EXPECT_EQ(0, r.status);
  }
}

}  // namespace piped
