#!/usr/bin/env bash
# Builds the fastest wem: an optimised build with profile feedback, in build-release or the
# given directory. A first build records which paths the program takes while it formats the
# bundled examples (English, Japanese, plain text and PostScript; in Shift-JIS, and in UTF-8 with
# -u); a second build lays out and inlines the code by that record. The program formats exactly
# as any other build.
# Usage: tools/release.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
shift || true

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DWEM_TESTS=OFF -DWEM_PROFILE=generate "$@" \
  >/dev/null
cmake --build "$dir" -j"$(nproc)" --target wem >/dev/null
rm -rf "$dir/profile"
sjis=$(mktemp)
trap 'rm -f "$sjis"' EXIT
for doc in examples/*.txt; do
  iconv -f UTF-8 -t CP932 "$doc" >"$sjis"
  "$dir/wem" "$sjis" >/dev/null
  MAC=lib "$dir/wem" -p @ps.mac "$sjis" >/dev/null
  "$dir/wem" -u "$doc" >/dev/null
done
cmake -S . -B "$dir" -DWEM_PROFILE=use >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
echo "$dir/wem"
