// The index and the contents end to end: entries in byte order with their pages, contents lines
// with leader dots and right-aligned page numbers, and the reference escapes that carry each
// page's object number to the device's "attr" macro.
#include <string>
#include <utility>
#include <vector>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

Case makecase(std::string name, std::vector<std::string> args, std::string in, std::string out) {
  Case c;
  c.name = std::move(name);
  c.args = std::move(args);
  c.in = std::move(in);
  c.out = std::move(out);
  return c;
}

// One page: two empty lines, the header title, two empty lines, the body lines, two empty lines,
// the footer title, two empty lines. With no labels set both titles are ll spaces.
std::string page(int ll, const std::string& body) {
  std::string title(ll, ' ');
  return "\n\n" + title + "\n\n\n" + body + "\n\n" + title + "\n\n\n";
}

const std::vector<Case> kIndexCases = {
    // pl 11: one line per page. beta twice on page 1 keeps one record; b on pages 1, 2 and
    // (after .bp 1) 1 again records all three. The first .ip finds no entry and writes nothing.
    // In plain output the reference escapes around each page number leave no trace.
    makecase("index entries in byte order, each with its pages in the order entered",
             {"-nf", "-ll", "10"},
             ".ip\n.pl 11\n.ix beta\n.ix beta\n.ix b\none\n.br\n.ix Zeta\n.ix b\n.ix ab\ntwo\n"
             ".br\n.bp 1\n.ix abc\n.ix b\n.ip\n",
             page(10, "one\n") + page(10, "two\n") + page(10, "Zeta 2\n") + page(10, "ab 2\n") +
                 page(10, "abc 1\n") + page(10, "b 1 2 1\n") + page(10, "beta 1\n")),

    // ll 30: titles are cut to 25 columns and dotted up to them, then the page number takes
    // five columns. " Introduction " is 14 columns and gets 11 dots, " Details " 9 and 16;
    // " A rather long title line" is cut at exactly 25 columns and gets none. pl 12 gives two
    // body lines a page. .tp before any .(t and .tp while capture is on write nothing, nor does
    // a .tp right after another.
    makecase("contents lines: title, leader dots and page number in ll columns",
             {"-nf", "-ll", "30"},
             ".tp\n.pl 12\n.(t\nIntroduction\nA rather long title line\n.)t\n.bp\n.(t\nDetails\n"
             ".tp\n.)t\n.tp\n.tp\n",
             page(30, "Introduction\nA rather long title line\n") +
                 page(30, "Details\n Introduction ...........    1\n") +
                 page(30, " A rather long title line    1\n Details ................    2\n")),

    // A five-digit page number takes six columns, one more than the line: " X " and 7 dots
    // fill 10 columns, then " 12345".
    makecase("a contents page number of five digits takes six columns", {"-nf", "-ll", "15"},
             ".pl 12\n.bp 12345\n.(t\nX\n.)t\n.tp\n", page(15, "X\n X ....... 12345\n")),

    // Device output with an "attr" macro that shows its first and fourth arguments: the
    // attribute word and the escape's high half. The object number 65836 keeps its low 16 bits,
    // 300, in the four digits of the escape. The escape back to 0 after each page number gives
    // "0 0 32768 0". The contents title " T " gets two dots to fill 5 columns.
    makecase("index and contents page numbers carry the object number in a reference escape",
             {"-p", "-nf", "-ll", "10"},
             ".de attr\n.cw <$1:$4>\n.ed\n.pl 11\n.ex pdf_objno=65836\n.ix x\n.(t\nT\n.)t\n.ip\n"
             ".tp\n",
             page(10, "T\n") + "\f" + page(10, "x <32768:300>1<0:0>\n") + "\f" +
                 page(10, " T ..<32768:300>    1<0:0>\n")),
};

WEM_E2E_SUITE(IndexContents, kIndexCases);

}  // namespace
