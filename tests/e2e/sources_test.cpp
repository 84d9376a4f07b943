// Sources and the line reader end to end, beside the documents of tests/regress/sources.
// Line ends: a carriage return right before the line feed that ends a line read from a source
// (a file, standard input, a .so file) is not part of the line, so a document saved with CR LF
// line ends formats exactly like its LF twin. Every case runs twice, as written and with each
// line feed of its files and standard input made CR LF, and both runs must give the expected
// bytes. A carriage return anywhere else stays.
// The edge of the line room: a line longer than a line buffer holds is delivered in pieces, and
// no piece may lose or split a character. One table sweeps a character of each length (and an
// invalid byte) across the edge, in a text line, in the continuation of a command line and in
// a file read by .so, read from a named file and from a pipe, with -u and without; every run
// must give back every character of its input, in order, followed by the line after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

using wemtest::Result;

// A character as the document has it, how many bytes it takes inside, and as the output must
// show it.
struct Edge {
  const char* name;
  std::string in;
  size_t inner;
  std::string out;
};

// Without -u the text is Shift-JIS, whose characters are one or two bytes; 0x80 is no character
// and passes as a byte.
const std::vector<Edge> kShiftJis = {
    {"one byte", "a", 1, "a"},
    {"pair", "\x82\xA0", 2, "\x82\xA0"},
    {"pair with a backslash second", "\x83\x5C", 2, "\x83\x5C"},
    {"invalid byte", "\x80", 1, "\x80"},
};

// With -u the text is UTF-8 of one to four bytes; inside, each is one byte or a pair. A byte
// that is not UTF-8 comes out as the geta mark.
const std::vector<Edge> kUtf8 = {
    {"one byte", "a", 1, "a"},
    {"two bytes", "\xC3\xA9", 2, "\xC3\xA9"},
    {"three bytes", "\xE3\x81\x82", 2, "\xE3\x81\x82"},
    {"four bytes", "\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80"},
    {"invalid byte", "\xFF", 2, "\xE3\x80\x93"},
};

enum class Kind { Text, Command, Included };
enum class From { File, Pipe };

// A line holding the character last, `length` bytes long with its line feed as the run holds
// it (the room's edge lies in those bytes; with -u the file's line is longer by the UTF-8 bytes
// of the character): a text line of digits, or a command line .es, which sets its argument as
// text, with a backslash before the character. `shown` receives what the line must print, the
// character as the output has it. The room of a line is 1,023 bytes. When the character does
// not fit whole after the backslash, the line is cut right after the backslash, which then
// continues the line: it goes, and the character is read as the continuation (or on the next
// line, when even the continuation has no room for it). Otherwise the backslash stays as text,
// on the cut line or, when that line ends before it, in the next piece.
std::string line(bool command, const Edge& e, size_t length, std::string& shown) {
  std::string head = command ? ".es " : "";
  std::string digits(length - 1 - e.inner - head.size() - (command ? 1 : 0), '0');
  head += digits;
  bool kept = command && (head.size() + 1 + e.inner <= 1023 || head.size() >= 1023);
  shown += digits + (kept ? "\\" : "") + e.out;
  return head + (command ? "\\" : "") + e.in + "\n";
}

// Every byte but the blanks and line feeds the formatter lays out.
std::string printed(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\n') kept += c;
  return kept;
}

Result runedge(bool utf8, Kind kind, From from, const std::string& doc) {
  Case c;
  c.args = {"-t", "-nf", "-nj"};
  if (utf8) c.args.push_back("-u");
  std::string main = kind == Kind::Included ? ".so part.txt\nend\n" : doc + "end\n";
  if (kind == Kind::Included) c.files.emplace_back("part.txt", doc);
  if (from == From::File) {
    c.files.emplace_back("doc.txt", main);
    c.args.push_back("doc.txt");
  } else {
    c.in = main;
    c.pipein = true;
  }
  return wemtest::runcase(c);
}

TEST(LineRoom, NoCharacterIsLostOrSplitAtTheEdge) {
  for (bool utf8 : {false, true}) {
    for (const Edge& e : utf8 ? kUtf8 : kShiftJis) {
      for (Kind kind : {Kind::Text, Kind::Command, Kind::Included}) {
        for (From from : {From::File, From::Pipe}) {
          // Up to 1,027 bytes, so that a pair comes right after a backslash that ends the room.
          for (size_t length = 1019; length <= 1027; length++) {
            std::string expected;
            // A file read by .so holds a text line and a continued command line.
            std::string doc = kind == Kind::Included ? line(false, e, length, expected) : "";
            doc += line(kind != Kind::Text, e, length, expected);
            SCOPED_TRACE(std::string(utf8 ? "-u " : "") + e.name + ", kind " +
                         std::to_string(static_cast<int>(kind)) +
                         (from == From::File ? ", file" : ", pipe") + ", length " +
                         std::to_string(length));
            Result r = runedge(utf8, kind, from, doc);
            EXPECT_TRUE(wemtest::samebytes("text", expected + "end", printed(r.out)));
            EXPECT_EQ(0, r.status) << r.err;
          }
        }
      }
    }
  }
}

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
// read from the terminal and how to end it; the output is the document's all the same. A package
// of -m is no document, so the line comes after it too.
TEST(TerminalInput, SaysWhereTheDocumentIsReadFrom) {
  fs::path dir = fs::temp_directory_path() / ("wemtty." + std::to_string(getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "pkg.mac") << "From the package.\n"; }
  setenv("MAC", dir.c_str(), 1);
  for (int variant : {0, 1, 2}) {
    bool gnu = variant == 1, package = variant == 2;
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
    if (package) args.insert(args.end(), {"-m", "pkg"});
    wemtest::Result r = wemtest::runwem(args, in);
    std::fclose(in);
    close(master);
    EXPECT_EQ(package ? "From the package.  hello\n" : "hello\n", r.out) << variant;
    EXPECT_EQ(gnu ? "wem: note: reading the document from the terminal; end it with Ctrl-D\n"
                  : "wem: reading the document from the terminal; end it with Ctrl-D\n",
              r.err)
        << variant;
    EXPECT_EQ(0, r.status) << variant;
  }
  unsetenv("MAC");
  fs::remove_all(dir);
}

}  // namespace piped
