#!/usr/bin/env bash
# Writes a macro-heavy document to standard output: a paragraph macro with three arguments,
# called CALLS times (default 100000). Its body breaks and indents, counts the calls in a
# variable, starts a new section every 50 calls with a one-line condition, runs a short while
# loop, and sets two lines of text with the arguments put in. Headers and footers carry page
# number and variable escapes (Roman numerals, words, computed values), so every page expands
# them again.
set -euo pipefail
calls=${1:-100000}
cat <<'PROLOGUE'
.\" Headers and footers: expanded at every page.
.mh 'Report %R(pn)'Section %(sec)'Page %'
.eh 'Page %'Section %w(sec % 100)'Calls %(n)'
.mf ''- % -''
.ex sec=1
.ex n=0
.de PP
.sp
.ti +4
.ex n+=1
.if n % 50 == 0
.ex sec+=1
.ex sec+=0
.ex k=2
.wl k
.ex k-=1
Item $1 of the $2 list: the $3 value is noted here, with enough words
to fill the paragraph, so that it is set over two lines of output.
.ed
PROLOGUE
awk -v calls="$calls" 'BEGIN {
  split("alpha beta gamma delta epsilon zeta eta theta", w, " ")
  for (i = 1; i <= calls; i++) printf ".PP %d %s %s\\ %d\n", i, w[i % 8 + 1], w[(i * 3) % 8 + 1], i % 97
}'
