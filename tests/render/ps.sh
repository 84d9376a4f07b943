#!/usr/bin/env bash
# PostScript through the ps.mac prologue, rendered by Ghostscript: every document must render
# without an error, with the right number of pages inside the margins, and Ghostscript's text
# extraction must give back its words in order, Japanese included (the UTF-8 example read with
# -u gives the same file as its Shift-JIS edition read without). The prologue forgives a
# missing -p and stops when it comes after the text. The longest device line a page takes is
# written whole; a longer one stops the run before its page is written.
# Usage: ps.sh WEM SOURCE-DIR
wem=$1
src=$2
. "$src/tests/render/lib.sh"
need gs

gsrender() { # FILE DIR: renders every page to PNG
  mkdir -p "$2"
  run "$2/gs.out" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r20 -sOutputFile="$2/p%d.png" "$1"
}
gstext() { # FILE OUT: Ghostscript's text extraction
  run "$2" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- "$1"
}
# document WHAT PS PAGES: the structure comments, the rendering and the page count.
document() {
  head -n 1 "$2" | grep -qx '%!PS-Adobe-3.0' || fail "$1: no PostScript header"
  expect "$1: page comments" "$3" "$(grep -c '^%%Page: ' "$2")"
  expect "$1: trailer" "%%Pages: $3" "$(grep '^%%Pages: [0-9]' "$2")"
  tail -n 1 "$2" | grep -qx '%%EOF' || fail "$1: no end-of-file comment"
  gsrender "$2" "$work/$1" && expect "$1: rendered pages" "$3" "$(pngcount "$work/$1")"
}

# The bundled examples: headers, footers, a ruled table, attributes, contents and index.
run "$work/english.ps" "$wem" -p "$src/lib/ps.mac" "$src/examples/english.txt"
document english "$work/english.ps" 3
gstext "$work/english.ps" "$work/english.txt"
inorder english "$work/english.txt" "Garden Report Spring Page 1" "THE GARDEN IN SPRING" \
  "1 Summary" "read the watering rota at the end" "Crop This year Last year" \
  "Early potatoes 41 38" "Rhubarb 23 19" "- 1 -" "Page 2 Spring Garden Report" "5 Accounts" \
  "- 2 -" "CONTENTS" "1 Summary" "5 Accounts" "INDEX" "accounts 2" "yields 1" "- 3 -"
margins english "$work/english.ps"
slips english-slips "$src/lib/ps.mac" "$src/examples/english.txt" "$work/english.ps"

# The Japanese example is UTF-8: its Shift-JIS edition without -u, and the example itself with
# -u, which gives the same file.
iconv -f UTF-8 -t CP932 "$src/examples/japanese.txt" >"$work/japanese-sjis.doc"
run "$work/japanese.ps" "$wem" -p "$src/lib/ps.mac" "$work/japanese-sjis.doc"
run "$work/japanese-u.ps" "$wem" -u -p "$src/lib/ps.mac" "$src/examples/japanese.txt"
cmp -s "$work/japanese.ps" "$work/japanese-u.ps" ||
  fail "japanese: the UTF-8 example with -u and its Shift-JIS edition make different files"
document japanese "$work/japanese.ps" 3
gstext "$work/japanese.ps" "$work/japanese.txt"
inorder japanese "$work/japanese.txt" "市民農園だより 春号 一頁" "春の市民農園" "第一章 あらまし" \
  "今年の春は、農園にとってよい季節でした。" "水やり当番表を読んでください。" "作物 今年 去年" \
  "早生ジャガイモ 41 38" "－ １ －" "二頁 春号 市民農園だより" "第五章 会計" "三頁" "目次" "収穫" "会計" \
  "索引" "共同基金 2" "農園 1"
margins japanese "$work/japanese.ps"

# Characters that PostScript strings escape, attributes, rules and a Shift-JIS word in one line.
printf '%s\n' '.ll 40' '.pl 20' ".mh ''Head %''" \
  'Brackets (round), a \backslash and 100% of it.' \
  '.es Plain, %t(2)bold%t(1) underlined%t(3) both%t(0) and %t(64)-----+-----%t(0) rules.' \
  >"$work/chars.doc"
printf 'Mixed \202\240\202\242\202\244 kana.\n' >>"$work/chars.doc"
run "$work/chars.ps" "$wem" -p "$src/lib/ps.mac" "$work/chars.doc"
document chars "$work/chars.ps" 1
gstext "$work/chars.ps" "$work/chars.out"
inorder chars "$work/chars.out" "Head 1" "Brackets (round), a \\backslash and 100% of it." \
  "Plain, bold underlined both and" "rules." "Mixed あいう kana."

# Text set without pages (-t) still makes one page; an empty document makes an empty one.
printf 'Only a line.\n' >"$work/tx.doc"
run "$work/tx.ps" "$wem" -p -t "$src/lib/ps.mac" "$work/tx.doc"
document tx "$work/tx.ps" 1
gstext "$work/tx.ps" "$work/tx.out"
inorder tx "$work/tx.out" "Only a line."
: >"$work/empty.doc"
run "$work/empty.ps" "$wem" -p "$src/lib/ps.mac" "$work/empty.doc"
document empty "$work/empty.ps" 1

# Long device lines. A page is copied from the page buffer in lines of at most 1,022 bytes and a
# line feed, and a line that long looks the same as a longer one, which would come out in
# pieces: 1,021 bytes is the most a line can take. A string takes 2 bytes for a backslash or
# a parenthesis and 4 for a Japanese character: "(" text ") s LF" holds 507 backslashes in
# 1,021 bytes, "<" hex "> s" (closed for the font switch before the line feed) 254 Japanese
# characters in 1,020. Each such line is written whole (on paper wide enough to hold it) and
# reads back character by character; one letter or character more stops the run with a
# message before the page is written, and so do the 600 backslashes of a filled line (a word
# of 1,023, the most a line of the source holds).
toolong="ps.mac: page 1 has a line of 1022 bytes or more of PostScript, longer than the page \
is copied in (a string takes 2 bytes for a backslash or a parenthesis, 4 for a Japanese \
character): shorten the line; the file ends before this page"
# cutshort WHAT PS: the file ends with the prologue's setup, before anything of the page.
cutshort() {
  expect "$1: the last line" "LEFTMARGIN TOPMARGIN moveto SB" "$(tail -n 1 "$2")"
  expect "$1: strings shown" 0 "$(grep -c ' s LF$' "$2")"
}
# longline WHAT FLAGS FITS OVER: the line that fits and the one that does not.
longline() {
  linedoc "$work/$1.doc" "$3" $2
  run "$work/$1.ps" "$wem" $2 -x '.ex paperw=3200' -p "$src/lib/ps.mac" "$work/$1.doc"
  document "$1" "$work/$1.ps" 1
  gstext "$work/$1.ps" "$work/$1.out"
  inorder "$1" "$work/$1.out" "$3"
  linedoc "$work/$1-over.doc" "$4" $2
  refused "$1, one more" "$work/$1-over.ps" "$toolong" \
    "$wem" $2 -p "$src/lib/ps.mac" "$work/$1-over.doc"
  cutshort "$1, one more" "$work/$1-over.ps"
}
longline backslashes "" "$(repeat '\' 507)" "a$(repeat '\' 507)"
longline opening "" "$(repeat '(' 507)" "a$(repeat '(' 507)"
longline closing "" "$(repeat ')' 507)" "a$(repeat ')' 507)"
longline mixed "" "$(repeat '(\)' 169)" "a$(repeat '(\)' 169)"
longline kanji "" "$(repeat 農 254)" "$(repeat 農 255)"
longline kanji-u -u "$(repeat 農 254)" "$(repeat 農 255)"
{
  repeat '\' 600
  echo
} >"$work/filled.doc"
refused filled "$work/filled.ps" "$toolong" "$wem" -p "$src/lib/ps.mac" "$work/filled.doc"
cutshort filled "$work/filled.ps"

# The prologue as a searched name, found through the MAC variable.
printf '%s\n' '.so @ps.mac' 'Found through MAC.' >"$work/so.doc"
MAC="$src/lib" run "$work/so.ps" "$wem" -p "$work/so.doc"
document so "$work/so.ps" 1

# -T ps reads the prologue before the inputs, and standard input when none is named: the same
# file as the prologue given as the first input.
MAC="$src/lib" run "$work/t.ps" "$wem" -T ps "$src/examples/english.txt"
cmp -s "$work/english.ps" "$work/t.ps" || fail "-T ps differs from the prologue as an input"
MAC="$src/lib" run "$work/tstdin.ps" "$wem" -T ps <"$work/tx.doc"
document tstdin "$work/tstdin.ps" 1
gstext "$work/tstdin.ps" "$work/tstdin.out"
inorder tstdin "$work/tstdin.out" "Only a line."

finish
