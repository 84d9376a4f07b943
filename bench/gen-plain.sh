#!/usr/bin/env bash
# Writes a plain English document of at least BYTES bytes (default 10 MB) to standard output:
# a licence text shipped with the system, repeated whole, each copy followed by an empty line,
# so the paragraphs, indented lines and sentence ends are those of the original. The output can
# be piped straight into the formatter, so a document of any length needs no disk space.
set -euo pipefail
bytes=${1:-10485760}
text=${WEM_BENCH_LICENCE:-/usr/share/common-licenses/GPL-3}
[ -r "$text" ] || { echo "gen-plain: cannot read $text" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{ cat "$text"; echo; } > "$tmp/copy"
"$(dirname "$0")/repeat.sh" "$tmp/copy" "$bytes"
