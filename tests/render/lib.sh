# Helpers shared by the rendering tests: tool checks, failure reports, page counts, text
# searches, the printed area of a page, the prologue slips, one-line documents and the PDF/A-1b
# check. Sourced by the test scripts.
set -u

failures=0
work=$(mktemp -d "${TMPDIR:-/tmp}/wemrender.XXXXXX")
trap 'rm -rf "$work"' EXIT

# need TOOL...: skips the whole test (exit 77) when a tool is missing.
need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed (.ci/run installs it)"
      exit 77
    fi
  done
}

# needpreflight: skips the whole test (exit 77) unless Java and PDFBox Preflight with the jars
# it needs are installed; sets preflightpath, their class path.
needpreflight() {
  local jar
  need java
  preflightpath=
  for jar in preflight pdfbox2 fontbox2 xmpbox commons-logging javax.activation jaxb-api; do
    if [ ! -f "/usr/share/java/$jar.jar" ]; then
      echo "SKIPPED: /usr/share/java/$jar.jar is not installed (.ci/run installs it)"
      exit 77
    fi
    preflightpath=$preflightpath${preflightpath:+:}/usr/share/java/$jar.jar
  done
}

# pdfa WHAT FILE: PDFBox Preflight calls the file valid PDF/A-1b (after needpreflight).
pdfa() {
  java -cp "$preflightpath" org.apache.pdfbox.preflight.Validator_A1b "$2" \
    >"$work/$1.preflight" 2>&1
  grep -q "is a valid PDF/A-1b file" "$work/$1.preflight" ||
    fail "$1: not PDF/A-1b: $(head -c 2000 "$work/$1.preflight")"
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run FILE CMD...: runs a command with its standard output in FILE and its diagnostics in
# FILE.err; a non-zero status or any diagnostic is a failure.
run() {
  local out=$1 status=0
  shift
  "$@" >"$out" 2>"$out.err" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$* exited with status $status: $(head -c 2000 "$out.err")"
    return 1
  fi
  if [ -s "$out.err" ]; then
    fail "$* wrote diagnostics: $(head -c 2000 "$out.err")"
    return 1
  fi
}

# inorder WHAT TEXTFILE NEEDLE...: every needle occurs in the text, each after the one before.
# Blanks and line ends are ignored on both sides, so a phrase may be split across lines or
# spread by justification.
inorder() {
  local what=$1 rest needle
  rest=$(tr -d ' \t\r\n\f' <"$2")
  shift 2
  for needle in "$@"; do
    needle=$(printf '%s' "$needle" | tr -d ' ')
    case $rest in
    *"$needle"*) rest=${rest#*"$needle"} ;;
    *)
      fail "$what: \"$needle\" missing or out of order"
      return 1
      ;;
    esac
  done
}

# expect WHAT EXPECTED ACTUAL
expect() {
  [ "$2" = "$3" ] || fail "$1: expected $2, got $3"
}

# pngcount DIR: number of PNG files made there.
pngcount() {
  find "$1" -name '*.png' | wc -l | tr -d ' '
}

# margins WHAT FILE: every page of an A4 document prints from one inch from the left edge, on
# the 72-column grid of 6 points, and stays clear of the paper's edges (Ghostscript's
# bounding-box device measures the printed area of each page).
margins() {
  local left bottom right top pages=0
  while read -r left bottom right top; do
    pages=$((pages + 1))
    if [ "$left" -lt 70 ] || [ "$left" -gt 74 ] || [ "$right" -gt 506 ] || [ "$right" -lt 440 ] ||
      [ "$top" -gt 812 ] || [ "$bottom" -lt 30 ]; then
      fail "$1: page $pages prints in $left $bottom $right $top, outside the margins"
    fi
  done < <(gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox "$2" 2>&1 |
    awk '/^%%BoundingBox:/ { print $2, $3, $4, $5 }')
  [ "$pages" -gt 0 ] || fail "$1: no printed area measured"
}

# slips WHAT PROLOGUE DOC OUTPUT: the two usual slips with a prologue. Read without -p it turns
# device output on itself, so the output is the one made with -p (OUTPUT); read after the
# document's text it says so and the run ends with status 1.
slips() {
  local name status=0
  name=$(basename "$2")
  "$wem" "$2" "$3" >"$work/$1.nop" 2>"$work/$1.nop.err" || status=$?
  expect "$1 without -p: status" 0 "$status"
  cmp -s "$4" "$work/$1.nop" || fail "$1: $name without -p differs from -p"
  status=0
  "$wem" -p "$3" "$2" >"$work/$1.late" 2>"$work/$1.late.err" || status=$?
  expect "$1 after the text: status" 1 "$status"
  head -n 1 "$work/$1.late.err" | grep -qx "wem 2.233: .*$name([0-9]*)([0-9]*)<$name: the document's \
text came first; give the prologue before it: wem -p $name document.txt>" ||
    fail "$1 after the text: message $(head -c 2000 "$work/$1.late.err")"
}

# repeat TEXT COUNT: the text COUNT times over.
repeat() {
  local out="" i
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}

# linedoc FILE TEXT [-u]: a document of the one unfilled line TEXT, in a line length that holds
# it; in UTF-8 with -u, else in Shift-JIS.
linedoc() {
  if [ "${3:-}" = -u ]; then
    printf '.nf\n.ll 1000\n%s\n' "$2" >"$1"
  else
    printf '.nf\n.ll 1000\n%s\n' "$2" | iconv -f UTF-8 -t CP932 >"$1"
  fi
}

# refused WHAT OUT MESSAGE CMD...: the command (its output in OUT) ends with status 1 and its
# first diagnostic is MESSAGE, a warning of wem at a place.
refused() {
  local what=$1 out=$2 message=$3 status=0 first
  shift 3
  "$@" >"$out" 2>"$out.err" || status=$?
  expect "$what: status" 1 "$status"
  first=$(head -n 1 "$out.err")
  case $first in
  "wem 2.233: "*"<$message>") ;;
  *) fail "$what: message $(head -c 2000 "$out.err")" ;;
  esac
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
