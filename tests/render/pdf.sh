#!/usr/bin/env bash
# PDF through the pdf.mac prologue, opened with qpdf and Poppler's tools: every file must pass
# qpdf's check, render with pdftoppm without a message, have the right number of pages inside
# the margins, and give back its words in order through pdftotext, Japanese included (the UTF-8
# example read with -u gives the same file as its Shift-JIS edition read without). The
# page numbers of the contents and the index link to their pages; the outline, the document
# information and the page labels are read back with qpdf; the glyphs keep the grid and leave
# space between the lines. The longest device line a page takes is written whole; a longer
# one stops the run before the file is written.
# Usage: pdf.sh WEM SOURCE-DIR
wem=$1
src=$2
. "$src/tests/render/lib.sh"
need qpdf pdfinfo pdftotext pdftoppm gs python3
# The date of every run: Sun Dec 18 06:21:07 2005 in UTC.
export SOURCE_DATE_EPOCH=1134886867 TZ=UTC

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
dests=$(grep -ao '/Subtype /Link .*/Dest \[[0-9]* 0 R' "$work/english.pdf" | sed 's/.*Dest \[//' |
  awk '{ print $1 }')
expect "english: links" 12 "$(wc -w <<<"$dests" | tr -d ' ')"
for d in $dests; do
  case " $kids" in *" $d "*) ;; *) fail "english: a link goes to object $d, not a page" ;; esac
done

# The Japanese example is UTF-8: read with -u, and in its Shift-JIS edition without. Both give
# the same file, whose text is the source's.
iconv -f UTF-8 -t CP932 "$src/examples/japanese.txt" >"$work/japanese-sjis.doc"
run "$work/japanese.pdf" "$wem" -p "$src/lib/pdf.mac" "$work/japanese-sjis.doc"
run "$work/japanese-u.pdf" "$wem" -u -p "$src/lib/pdf.mac" "$src/examples/japanese.txt"
cmp -s "$work/japanese.pdf" "$work/japanese-u.pdf" ||
  fail "japanese: the UTF-8 example with -u and its Shift-JIS edition make different files"
for ja in japanese japanese-u; do
  document $ja "$work/$ja.pdf" 3
  inorder $ja "$work/$ja.txt" "市民農園だより 春号 一頁" "春の市民農園" "第一章 あらまし" \
    "今年の春は、農園にとってよい季節でした。" "水やり当番表を読んでください。" "作物 今年 去年" \
    "早生ジャガイモ 41 38" "１" "二頁 春号 市民農園だより" "第五章 会計" "三頁" "目次" "収穫" \
    "会計" "索引" "共同基金 2" "農園 1"
done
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

# nav WHAT PDF EXPECTED: the document information, the outline (depth, page, title) and the page
# labels, read back with qpdf, are exactly the expected lines.
nav() {
  run "$work/$1.json" qpdf --json --json-key=qpdf --json-key=outlines --json-key=pages "$2" &&
    python3 "$src/tests/render/pdfread.py" nav <"$work/$1.json" >"$work/$1.nav" &&
    expect "$1: navigation" "$(printf '%q' "$3")" "$(printf '%q' "$(cat "$work/$1.nav")")"
}
# The examples name their titles; every contents entry is an outline item on its page, a run of
# blanks inside an entry (the full-width space too) one space.
nav english "$work/english.pdf" "info CreationDate D:20051218062107
info Producer wem 2.233
info Title The Garden in Spring
outline 1 1 1 Summary
outline 1 1 2 Soil and weather
outline 1 1 3 Yields
outline 1 1 4 Plans for the summer
outline 1 2 5 Accounts
label 1 1
label 2 2
label 3 3"
nav japanese "$work/japanese.pdf" "info CreationDate D:20051218062107
info Producer wem 2.233
info Title 春の市民農園
outline 1 1 第一章 あらまし
outline 1 1 第二章 土と天気
outline 1 1 第三章 収穫
outline 1 1 第四章 夏の計画
outline 1 2 第五章 会計
label 1 1
label 2 2
label 3 3"
# A document without contents has no outline, and without a title no Title.
nav chars "$work/chars.pdf" "info CreationDate D:20051218062107
info Producer wem 2.233
label 1 1"
# Entries nest by their indent; attributes and PDF's string delimiters in the title and the
# entries; page labels follow .bp 5; an entry made after the last page (in a diversion) points
# at it.
{
  echo '.ob pdftitle'
  echo '.wb pdftitle'
  echo '.es %t(2)Report (draft) \\ 100\% 春号 ｶﾅ%t(0)'
  printf '%s\n' '.(t' 'Intro' '.)t' 'Some text.' '.(t' '  Sub one' '    Deep' '  Sub two' '.)t' \
    '.bp 5' '.(t' 'Second (part' '.)t' 'More.' '.bp'
  echo '.(t'
  echo '.es %t(1)Un%t(3)der%t(0)lined'
  echo '.)t'
  printf '%s\n' 'Text.' '.bp' '.ob late' '.wb late' '.{' '.(t' 'After the last page' '.)t' '.}'
} | iconv -f UTF-8 -t CP932 >"$work/nav.doc"
run "$work/nav.pdf" "$wem" -p "$src/lib/pdf.mac" "$work/nav.doc"
document nav "$work/nav.pdf" 3
nav nav "$work/nav.pdf" "info CreationDate D:20051218062107
info Producer wem 2.233
info Title Report (draft) \\ 100% 春号 ｶﾅ
outline 1 1 Intro
outline 2 1 Sub one
outline 3 1 Deep
outline 2 1 Sub two
outline 1 2 Second (part
outline 1 3 Underlined
outline 1 3 After the last page
label 1 1
label 2 5
label 3 6"
# Two runs at one SOURCE_DATE_EPOCH give the same file; without it the date is the clock's.
run "$work/english2.pdf" "$wem" -p "$src/lib/pdf.mac" "$src/examples/english.txt"
cmp -s "$work/english.pdf" "$work/english2.pdf" || fail "two runs at one SOURCE_DATE_EPOCH differ"
before=$(date -u +%Y%m%d)
run "$work/now.pdf" env -u SOURCE_DATE_EPOCH "$wem" -p "$src/lib/pdf.mac" "$work/tx.doc"
after=$(date -u +%Y%m%d)
created=$(grep -ao 'CreationDate (D:[0-9]*)' "$work/now.pdf" | tr -dc 0-9)
case $created in
"$before"[0-2][0-9][0-5][0-9][0-5][0-9] | "$after"[0-2][0-9][0-5][0-9][0-5][0-9]) ;;
*) fail "the clock's CreationDate: $created, not on $before or $after" ;;
esac

# Glyphs: Latin text and Japanese text keep the grid (a Latin character 6 points wide, a
# Japanese one 12, the last one's spacing aside), Latin capitals stand at least 0.68 of a kanji's
# height, and Japanese lines keep at least 2.5 points of paper between them (10 pixels at 288
# dots per inch).
{
  printf '%s\n' '.nf' 国語辞典国語辞典国語辞典国語辞典 HIJKLMNOHIJKLMNOHIJKLMNOHIJKLMNO
  printf '%s\n' 国語辞典国語辞典国語辞典国語辞典 今年の春は、農園にとってよい季節でした。 \
    三月の雨のあと、四月は乾いて暖かく、ほとんどの畑で \
    いつもより二週間早く植え付けができました。この報告 \
    では、春の作業、最初の収穫、そして夏の計画をまと \
    めます。数字はキログラム単位に丸めてあります。
} | iconv -f UTF-8 -t CP932 >"$work/glyphs.doc"
run "$work/glyphs.pdf" "$wem" -p "$src/lib/pdf.mac" "$work/glyphs.doc"
document glyphs "$work/glyphs.pdf" 1
run "$work/glyphs.html" pdftotext -bbox "$work/glyphs.pdf" -
python3 "$src/tests/render/pdfread.py" words <"$work/glyphs.html" >"$work/glyphs.words"
awk '$4 == "国語辞典国語辞典国語辞典国語辞典" { j++; if ($2 != 72 || $3 < 72 + 189 || $3 > 72 + 192) bad++ }
  $4 ~ /^HIJK/ { l++; if ($2 != 72 || $3 < 263.99 || $3 > 264.01) bad++ }
  END { exit !(j == 2 && l == 1 && !bad) }' "$work/glyphs.words" ||
  fail "glyphs: off the grid: $(cat "$work/glyphs.words")"
run "$work/glyphs.ppm" pdftoppm -gray -r 288 "$work/glyphs.pdf" "$work/glyphs"
python3 "$src/tests/render/pdfread.py" bands "$work/glyphs-1.pgm" >"$work/glyphs.bands"
awk 'NR == 2 { caps = $2 } NR == 3 { kanji = $2 } NR >= 4 && $3 < 10 { near++ }
  END { exit !(NR == 8 && caps >= 0.68 * kanji && !near) }' "$work/glyphs.bands" ||
  fail "glyphs: sizes or line spacing: $(tr '\n' ' ' <"$work/glyphs.bands")"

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

# Long device lines. A page is copied from the page buffer in lines of at most 1,022 bytes and a
# line feed, and a line that long looks the same as a longer one, which would come out in
# pieces: 1,021 bytes is the most a line can take. A string takes 2 bytes for a backslash or
# a parenthesis and 4 for a Japanese character: "(" text ") Tj" holds 508 backslashes in
# 1,021 bytes, "<" hex "> Tj %%2" (closed for the font switch before the line feed) 253
# Japanese characters. Each such line is written whole (on paper wide enough to hold it) and
# reads back character by character; one letter or character more stops the run with a
# message before anything is written, and so do the 600 backslashes of a filled line (a word
# of 1,023, the most a line of the source holds).
toolong="pdf.mac: page 1 has a line of 1022 bytes or more of PDF, longer than the page is \
copied in (a string takes 2 bytes for a backslash or a parenthesis, 4 for a Japanese \
character): shorten the line; no file is written"
# longline WHAT FLAGS FITS OVER: the line that fits and the one that does not.
longline() {
  linedoc "$work/$1.doc" "$3" $2
  run "$work/$1.pdf" "$wem" $2 -x '.ex paperw=3200' -p "$src/lib/pdf.mac" "$work/$1.doc"
  document "$1" "$work/$1.pdf" 1
  inorder "$1" "$work/$1.txt" "$3"
  linedoc "$work/$1-over.doc" "$4" $2
  refused "$1, one more" "$work/$1-over.pdf" "$toolong" \
    "$wem" $2 -p "$src/lib/pdf.mac" "$work/$1-over.doc"
  [ ! -s "$work/$1-over.pdf" ] || fail "$1, one more: a file was written"
}
longline backslashes "" "$(repeat '\' 508)" "a$(repeat '\' 508)"
longline opening "" "$(repeat '(' 508)" "a$(repeat '(' 508)"
longline closing "" "$(repeat ')' 508)" "a$(repeat ')' 508)"
longline mixed "" "ab$(repeat '(\)' 169)" "abc$(repeat '(\)' 169)"
longline kanji "" "$(repeat 農 253)" "$(repeat 農 254)"
longline kanji-u -u "$(repeat 農 253)" "$(repeat 農 254)"
{
  repeat '\' 600
  echo
} >"$work/filled.doc"
refused filled "$work/filled.pdf" "$toolong" "$wem" -p "$src/lib/pdf.mac" "$work/filled.doc"

# The prologue as a searched name, found through the MAC variable.
printf '%s\n' '.so @pdf.mac' 'Found through MAC.' >"$work/so.doc"
MAC="$src/lib" run "$work/so.pdf" "$wem" -p "$work/so.doc"
document so "$work/so.pdf" 1
inorder so "$work/so.txt" "Found through MAC."

finish
