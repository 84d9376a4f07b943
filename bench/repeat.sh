#!/usr/bin/env bash
# Writes FILE repeated whole to standard output until at least BYTES bytes have gone out. Copies
# go out in blocks of 32 from one file, so a long document takes few processes and few file
# openings.
# Usage: bench/repeat.sh FILE BYTES
set -euo pipefail
file=$1
bytes=$2
size=$(stat -c %s "$file")
copies=$(((bytes + size - 1) / size))
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for ((i = 0; i < 32; i++)); do cat "$file"; done > "$tmp/block"
{
  for ((i = 0; i < copies / 32; i++)); do echo "$tmp/block"; done
  for ((i = 0; i < copies % 32; i++)); do echo "$file"; done
} | xargs -r cat
