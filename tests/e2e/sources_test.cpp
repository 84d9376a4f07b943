// Sources and the line reader end to end, beside the documents of tests/regress/sources.
// Line ends: a carriage return right before the line feed that ends a line read from a source
// (a file, standard input, a .so file) is not part of the line, so a document saved with CR LF
// line ends formats exactly like its LF twin. Every case runs twice, as written and with each
// line feed of its files and standard input made CR LF, and both runs must give the expected
// bytes. A carriage return anywhere else stays.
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
