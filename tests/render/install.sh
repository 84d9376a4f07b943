#!/usr/bin/env bash
# The installation: cmake --install puts the program, the manual page and the prologues in
# place; the manual page formats without a warning; the installed program finds @pdf.mac,
# @ps.mac and @tty.mac in its installation with neither MAC nor PATH pointing there.
# Usage: install.sh BUILD-DIR SOURCE-DIR PREFIX BINDIR DATADIR MANDIR
build=$1
src=$2
prefix=$3
bindir=$4
datadir=$5
mandir=$6
. "$src/tests/render/lib.sh"
need cmake groff qpdf pdftotext gs

rm -rf "$prefix"
run "$work/install.log" cmake --install "$build" --prefix "$prefix"
for file in "$bindir/wem" "$mandir/man1/wem.1" "$datadir/wem/ps.mac" "$datadir/wem/pdf.mac" \
  "$datadir/wem/tty.mac"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/$bindir/wem" ] || fail "the installed program is not executable"
cmp -s "$src/lib/pdf.mac" "$prefix/$datadir/wem/pdf.mac" || fail "pdf.mac installed changed"

# The manual page: no warnings from the formatter, and the sections a reader looks for.
run "$work/man.txt" env LC_ALL=C.UTF-8 groff -man -ww -Tutf8 -P-cbou "$prefix/$mandir/man1/wem.1"
inorder "manual page" "$work/man.txt" NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS ESCAPES \
  VARIABLES HOOKS PROLOGUES ENVIRONMENT EXAMPLES

# Searched prologues from the installation, from an empty environment in another directory.
cd "$work" || exit 1
run "$work/english.pdf" env -i PATH=/usr/bin:/bin "$prefix/$bindir/wem" -p @pdf.mac "$src/examples/english.txt"
run "$work/check" qpdf --check "$work/english.pdf"
run "$work/english.txt" pdftotext "$work/english.pdf" -
inorder "installed pdf.mac" "$work/english.txt" "THE GARDEN IN SPRING" "Accounts" "INDEX"
printf '%s\n' '.so @ps.mac' 'Found in the installation.' >"$work/so.doc"
run "$work/so.ps" env -i PATH=/usr/bin:/bin "$prefix/$bindir/wem" -p "$work/so.doc"
run "$work/so.txt" gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- "$work/so.ps"
inorder "installed ps.mac" "$work/so.txt" "Found in the installation."
printf '%s\n' '.so @tty.mac' '.es Found %t(2)there%t(0).' >"$work/tty.doc"
run "$work/tty.out" env -i PATH=/usr/bin:/bin "$prefix/$bindir/wem" -t "$work/tty.doc"
expect "installed tty.mac" "Found "$'\033'"[0;1mthere"$'\033'"[0m." "$(cat "$work/tty.out")"

finish
