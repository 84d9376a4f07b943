#!/usr/bin/env bash
# The program's own PDF (-T pdf), checked with the tools an archive or a print shop would use:
# PDFBox Preflight must call every file valid PDF/A-1b, qpdf must find no error, every font must
# be an embedded subset with a Unicode map, pdftotext must give back the characters of the
# plain output in order, Ghostscript and Poppler must draw page 1 alike, and two runs must make
# the same bytes. The outline, the links and the page labels are those of the pdf.mac prologue.
# Usage: pdfwriter.sh WEM SOURCE-DIR
wem=$1
src=$2
. "$src/tests/render/lib.sh"
need qpdf pdfinfo pdftotext pdftoppm pdffonts gs python3 iconv
needpreflight
# The date of every run: Sun Dec 18 06:21:07 2005 in UTC.
export SOURCE_DATE_EPOCH=1134886867 TZ=UTC

# The characters of a text without its blanks (the full-width space too), one a line: what
# pdftotext and the plain output must share, whatever the spacing.
chars() {
  python3 -c 'import sys
text = open(sys.argv[1], encoding=sys.argv[2]).read()
sys.stdout.write("\n".join(c for c in text if not c.isspace()) + "\n")' "$1" "$2"
}

# pdf WHAT PDF PAGES PLAIN ENCODING: every check of one file against the plain output PLAIN
# (in ENCODING) of the same document.
pdf() {
  local what=$1 file=$2
  head -c 8 "$file" | grep -qx '%PDF-1.4' || fail "$what: no PDF header"
  run "$work/$what.check" qpdf --check "$file" &&
    grep -q 'No syntax or stream encoding errors found' "$work/$what.check" ||
    fail "$what: qpdf check: $(head -c 2000 "$work/$what.check")"
  run "$work/$what.info" pdfinfo "$file" &&
    expect "$what: pages" "$3" "$(awk '/^Pages:/ { print $2 }' "$work/$what.info")"
  pdfa "$what" "$file"
  # Every font: embedded, a subset (a tag of six capitals), a Unicode map.
  run "$work/$what.fonts" pdffonts "$file" &&
    awk 'NR > 2 { rows++; if ($(NF-4) != "yes" || $(NF-3) != "yes" || $(NF-2) != "yes" ||
                  $1 !~ /^[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z]\+/) bad++ }
         END { exit !(rows > 0 && !bad) }' "$work/$what.fonts" ||
    fail "$what: fonts: $(cat "$work/$what.fonts")"
  run "$work/$what.txt" pdftotext -layout "$file" - &&
    chars "$work/$what.txt" utf-8 >"$work/$what.pdfchars" &&
    chars "$4" "$5" >"$work/$what.plainchars" &&
    { cmp -s "$work/$what.pdfchars" "$work/$what.plainchars" ||
      fail "$what: pdftotext differs from the plain output: $(diff "$work/$what.plainchars" \
        "$work/$what.pdfchars" | head -n 6 | tr '\n' ' ')"; }
  # Page 1 by both renderers, anti-aliased: at most 2% of the inked blocks differ (pages of one
  # document differ in more than 10%).
  pdftoppm -gray -r 72 -f 1 -l 1 "$file" "$work/$what.poppler" &&
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -dTextAlphaBits=4 \
      -dGraphicsAlphaBits=4 -dFirstPage=1 -dLastPage=1 -sOutputFile="$work/$what.gs.pgm" \
      "$file" >"$work/$what.gs.log" 2>&1 ||
    fail "$what: rendering failed: $(head -c 2000 "$work/$what.gs.log")"
  python3 "$src/tests/render/pdfread.py" differ "$work/$what.poppler"*.pgm "$work/$what.gs.pgm" |
    awk '{ exit !($2 > 100 && $3 <= $2 / 50) }' ||
    fail "$what: Ghostscript and Poppler draw page 1 differently"
}

# The examples, each against its plain output; the Japanese one is UTF-8, read with -u.
for ex in english:3 letter:1 sample:3; do
  run "$work/${ex%:*}.pdf" "$wem" -T pdf "$src/examples/${ex%:*}.txt"
  run "$work/${ex%:*}.plain" "$wem" "$src/examples/${ex%:*}.txt"
  pdf "${ex%:*}" "$work/${ex%:*}.pdf" "${ex#*:}" "$work/${ex%:*}.plain" cp932
done
# Its bold words are set in the bold font.
grep -q '+LiberationMono-Bold ' "$work/english.fonts" || fail "english: no bold font"
run "$work/japanese.pdf" "$wem" -u -T pdf "$src/examples/japanese.txt"
run "$work/japanese.plain" "$wem" -u "$src/examples/japanese.txt"
pdf japanese "$work/japanese.pdf" 3 "$work/japanese.plain" utf-8

# Accented Latin, curly quotes, Greek, letters with combining accents, an emoji, Japanese: every
# character comes back from the file, in the columns of the plain output (a narrow character set
# wide would push the end of the second line off the page); the emoji, which no font has, is
# drawn as the geta mark with one warning.
printf '%s\n' 'Café, naïve façade, Ærøskøbing, Łódź, crème brûlée.' \
  '“Curly quotes” and ‘single’ ones — with a dash.' 'Greek: Αλφάβητο, ελληνικά, λόγος.' \
  $'Combining: cafe\xCC\x81, nai\xCC\x88ve.' \
  'Emoji: 😀 twice 😀 here.' '日本語の文、「かぎ括弧」付き。' >"$work/accents.doc"
"$wem" -u -T pdf "$work/accents.doc" >"$work/accents.pdf" 2>"$work/accents.err"
expect "accents: warnings" "warning: no font has the character U+1F600; it is drawn as U+3013." \
  "$(cat "$work/accents.err")"
run "$work/accents.plain" "$wem" -u "$work/accents.doc"
pdf accents "$work/accents.pdf" 1 "$work/accents.plain" utf-8

# The same bytes from two runs.
run "$work/english2.pdf" "$wem" -T pdf "$src/examples/english.txt"
cmp -s "$work/english.pdf" "$work/english2.pdf" || fail "two runs at one SOURCE_DATE_EPOCH differ"

# Standard input is read when no document is named.
echo 'Hello from standard input.' | "$wem" -T pdf >"$work/stdin.pdf" 2>"$work/stdin.err" ||
  fail "stdin: status $?"
run "$work/stdin.txt" pdftotext "$work/stdin.pdf" -
inorder stdin "$work/stdin.txt" "Hello from standard input."

# nav WHAT PDF: the title, producer, outline, page labels and links, read back with qpdf.
nav() {
  qpdf --json --json-key=qpdf --json-key=outlines --json-key=pages "$2" >"$work/$1.json" &&
    python3 "$src/tests/render/pdfread.py" nav <"$work/$1.json" |
    grep -v '^info CreationDate' >"$work/$1.nav" &&
    python3 "$src/tests/render/pdfread.py" links <"$work/$1.json" >>"$work/$1.nav" ||
    fail "$1: navigation not read"
}
# Against pdf.mac: the examples, and a document whose entries nest by indent, carry attributes
# and PDF's string delimiters, whose page numbers jump (.bp 5), and whose last entry is made
# after the last page.
iconv -f UTF-8 -t CP932 "$src/examples/japanese.txt" >"$work/japanese-sjis.doc"
{
  echo '.ob pdftitle'
  echo '.wb pdftitle'
  echo '.es %t(2)Report (draft) \\ 100\% 春号 ｶﾅ%t(0)'
  printf '%s\n' '.(t' 'Intro' '.)t' 'Some text.' '.(t' '  Sub one' '    Deep' '  Sub two' '.)t' \
    '.bp 5' '.(t' 'Second (part' '.)t' 'More.' '.bp'
  echo '.(t'
  echo '.es %t(1)Un%t(3)der%t(0)lined'
  echo '.)t'
  printf '%s\n' 'Text.' '.tp' '.bp' '.ob late' '.wb late' '.{' '.(t' 'After the last page' '.)t' \
    '.}'
} | iconv -f UTF-8 -t CP932 >"$work/nav.doc"
# Contents at the front: a title page, then the contents, whose three pages push the headings
# on; the document is read again until the page numbers settle, and the file is the part made
# before .tc followed by the last pass's rest.
{
  printf '%s\n' '.pl 16' '.ce' 'Front' 'The title page of a document whose contents come before' \
    'its parts, which are numbered by the pages they fall on.' '.bp' '.tc' '.bp'
  for n in 1 2 3 4 5 6 7; do printf '%s\n' '.(t' "Part $n" "  Part $n.1" '.)t' "Text $n." '.bp'; done
} >"$work/front.doc"
for doc in "$src/examples/english.txt" "$work/japanese-sjis.doc" "$work/nav.doc" \
  "$work/front.doc"; do
  name=$(basename "$doc" | cut -d. -f1)
  run "$work/$name-mac.pdf" "$wem" -p "$src/lib/pdf.mac" "$doc"
  run "$work/$name-own.pdf" "$wem" -T pdf "$doc"
  nav "$name-mac" "$work/$name-mac.pdf"
  nav "$name-own" "$work/$name-own.pdf"
  grep -q '^outline\|^link' "$work/$name-mac.nav" || fail "$name: pdf.mac made no outline"
  cmp -s "$work/$name-mac.nav" "$work/$name-own.nav" ||
    fail "$name: navigation differs from pdf.mac: $(diff "$work/$name-mac.nav" \
      "$work/$name-own.nav" | head -n 8 | tr '\n' ' ')"
done
run "$work/nav.plain" "$wem" "$work/nav.doc"
pdf nav "$work/nav-own.pdf" 3 "$work/nav.plain" cp932
run "$work/front.plain" "$wem" "$work/front.doc"
pdf front "$work/front-own.pdf" 11 "$work/front.plain" cp932
grep -q '^outline 1 5 Part 1$' "$work/front-own.nav" &&
  grep -q '^outline 2 11 Part 7.1$' "$work/front-own.nav" ||
  fail "front: outline $(grep '^outline' "$work/front-own.nav" | tr '\n' ' ')"

finish
