#!/usr/bin/env bash
# The files wem ships, found wherever it runs from: the program of the build tree finds the
# prologues in its source tree, from there and from another directory; cmake --install puts the
# program, the manual page and the prologues in place, and the installed program finds
# @pdf.mac, @ps.mac and @tty.mac in its installation, and still does after the whole prefix is
# moved, with neither MAC nor PATH pointing there; the manual page formats without a warning.
# Usage: install.sh BUILD-DIR SOURCE-DIR PREFIX BINDIR DATADIR MANDIR
build=$1
src=$2
prefix=$3
bindir=$4
datadir=$5
mandir=$6
. "$src/tests/render/lib.sh"
need cmake groff qpdf pdftotext gs

# shipped WHAT WEM DIR: run from the current directory with an empty environment, the program
# names DIR in --help and finds each prologue by its searched name, as -p and by .so.
shipped() {
  local what=$1 wem=$2 dir=$3
  run "$work/help.txt" env -i PATH=/usr/bin:/bin "$wem" --help
  grep -qxF "The files wem ships (@tty.mac, @ps.mac, @pdf.mac, @doc.mac): $dir" "$work/help.txt" ||
    fail "$what: --help does not name $dir: $(tail -n 1 "$work/help.txt")"
  run "$work/english.pdf" env -i PATH=/usr/bin:/bin "$wem" -p @pdf.mac "$src/examples/english.txt"
  run "$work/check" qpdf --check "$work/english.pdf"
  run "$work/english.txt" pdftotext "$work/english.pdf" -
  inorder "$what: pdf.mac" "$work/english.txt" "THE GARDEN IN SPRING" "Accounts" "INDEX"
  printf '%s\n' '.so @ps.mac' "Found by $what." >"$work/so.doc"
  run "$work/so.ps" env -i PATH=/usr/bin:/bin "$wem" -p "$work/so.doc"
  run "$work/so.txt" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- "$work/so.ps"
  inorder "$what: ps.mac" "$work/so.txt" "Found by $what."
  printf '%s\n' '.es Found %t(2)there%t(0).' >"$work/tty.doc"
  run "$work/tty.out" env -i PATH=/usr/bin:/bin "$wem" -t -p @tty.mac "$work/tty.doc"
  expect "$what: tty.mac" "Found "$'\033'"[0;1mthere"$'\033'"[0m." "$(cat "$work/tty.out")"
  printf '%s\n' '.H1 Found' >"$work/doc.doc"
  run "$work/doc.out" env -i PATH=/usr/bin:/bin "$wem" -t -m doc "$work/doc.doc"
  expect "$what: doc.mac" $'\n1  Found' "$(cat "$work/doc.out")"
}

# The build tree's program, from the source tree and from another directory.
cd "$src" || exit 1
shipped "the build, in the source tree" "$build/wem" "$src/lib"
cd "$work" || exit 1
shipped "the build, elsewhere" "$build/wem" "$src/lib"

rm -rf "$prefix" "$prefix.moved"
run "$work/install.log" cmake --install "$build" --prefix "$prefix"
for file in "$bindir/wem" "$mandir/man1/wem.1" "$datadir/wem/ps.mac" "$datadir/wem/pdf.mac" "$datadir/wem/doc.mac" \
  "$datadir/wem/tty.mac"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/$bindir/wem" ] || fail "the installed program is not executable"
cmp -s "$src/lib/pdf.mac" "$prefix/$datadir/wem/pdf.mac" || fail "pdf.mac installed changed"

# The manual page: no warnings from the formatter, and the sections a reader looks for.
run "$work/man.txt" env LC_ALL=C.UTF-8 groff -man -ww -Tutf8 -P-cbou "$prefix/$mandir/man1/wem.1"
inorder "manual page" "$work/man.txt" NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS ESCAPES \
  VARIABLES HOOKS PROLOGUES ENVIRONMENT FILES EXAMPLES

# The installation, then the same prefix moved as a whole: each finds its own prologues.
shipped "the installation" "$prefix/$bindir/wem" "$(realpath "$prefix/$datadir/wem")"
mv "$prefix" "$prefix.moved"
shipped "the moved installation" "$prefix.moved/$bindir/wem" \
  "$(realpath "$prefix.moved/$datadir/wem")"

# A name found nowhere: the messages of the end, then the places tried, in order.
status=0
env -i PATH=/usr/bin:/bin MAC=macros "$prefix.moved/$bindir/wem" -p @nosuch.mac \
  >"$work/none.out" 2>"$work/none.err" || status=$?
expect "a name found nowhere: status" 1 "$status"
expect "a name found nowhere: last message" \
  "wem: nosuch.mac was looked for in: ., macros, /usr/bin, /bin, $(realpath "$prefix.moved/$datadir/wem")" \
  "$(tail -n 1 "$work/none.err")"
rm -rf "$prefix.moved"

finish
