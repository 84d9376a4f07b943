#!/usr/bin/env bash
# The user guide, written in the document package, built as the README says, with --strict so
# that any message fails the test: to text, compared byte for byte with the stored
# guide.expected; to the terminal (-T tty), the same text with its headings in bold; and to PDF
# with -T pdf, which must be valid PDF/A-1b and clean for qpdf. In the PDF the contents stand
# at the front (page 2) and give the page on which each heading stands, page by page as
# pdftotext reads them; the outline holds the headings in order, nested by level, pointing at
# those pages; the links of the contents and the index point there too; the index is in
# case-folded order with leader dots. The pdf.mac prologue must give the same navigation. The
# short Japanese guide (read with -u) is held to the same checks but the index order, which is
# by reading (the regress documents check it).
# Usage: guide.sh WEM SOURCE-DIR
wem=$1
src=$2
. "$src/tests/render/lib.sh"
need qpdf pdftotext python3
needpreflight
export SOURCE_DATE_EPOCH=1134886867 TZ=UTC
cd "$src" || exit 1

run "$work/guide.txt" "$wem" --strict -m doc docs/guide.txt &&
  { cmp -s tests/render/guide.expected "$work/guide.txt" ||
    fail "guide: text differs from tests/render/guide.expected: $(diff tests/render/guide.expected "$work/guide.txt" | head -20)"; }

# The terminal's copy is the text with SGR sequences around the bold lines, a form feed in place
# of the empty line that starts each page after the first, and no trailing blanks.
run "$work/guide.tty" "$wem" --strict -T tty -m doc docs/guide.txt &&
  sed 's/\x1b\[[0-9;]*m//g; s/ *$//; s/^\f$//' "$work/guide.tty" >"$work/guide.ttytext" &&
  { sed 's/ *$//' tests/render/guide.expected | cmp -s - "$work/guide.ttytext" ||
    fail "guide: the terminal's text differs: $(sed 's/ *$//' tests/render/guide.expected |
      diff - "$work/guide.ttytext" | head -20)"; }
expect "guide: form feeds of the terminal" "$(($(grep -c '^ *- [0-9]* - *$' tests/render/guide.expected) - 1))" \
  "$(grep -c $'^\f$' "$work/guide.tty")"

# build NAME OPTION...: the PDF of docs/NAME.txt by -T pdf and by pdf.mac, with their checks
# and their text page by page (NAME.pages, pages ended by form feeds).
build() {
  local name=$1
  shift
  run "$work/$name.pdf" "$wem" --strict "$@" -T pdf -m doc "docs/$name.txt" || return
  pdfa "$name" "$work/$name.pdf"
  run "$work/$name.check" qpdf --check "$work/$name.pdf" &&
    grep -q 'No syntax or stream encoding errors found' "$work/$name.check" ||
    fail "$name: qpdf check: $(head -c 2000 "$work/$name.check")"
  run "$work/$name.pages" pdftotext -layout "$work/$name.pdf" -
  run "$work/$name-mac.pdf" "$wem" --strict "$@" -p @pdf.mac -m doc "docs/$name.txt"
  for pdf in "$name" "$name-mac"; do
    qpdf --json --json-key=qpdf --json-key=outlines --json-key=pages "$work/$pdf.pdf" \
      >"$work/$pdf.json" &&
      { python3 tests/render/pdfread.py nav <"$work/$pdf.json" | grep -v '^info CreationDate' &&
        python3 tests/render/pdfread.py links <"$work/$pdf.json"; } >"$work/$pdf.nav" ||
      fail "$pdf: navigation not read"
  done
  cmp -s "$work/$name.nav" "$work/$name-mac.nav" ||
    fail "$name: pdf.mac's navigation differs: $(diff "$work/$name-mac.nav" "$work/$name.nav" |
      head -n 8 | tr '\n' ' ')"
}
build guide
run "$work/guide-ja.txt" "$wem" --strict -u -m doc docs/guide-ja.txt &&
  build guide-ja -u

# The text's pages, the PDF's pages, its outline and links, held against each other.
facts() {
  python3 - "$@" <<'PY'
import re, sys
textfile, pagesfile, navfile, folded = sys.argv[1:5]
flat = lambda s: " ".join(s.replace("\u3000", " ").split())
text = open(textfile, encoding="utf-8").read()
tpages = [p for p in re.split(r"\n *- \d+ - *\n", text) if p.strip()]
ppages = open(pagesfile, encoding="utf-8").read().split("\f")[:-1]
nav = open(navfile, encoding="utf-8").read().splitlines()
bad = []
# The contents of the text (page 2): each entry's indent, title and page.
contents = [(len(i), flat(t), int(p)) for i, t, p in
            re.findall(r"^ ( *)(\S.*?) \.+ +(\d+)$", tpages[1], re.M)]
if len(contents) < 5:
    bad.append("too few contents lines: %d" % len(contents))
if len(ppages) != len(tpages):
    bad.append("the PDF has %d pages, the text %d" % (len(ppages), len(tpages)))
pcontents = [(flat(t), int(p)) for t, p in
             re.findall(r"^\s*(\S.*?)\s*\.{3,}\s*(\d+)\s*$", ppages[1], re.M)]
if pcontents != [(t, p) for _, t, p in contents]:
    bad.append("the PDF's contents page differs from the text's: %s" % pcontents)
outline = [l.split(" ", 3)[1:] for l in nav if l.startswith("outline ")]
if len(outline) != len(contents):
    bad.append("outline has %d items, contents %d" % (len(outline), len(contents)))
for (indent, title, page), (depth, opage, otitle) in zip(contents, outline):
    if page < 3:
        bad.append("%s is on page %d, not after the contents" % (title, page))
        continue
    # The heading stands alone on its line, on that page of the text and of the PDF.
    for what, pages in ("text", tpages), ("PDF", ppages):
        if page > len(pages) or title not in map(flat, pages[page - 1].splitlines()):
            bad.append("heading %s is not on page %d of the %s" % (title, page, what))
    if (flat(otitle), int(opage), int(depth)) != (title, page, indent // 2 + 1):
        bad.append("outline item %s for %s on page %d" % ((depth, opage, otitle), title, page))
links = [l.split()[1:] for l in nav if l.startswith("link ")]
want = [["2", str(p)] for _, _, p in contents]
if links[:len(want)] != want:
    bad.append("the contents page's links: %s" % links[:len(want)])
# The index: the last page, leader dots to the pages, the same in the text and the PDF.
pat = r"^(\S.*?) \.+ (\d[\d ]*)$"
index = re.findall(pat, tpages[-1], re.M)
pindex = re.findall(r"^(\S.*?)\s*\.{3,}\s*(\d[\d ]*?)\s*$", ppages[-1], re.M)
if len(index) < 5 or pindex != index:
    bad.append("index of the text %s, of the PDF %s" % (index, pindex))
keys = [t.lower() for t, _ in index]
if folded == "folded" and (keys != sorted(keys) or len(set(keys)) != len(keys)):
    bad.append("index not in case-folded order: %s" % index)
last = str(len(ppages))
ilinks = [to for frm, to in links if frm == last]
if ilinks != [p for _, ps in index for p in ps.split()]:
    bad.append("the index page's links: %s" % ilinks)
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
}
facts "$work/guide.txt" "$work/guide.pages" "$work/guide.nav" folded >"$work/facts" ||
  fail "guide: $(cat "$work/facts")"
facts "$work/guide-ja.txt" "$work/guide-ja.pages" "$work/guide-ja.nav" reading >"$work/facts" ||
  fail "guide-ja: $(cat "$work/facts")"
# The bold lines of the terminal's copy: the title, Contents, every heading, Index.
grep -o $'\e\\[0;1m[^\e]*' "$work/guide.tty" | cut -c7- >"$work/bold"
python3 - "$work/guide.txt" "$work/bold" <<'PY' 2>"$work/bold.err" ||
  fail "guide: the terminal's bold lines: $(cat "$work/bold.err")"
import re, sys
text = open(sys.argv[1]).read()
heads = [t for t in re.findall(r"^ +(\S.*?) \.+ +\d+$", text, re.M)]
want = ["The wem User Guide", "Contents"] + heads + ["Index"]
got = open(sys.argv[2]).read().splitlines()
if got != want:
    sys.exit("bold %s, headings %s" % (got, want))
PY
finish
