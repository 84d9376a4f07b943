#!/usr/bin/env bash
# Writes a buffer-heavy document to standard output: a while loop that runs ROWS times
# (default 20000). Each round opens two buffers, diverts a short filled paragraph into each
# with a narrow line length, measures them, joins them side by side into a two-column table,
# reads the table back as text and closes the buffers.
set -euo pipefail
rows=${1:-20000}
cat <<PROLOGUE
.mh ''Table page %''
.ex i=$rows
PROLOGUE
cat <<'BODY'
.wl i
.{
.ob a
.ob b
.wb a 0 30
.{
.es Row %(i) on the left: some words that fill a narrow column of text.
.}
.wb b 0 34
.{
.es Row %R(i % 4000) on the right, also filled, with a second sentence here.
.}
.nb a
.sb b
.jb a b
.rb a
.cb a
.cb b
.ex i-=1
.}
BODY
