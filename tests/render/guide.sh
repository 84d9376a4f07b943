#!/usr/bin/env bash
# The user guide, written in the document package, built as the README says: to text, compared
# byte for byte with the stored guide.expected, and to PDF through pdf.mac, with --strict, so
# that any message fails the test. The contents at the front must give the page on which each
# heading stands; the PDF's outline holds the headings, nested by level, pointing at the pages
# of the contents; the index is in case-folded order with leader dots. The short Japanese
# guide (read with -u) must build without a message as well.
# Usage: guide.sh WEM SOURCE-DIR
wem=$1
src=$2
. "$src/tests/render/lib.sh"
need qpdf pdftotext python3
export SOURCE_DATE_EPOCH=1134886867 TZ=UTC
cd "$src" || exit 1

run "$work/guide.txt" "$wem" --strict -m doc docs/guide.txt &&
  { cmp -s tests/render/guide.expected "$work/guide.txt" ||
    fail "guide: text differs from tests/render/guide.expected: $(diff tests/render/guide.expected "$work/guide.txt" | head -20)"; }
run "$work/guide-ja.txt" "$wem" --strict -u -m doc docs/guide-ja.txt
run "$work/guide.pdf" "$wem" --strict -p @pdf.mac -m doc docs/guide.txt
run "$work/check" qpdf --check "$work/guide.pdf" &&
  grep -q 'No syntax or stream encoding errors found' "$work/check" || fail "guide: qpdf check"
run "$work/nav" sh -c "qpdf --json --json-key=qpdf --json-key=outlines --json-key=pages \
  '$work/guide.pdf' | python3 '$src/tests/render/pdfread.py' nav"

# The contents lines of the text (page 2), the headings found on each page of the text, the
# outline of the PDF and the index lines, held against each other.
python3 - "$work/guide.txt" "$work/nav" >"$work/facts" <<'PY' || fail "guide: $(cat "$work/facts")"
import re, sys
text = open(sys.argv[1], encoding="ascii").read()
pages = [p for p in re.split(r"\n *- \d+ - *\n", text) if p.strip()]
contents = re.findall(r"^ ( *)(\d[\d.]*)  (.*?) \.+ +(\d+)$", pages[1], re.M)
bad = []
if len(contents) < 10:
    bad.append("too few contents lines: %d" % len(contents))
outline = [l.split(" ", 3)[1:] for l in open(sys.argv[2]).read().splitlines() if l.startswith("outline ")]
if len(outline) != len(contents):
    bad.append("outline has %d items, contents %d" % (len(outline), len(contents)))
for (indent, num, title, page), item in zip(contents, outline):
    depth, opage, otitle = item
    if not re.search(r"^%s  %s$" % (re.escape(num), re.escape(title)), pages[int(page) - 1], re.M):
        bad.append("heading %s %s is not on page %s" % (num, title, page))
    if (otitle, opage, int(depth)) != ("%s %s" % (num, title), page, len(indent) // 2 + 1):
        bad.append("outline item %s for %s %s on page %s" % (item, num, title, page))
index = re.findall(r"^(\S.*?) \.+ (\d[\d ]*)$", pages[-1], re.M)
keys = [t.lower() for t, _ in index]
if len(index) < 10 or keys != sorted(keys) or len(set(keys)) != len(keys):
    bad.append("index not in case-folded order with dots: %s" % index)
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
finish
