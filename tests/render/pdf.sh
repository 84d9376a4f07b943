#!/usr/bin/env bash
# PDF through the pdf.mac prologue, opened with qpdf and Poppler's tools: every file must pass
# qpdf's check, render with pdftoppm without a message, have the right number of pages inside
# the margins, and give back its words in order through pdftotext, Japanese included. The
# page numbers of the contents and the index link to their pages.
# Usage: pdf.sh WEM SOURCE-DIR
wem=$1
src=$2
. "$src/tests/render/lib.sh"
need qpdf pdfinfo pdftotext pdftoppm gs

# document WHAT PDF PAGES: the check, the page count and the rendering.
document() {
  head -c 8 "$2" | grep -qx '%PDF-1.4' || fail "$1: no PDF header"
  run "$work/$1.check" qpdf --check "$2" &&
    grep -q 'No syntax or stream encoding errors found' "$work/$1.check" ||
    fail "$1: qpdf check: $(cat "$work/$1.check")"
  run "$work/$1.info" pdfinfo "$2" &&
    expect "$1: pages" "$3" "$(awk '/^Pages:/ { print $2 }' "$work/$1.info")"
  mkdir -p "$work/$1"
  run "$work/$1.ppm" pdftoppm -r 20 -png "$2" "$work/$1/p" &&
    expect "$1: rendered pages" "$3" "$(pngcount "$work/$1")"
  run "$work/$1.txt" pdftotext -layout "$2" -
}

run "$work/english.pdf" "$wem" -p "$src/lib/pdf.mac" "$src/examples/english.txt"
document english "$work/english.pdf" 3
inorder english "$work/english.txt" "Garden Report Spring Page 1" "THE GARDEN IN SPRING" \
  "1 Summary" "read the watering rota at the end" "Crop This year Last year" \
  "Early potatoes 41 38" "Rhubarb 23 19" "- 1 -" "Page 2 Spring Garden Report" "5 Accounts" \
  "- 2 -" "CONTENTS" "1 Summary" "5 Accounts" "INDEX" "accounts 2" "yields 1" "- 3 -"
margins english "$work/english.pdf"
slips english-slips "$src/lib/pdf.mac" "$src/examples/english.txt" "$work/english.pdf"

# Each page number of the contents (5) and the index (7) is a link to a page of the file.
kids=$(awk '/\/Type \/Pages/ { on = 1 } on && / 0 R$/ { printf "%s ", $1 } on && /Count/ { exit }' \
  "$work/english.pdf")
expect "english: page objects" 3 "$(wc -w <<<"$kids" | tr -d ' ')"
dests=$(grep -ao '/Dest \[[0-9]* 0 R' "$work/english.pdf" | awk '{ print $2 }' | tr -d '[')
expect "english: links" 12 "$(wc -w <<<"$dests" | tr -d ' ')"
for d in $dests; do
  case " $kids" in *" $d "*) ;; *) fail "english: a link goes to object $d, not a page" ;; esac
done

run "$work/japanese.pdf" "$wem" -p "$src/lib/pdf.mac" "$src/examples/japanese.txt"
document japanese "$work/japanese.pdf" 3
inorder japanese "$work/japanese.txt" "市民農園だより 春号 一頁" "春の市民農園" "第一章 あらまし" \
  "今年の春は、農園にとってよい季節でした。" "水やり当番表を読んでください。" "作物 今年 去年" \
  "早生ジャガイモ 41 38" "１" "二頁 春号 市民農園だより" "第五章 会計" "三頁" "目次" "収穫" \
  "会計" "索引" "共同基金 2" "農園 1"
margins japanese "$work/japanese.pdf"

# Characters that PDF strings escape, attributes, rules and a Shift-JIS word in one line.
printf '%s\n' '.ll 40' '.pl 20' ".mh ''Head %''" \
  'Brackets (round), a \backslash and 100% of it.' \
  '.es Plain, %t(2)bold%t(1) underlined%t(3) both%t(0) and %t(64)-----+-----%t(0) rules.' \
  >"$work/chars.doc"
printf 'Mixed \202\240\202\242\202\244 kana.\n' >>"$work/chars.doc"
run "$work/chars.pdf" "$wem" -p "$src/lib/pdf.mac" "$work/chars.doc"
document chars "$work/chars.pdf" 1
inorder chars "$work/chars.txt" "Head 1" "Brackets (round), a \\backslash and 100% of it." \
  "Plain, bold underlined both and" "rules." "Mixed あいう kana."

# Text set without pages (-t) still makes one page; an empty document makes an empty one.
printf 'Only a line.\n' >"$work/tx.doc"
run "$work/tx.pdf" "$wem" -p -t "$src/lib/pdf.mac" "$work/tx.doc"
document tx "$work/tx.pdf" 1
inorder tx "$work/tx.txt" "Only a line."
: >"$work/empty.doc"
run "$work/empty.pdf" "$wem" -p "$src/lib/pdf.mac" "$work/empty.doc"
document empty "$work/empty.pdf" 1

# Many pages: the cross-reference table must stay right as the file grows past the work
# buffers' memory.
{
  echo '.pl 12'
  echo '.nf'
  for i in $(seq 1 300); do echo "Line $i of a long document."; done
} >"$work/long.doc"
run "$work/long.pdf" "$wem" -p "$src/lib/pdf.mac" "$work/long.doc"
document long "$work/long.pdf" 150
inorder long "$work/long.txt" "Line 1 of" "Line 2 of" "Line 150 of" "Line 300 of a long document."

# The prologue as a searched name, found through the MAC variable.
printf '%s\n' '.so @pdf.mac' 'Found through MAC.' >"$work/so.doc"
MAC="$src/lib" run "$work/so.pdf" "$wem" -p "$work/so.doc"
document so "$work/so.pdf" 1
inorder so "$work/so.txt" "Found through MAC."

finish
