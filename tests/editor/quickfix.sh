#!/usr/bin/env bash
# An editor reads the GNU form of the messages: Vim in batch mode loads the messages of a
# document with two faults (one in a macro body) into its quickfix list, which must hold both
# places and the call of the macro, each at its file and line.
# Usage: quickfix.sh WEM
set -u
wem=$1
if ! command -v vim >/dev/null 2>&1; then
  echo "SKIPPED: vim is not installed (.ci/run installs vim-nox)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/wemquickfix.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

printf 'Text.\n.de m\n.zz\n.ed\n.m\n.ll 0\n' >doc.txt
status=0
"$wem" --strict --diagnostics=gnu -t doc.txt >doc.out 2>errors.txt || status=$?
if [ "$status" -ne 3 ]; then
  echo "FAIL: --strict after an error gave status $status, not 3"
  exit 1
fi

# Each valid entry of the list as FILE:LINE, in the list's order.
vim -es -N -u NONE -i NONE \
  -c 'cfile errors.txt' \
  -c 'call writefile(map(filter(getqflist(), "v:val.valid"), "bufname(v:val.bufnr) . \":\" . v:val.lnum"), "places.txt")' \
  -c 'qa!' </dev/null
want=$'doc.txt:3\ndoc.txt:5\ndoc.txt:6'
got=$(cat places.txt 2>/dev/null)
if [ "$got" != "$want" ]; then
  echo "FAIL: the quickfix list holds"
  printf '%s\n' "$got"
  echo "instead of"
  printf '%s\n' "$want"
  echo "from the messages"
  cat errors.txt
  exit 1
fi
echo "quickfix: 3 places"
