#!/usr/bin/env bash
# The terminal device, tty.mac: the exact bytes of the SGR sequences for a table of attributes,
# rules and tables, in Shift-JIS and in UTF-8 (-u, with rules in box-drawing characters), pages
# with and without their headers and footers, the longest line a page takes (a longer one stops
# the run), and a document that a terminal shows the same whether it is written straight to it
# or paged with less -R (tmux captures both screens).
# Usage: tty.sh WEM SOURCE-DIR
wem=$1
src=$2
. "$src/tests/render/lib.sh"
tty=$src/lib/tty.mac
e=$'\033'

# sgr WHAT EXPECTED LINE...: the document of the lines, set without pages, gives exactly the
# expected output; flags, when set, go before the others.
sgr() {
  local what=$1 want=$2
  shift 2
  printf '%s\n' "$@" >"$work/sgr.doc"
  run "$work/sgr.out" "$wem" ${flags:-} -t -p "$tty" "$work/sgr.doc" || return
  expect "$what" "$(printf '%q' "$want")" "$(printf '%q' "$(cat "$work/sgr.out"; echo .)")"
}

# Each change of attribute gives one full sequence (reset, then the attributes in force); the
# formatter ends every line in attribute 0, so every line that had attributes ends in a reset.
sgr "bold" "One ${e}[0;1mbold${e}[0m word.
." '.es One %t(2)bold%t(0) word.'
sgr "underline" "An ${e}[0;4munderlined${e}[0m word.
." '.es An %t(1)underlined%t(0) word.'
sgr "underline to both" "${e}[0;4mu${e}[0;1;4mbu${e}[0m end
." '.es %t(1)u%t(3)bu%t(0) end'
sgr "bold over a line break" "${e}[0;1maaaa bbbb${e}[0m
${e}[0;1mcccc${e}[0m
." '.nj' '.ll 10' '.es %t(2)aaaa bbbb cccc%t(0)'
# Double width is bold, and the two columns of each character are kept: the rest of the room
# follows the text (a stretch that a space ends counts as one before the space).
sgr "double width" "x ${e}[0;1mab  ${e}[0m y
." '.es x %t(4)ab%t(0) y'
sgr "double width over a space" "${e}[0;1mab  ${e}[0m ${e}[0;1mcd  ${e}[0m
." '.es %t(4)ab cd%t(0)'
sgr "centred double width" "   ${e}[0;1mab  ${e}[0m
." '.ll 10' '.ce' '.es %t(4)ab%t(0)'
sgr "double-width Shift-JIS" "${e}[0;1m"$'\202\240\202\242'"    ${e}[0m.
." $'.es %t(4)\202\240\202\242%t(0).'
# Upper-line cells take the row above the line (the page counts such a line twice), overlined.
sgr "upper line" " ${e}[0;53mup${e}[0m "$'\r'"
x  y
." '.es x%t(8)up%t(0)y'
# Rules in ASCII: horizontal rules -, _, ~ and = as -, vertical ones | and ! as |, crossings +,
# * and # as +; letters, digits and other characters are blank cells.
sgr "rules" "----||+++   end
." '.es %t(64)-_~=|!+*#a1.%t(0)end'
# A table read back from joined buffers: its vertical-rule rows, empty, are left out.
sgr "table" "Crop  |Yield
Beans |Heavy
." '.ob a' '.ob b' '.wb a 0 6' '.{' '.nf' 'Crop' 'Beans' '.}' '.wb b 0 5' '.{' '.nf' 'Yield' \
  'Heavy' '.}' '.jb a b' '.rb a'
# With -u the page is UTF-8, its text and its rules alike, which are box-drawing characters:
# horizontal U+2500, vertical U+2502, crossing U+253C.
flags=-u sgr "-u: rules" "────││┼┼┼   end
." '.es %t(64)-_~=|!+*#a1.%t(0)end'
flags=-u sgr "-u: table" "作物  │収穫
Beans │Heavy
." '.ob a' '.ob b' '.wb a 0 6' '.{' '.nf' '作物' 'Beans' '.}' '.wb b 0 5' '.{' '.nf' '収穫' \
  'Heavy' '.}' '.jb a b' '.rb a'
flags=-u sgr "-u: double-width Japanese" "${e}[0;1mあい    ${e}[0m.
." '.es %t(4)あい%t(0).'

# Pages: the form feed between them is kept; with ttyflow the headers, footers and form feeds
# go, and the empty lines that end a page are kept to one.
printf '%s\n' '.ll 10' '.pl 12' ".mh ''H %''" '.nf' L1 L2 L3 >"$work/pages.doc"
run "$work/pages.out" "$wem" -p "$tty" "$work/pages.doc"
expect "pages" "$(printf '%q' $'\n\n   H 1\n\n\nL1\nL2\n\n\n\n\n\n\f\n\n   H 2\n\n\nL3\n\n\n\n\n\n\n.')" \
  "$(printf '%q' "$(cat "$work/pages.out"; echo .)")"
printf '%s\n' '.ll 10' '.pl 14' ".mh ''H %''" '.nf' L1 '.bp' L2 L3 >"$work/flow.doc"
run "$work/flow.out" "$wem" -p -x '.ex ttyflow=1' "$tty" "$work/flow.doc"
expect "ttyflow" "$(printf '%q' $'L1\n\nL2\nL3\n\n.')" "$(printf '%q' "$(cat "$work/flow.out"; echo .)")"

# Long lines. A page is copied from the page buffer in lines of at most 1,022 bytes and a line
# feed, and a line that long looks the same as a longer one, which would come out in pieces
# (a Shift-JIS character at the cut split in two): 1,021 bytes is the most a line can take, a
# Japanese character and, with -u, a rule cell taking 2. Such lines are written whole; one
# byte more stops the run with a message before the page is written: 1,022 letters, or a
# letter and 511 Japanese characters (the last cut in two), or 511 rule cells.
toolong="tty.mac: page 1 has a line of 1022 bytes or more (a Japanese character and, with -u, a \
rule take 2 a column, an attribute's sequence up to 11), longer than the page is copied in: \
shorten the line; the output ends before this page"
sgr "1021 letters" "$(repeat a 1021)
." '.nf' '.ll 1024' "$(repeat a 1021)"
flags=-u sgr "-u: a letter and 510 Japanese characters" "a$(repeat 農 510)
." '.nf' '.ll 1024' "a$(repeat 農 510)"
flags=-u sgr "-u: 510 rule cells" "$(repeat ─ 510)
." '.ll 1024' ".es %t(64)$(repeat - 510)%t(0)"
# overlong WHAT FLAGS LINE...: the document of the lines, set without pages, stops the run and
# writes nothing.
overlong() {
  local what=$1 flags=$2
  shift 2
  printf '%s\n' "$@" >"$work/over.doc"
  refused "$what" "$work/over.out" "$toolong" "$wem" $flags -t -p "$tty" "$work/over.doc"
  [ ! -s "$work/over.out" ] || fail "$what: output written"
}
overlong "1022 letters" "" '.nf' '.ll 1024' "$(repeat a 1022)"
overlong "-u: a letter and 511 Japanese characters" -u '.nf' '.ll 1024' "a$(repeat 農 511)"
overlong "-u: 511 rule cells" -u '.ll 1024' ".es %t(64)$(repeat - 511)%t(0)"

# The bundled report, also without -p and with the prologue after the text.
run "$work/english.tty" "$wem" -p "$tty" "$src/examples/english.txt"
# -T tty reads the prologue before the document, from standard input when none is named.
MAC="$src/lib" run "$work/english-t.tty" "$wem" -T tty <"$src/examples/english.txt"
cmp -s "$work/english.tty" "$work/english-t.tty" || fail "-T tty differs from the prologue"
slips english-slips "$tty" "$src/examples/english.txt" "$work/english.tty"
inorder english "$work/english.tty" "Garden Report Spring Page 1" "${e}[0;1mTHE GARDEN IN SPRING${e}[0m" \
  "${e}[0;4mwatering rota${e}[0m" "Crop |This year Last year" \
  "--------------------+------------------------" "Early potatoes | 41 38" "Page 2" "CONTENTS"
expect "english: form feeds" 2 "$(tr -cd '\f' <"$work/english.tty" | wc -c | tr -d ' ')"

# A terminal shows the same screen whether the output is written to it or paged with less -R:
# tmux captures both, attributes included.
if command -v tmux >/dev/null 2>&1 && command -v less >/dev/null 2>&1; then
  printf '%s\n' '.ll 40' '.pl 24' ".mh 'Term'Test'Page %'" \
    '.es Plain, %t(2)bold%t(0), %t(1)underlined%t(0), %t(3)both%t(0) and' \
    '.es %t(4)wide%t(0) words; %t(8)upper%t(0) line.' '.sp' \
    '.ob a' '.ob b' '.wb a 0 8' '.{' '.nf' 'Crop' 'Beans' '.}' '.wb b 0 6' '.{' '.nf' 'Yield' \
    'Heavy' '.}' '.jb a b' '.rb a' '.nf' '.es %t(64)--------+------%t(0)' >"$work/screen.doc"
  run "$work/screen.tty" "$wem" -p "$tty" "$work/screen.doc"
  # screen NAME CMD DONE: runs CMD in a detached 80x40 terminal and captures the screen once
  # DONE shows on it.
  screen() {
    local i
    tmux -S "$work/tmux" -u -f /dev/null new-session -d -s "$1" -x 80 -y 40 \
      "env LANG=C.UTF-8 LC_ALL=C.UTF-8 LESS= LESSOPEN= LESSHISTFILE=- $2; sleep 60"
    for i in $(seq 1 100); do
      tmux -S "$work/tmux" capture-pane -p -t "$1" | grep -q "$3" && break
      sleep 0.1
    done
    tmux -S "$work/tmux" capture-pane -p -e -t "$1" >"$work/$1.screen"
    tmux -S "$work/tmux" kill-session -t "$1"
  }
  # The same document with -u in a UTF-8 terminal: its rules in box-drawing characters.
  run "$work/screen-u.tty" "$wem" -u -p "$tty" "$work/screen.doc"
  # shown NAME RULE: cat and less -R show the same screen of the file NAME.tty, with its text
  # and the table's rule.
  shown() {
    screen "$1-cat" "cat '$work/$1.tty'; echo @@end@@" '@@end@@'
    screen "$1-less" "less -R '$work/$1.tty'" '(END)'
    head -n 24 "$work/$1-cat.screen" >"$work/$1-cat.top"
    head -n 24 "$work/$1-less.screen" >"$work/$1-less.top"
    cmp -s "$work/$1-cat.top" "$work/$1-less.top" || fail "$1: less -R shows otherwise: $(diff \
      "$work/$1-cat.top" "$work/$1-less.top" | head -c 2000)"
    grep -q 'upper' "$work/$1-less.top" && grep -q "Crop    $2Yield" "$work/$1-less.top" ||
      fail "$1: the captured screen lacks the text: $(head -c 2000 "$work/$1-less.top")"
  }
  shown screen '|'
  shown screen-u '│'
  tmux -S "$work/tmux" kill-server 2>/dev/null
else
  echo "tmux or less is not installed: the terminal capture is skipped"
fi

finish
