// Page assembly end to end: the page frame of five header and five footer lines, headers and
// footers with their centring and fallbacks, the page range, form feeds, the page report and the
// pause of device output, the blank-line counter, the "it" hook and tall lines.
#include <string>
#include <utility>
#include <vector>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

std::string sp(int n) {
  return std::string(n, ' ');
}
std::string nl(int n) {
  return std::string(n, '\n');
}

// One page: two empty lines, the header title, two empty lines, the body lines (each with its
// newline), two empty lines, the footer title, two empty lines.
std::string page(const std::string& head, const std::string& body, const std::string& foot) {
  return "\n\n" + head + "\n\n\n" + body + "\n\n" + foot + "\n\n\n";
}

// The body lines "from" to "to", each the line's number.
std::string numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; i++) s += std::to_string(i) + "\n";
  return s;
}

std::string warnat(int line) {
  return "wem 2.233: doc(" + std::to_string(line) + ")(26)<Header/Footer is too long.>\n";
}

// A case from its parts; diagnostics, files and expected files are optional.
Case makecase(std::string name, std::vector<std::string> args, std::string in, std::string out,
              std::string err = "", wemtest::Files files = {}, wemtest::Files expect = {}) {
  Case c;
  c.name = std::move(name);
  c.args = std::move(args);
  c.in = std::move(in);
  c.out = std::move(out);
  c.err = std::move(err);
  c.files = std::move(files);
  c.expect = std::move(expect);
  return c;
}

// With no labels set a title is the two empty parts around ll spaces: the centring gaps
// (ll - 0) / 2 and the rest.
const std::string b4 = sp(4);
const std::string b10 = sp(10);
const std::string b72 = sp(72);

const std::vector<Case> kPageCases = {
    makecase("pl 66 holds 56 body lines; the 57th opens page 2, which is filled to its footer",
             {"-nf"}, numbered(1, 57),
             page(b72, numbered(1, 56), b72) + page(b72, "57\n" + nl(55), b72)),

    makecase("pl 11 gives one body line per page and no form feed without -p", {"-nf", "-ll", "4"},
             ".pl 11\na\nb\n", page(b4, "a\n", b4) + page(b4, "b\n", b4)),

    makecase("tx mode writes lines one after another without pages", {"-t", "-nf"}, "a\nb\n",
             "a\nb\n"),

    // ll 20. Odd pages, 'L'Mid'R': g1 = (20 - 3) / 2 - 1 = 7, g2 = 20 - 1 - 7 - 3 - 1 = 8.
    // Even pages use .eh: 'E'2'G': g1 = (20 - 1) / 2 - 1 = 8, g2 = 20 - 1 - 8 - 1 - 1 = 9.
    // Footer ''- n -'': g1 = (20 - 5) / 2 = 7, g2 = 8; no even footer, so slot 2 everywhere.
    makecase("headers centre the middle part, end the right part at ll, use eh on even pages",
             {"-nf", "-ll", "20"}, ".mh 'L'Mid'R'\n.eh 'E'%'G'\n.mf ''- % -''\n.pl 12\na\nb\nc\n",
             page("L" + sp(7) + "Mid" + sp(8) + "R", "a\nb\n", sp(7) + "- 1 -" + sp(8)) +
                 page("E" + sp(8) + "2" + sp(9) + "G", "c\n\n", sp(7) + "- 2 -" + sp(8))),

    // ll 10. 'Left'Centre'Right': g1 = 2 - 4 = -2, g2 = 10 - 4 + 2 - 6 - 5 = -3: left alone.
    // 'L'Cen'Rightpart': g1 = 3 - 1 = 2, g2 = 10 - 1 - 2 - 3 - 9 = -5: left, 6 spaces, centre.
    // 'Far too wide'C'R': g1 = 4 - 12 = -8, g2 = 4, wl + wc = 13 > 10: nothing, not even the
    // four empty lines. Each header is written at the .br that sets its page's line.
    makecase("titles too long fall back to the left part, left and centre, or nothing",
             {"-nf", "-ll", "10", "doc"}, "",
             page("Left", "x\n", b10) + page("L" + sp(6) + "Cen", "y\n", b10) + "z\n" + "\n\n" +
                 b10 + "\n\n\n",
             warnat(4) + warnat(7) + warnat(10),
             {{"doc",
               ".pl 11\n.mh 'Left'Centre'Right'\nx\n.br\n.mh 'L'Cen'Rightpart'\ny\n.br\n"
               ".mh 'Far too wide'C'R'\nz\n.br\n"}}),

    makecase("-b 2 -e 3 writes only pages 2 and 3", {"-nf", "-ll", "4", "-b", "2", "-e", "3"},
             ".pl 11\na\nb\nc\nd\n", page(b4, "b\n", b4) + page(b4, "c\n", b4)),

    makecase("-p: the first written page has no form feed, every later page starts with one",
             {"-p", "-nf", "-ll", "4", "-b", "2", "-e", "3"}, ".pl 11\na\nb\nc\nd\n",
             page(b4, "b\n", b4) + "\f" + page(b4, "c\n", b4)),

    // A page is 20 bytes; each later page starts after its form feed: 21, then 42.
    makecase("-p -r reports each page's ordinal and output offset after its form feed",
             {"-p", "-r", "rep", "-nf", "-ll", "4"}, ".pl 11\na\nb\nc\n",
             page(b4, "a\n", b4) + "\f" + page(b4, "b\n", b4) + "\f" + page(b4, "c\n", b4), "", {},
             {{"rep", "### 0 0\n### 1 21\n### 2 42\n"}}),

    // Standard input holds one newline: the second pause meets its end and goes on.
    makecase("-c pauses at each page instead of the form feed and the report",
             {"-p", "-c", "-r", "rep", "-nf", "-ll", "4", "doc"}, "\n",
             page(b4, "a\n", b4) + page(b4, "b\n", b4), "hit return.hit return.",
             {{"doc", ".pl 11\na\nb\n"}}, {{"rep", ""}}),

    // pl 20: ten body lines. Three empty lines make _sp 3; the text line "3" sets it back to 0.
    makecase("_sp counts the empty lines just written and text sets it back to 0",
             {"-nf", "-ll", "4"}, ".pl 20\na\n\n\n\n.es %(_sp)\n.br\n.es %(_sp)\n",
             page(b4, "a\n" + nl(3) + "3\n0\n" + nl(4), b4)),

    makecase("_sp starts at 0 on every new page", {"-nf", "-ll", "4"}, ".pl 12\n\n\n.es %(_sp)\n",
             page(b4, nl(2), b4) + page(b4, "0\n\n", b4)),

    // pl 15: five body lines, cl 6 to 10. The hook runs when cl reaches 7, after the second
    // body line, on every page; its own line (cl 8) does not run it again.
    makecase("the it hook runs at the chosen line of every page", {"-nf", "-ll", "4"},
             ".de it\nIT\n.br\n.ed\n.ex it=7\n.pl 15\na\nb\nc\nd\ne\n",
             page(b4, "a\nb\nIT\nc\nd\n", b4) + page(b4, "e\n\nIT\n\n\n", b4)),

    // Each upper-line line takes two positions; with LPI 6 the pitch is 30 and the sixth tall
    // line gives one back ((30 - 24) * 6 > 30): cl = 5 + 12 - 1 = 16. A tall line prints its
    // upper-line cells first, then a carriage return and the main pass with them blank. After
    // the line "16" (cl 17) the page of pl 30 is filled up to cl 25 with eight empty lines.
    makecase("tall lines count two positions and give one back after six with LPI 6",
             {"-nf", "-ll", "4"},
             ".pl 30\n.ex LPI=6\n.ex attr=8\na\na\na\na\na\na\n.br\n.ex attr=0\n.es %(cl)\n",
             page(b4, "a\r \na\r \na\r \na\r \na\r \na\r \n16\n" + nl(8), b4)),
};

WEM_E2E_SUITE(Pages, kPageCases);

}  // namespace

namespace {

// Every page opens with its header and ends with its footer, also when the line that tall lines
// give back falls due right at the top of a page.
TEST(TallLines, EveryPageKeepsItsHeader) {
  std::string doc = ".pl 20\n.ex LPI=6\n.mh 'Head'''\n.mf 'Foot'''\n.nf\n.ex attr=8\n";
  for (int i = 1; i <= 14; i++) doc += std::to_string(i) + "\n";
  wemtest::Result r = wemtest::runcase({.name = "tall lines", .args = {"doc.txt"},
                                        .files = {{"doc.txt", doc}}});
  auto count = [&](const std::string& word) {
    size_t n = 0;
    for (size_t at = r.out.find(word); at != std::string::npos; at = r.out.find(word, at + 1)) n++;
    return n;
  };
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(count("Head"), count("Foot"));
  EXPECT_EQ(0u, r.out.rfind("\n\nHead", 0));
}

}  // namespace
