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
#include <string>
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
