#!/usr/bin/env bash
# Writes a Japanese document in Shift-JIS of about BYTES bytes (default 10 MB) to standard
# output. Sentences are drawn from a fixed vocabulary with a fixed seed, so every run gives the
# same document: phrases joined by commas, quotations in corner brackets, asides in parentheses,
# book titles in double corner brackets, full-width digits, a few Latin words, and sentence
# ends with the full stop, exclamation and question marks. Paragraphs open with a full-width
# space; source lines are cut every 30 to 40 characters, as an editor would wrap them; a few
# paragraphs are followed by an empty line.
set -euo pipefail
bytes=${1:-10485760}
command -v iconv >/dev/null || { echo "gen-japanese: iconv is needed" >&2; exit 1; }
awk -v target="$bytes" '
function pick(list, n) { return list[int(rand() * n) + 1] }
# Shift-JIS size of a text made of three-byte UTF-8 characters and ASCII.
function sjis(s,   i, c, n) {
  n = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c < "\200") n++; else { n += 2; i += 2 }
  }
  return n
}
function sentence(   s, k, i) {
  s = ""
  k = 2 + int(rand() * 4)
  for (i = 1; i <= k; i++) {
    r = rand()
    if (r < 0.12) s = s "「" pick(noun, nn) pick(part, np) pick(verb, nv) "」と"
    else if (r < 0.20) s = s pick(noun, nn) "（" pick(noun, nn) "）" pick(part, np)
    else if (r < 0.25) s = s "『" pick(noun, nn) "の" pick(noun, nn) "』を"
    else if (r < 0.30) s = s pick(digit, nd) pick(digit, nd) pick(unit, nu) "の"
    else if (r < 0.34) s = s " " pick(latin, nl) " " pick(part, np)
    else s = s pick(noun, nn) pick(part, np)
    if (i < k && rand() < 0.5) s = s "、"
  }
  s = s pick(verb, nv)
  r = rand()
  return s (r < 0.8 ? "。" : r < 0.9 ? "！" : "？")
}
# Cuts a paragraph into source lines of 30 to 40 characters, never inside a character.
function emit(p,   line, c, n, i, width) {
  line = ""; n = 0; width = 30 + int(rand() * 11)
  for (i = 1; i <= length(p); i++) {
    c = substr(p, i, 1)
    if (c >= "\200") { c = substr(p, i, 3); i += 2 }
    line = line c; n++
    if (n >= width) { print line; line = ""; n = 0; width = 30 + int(rand() * 11) }
  }
  if (line != "") print line
}
BEGIN {
  srand(20070629)
  nn = split("吾輩 猫 名前 書生 人間 時代 世界 学校 先生 言葉 手紙 電車 駅前 図書館 研究 " \
             "計算機 文書 印刷 頁 行末 括弧 句読点 漢字 仮名 朝 夕方 雨 季節 友人 家族 " \
             "新聞 記事 問題 答え 意味 理由 結果 方法 仕事 会議 資料 原稿 編集者 読者", noun, " ")
  np = split("は が を に で と の も から まで へ より", part, " ")
  nv = split("ある いる 見る 書く 読む 考える 思う 歩く 話す 聞く 作る 使う 始める " \
             "終わる 分かる 知らない 待っている 困ってしまった 整えておく 確かめた", verb, " ")
  nd = split("０ １ ２ ３ ４ ５ ６ ７ ８ ９", digit, " ")
  nu = split("年 月 日 時 人 冊 頁 行", unit, " ")
  nl = split("Unix PostScript PDF ASCII JIS OS TeX", latin, " ")
  size = 0
  while (size < target) {
    p = "　"
    k = 2 + int(rand() * 6)
    for (j = 1; j <= k; j++) p = p sentence()
    emit(p)
    size += sjis(p) + 1 + int(length(p) / 100)
    if (rand() < 0.15) { print ""; size++ }
  }
}' | iconv -f UTF-8 -t SHIFT_JIS
