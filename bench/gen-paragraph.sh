#!/usr/bin/env bash
# Writes one paragraph of at least BYTES bytes (default 10 MB) to standard output: the licence
# text of gen-plain.sh without its empty lines and with the blanks that open its lines taken
# off, repeated whole, so that no line breaks the paragraph (an empty or indented line would).
# Text that never breaks is what a log file or a generated document gives a formatter.
set -euo pipefail
bytes=${1:-10485760}
text=${WEM_BENCH_LICENCE:-/usr/share/common-licenses/GPL-3}
[ -r "$text" ] || { echo "gen-paragraph: cannot read $text" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A line beginning with a full stop would be a command: none of the licence does, but such a
# line is left out all the same.
sed -e 's/^[[:space:]]*//' -e '/^$/d' -e '/^\./d' "$text" > "$tmp/copy"
"$(dirname "$0")/repeat.sh" "$tmp/copy" "$bytes"
