#!/usr/bin/env bash
# Formats every C++ file of the project with clang-format and the root .clang-format.
# With --check it changes nothing and fails, naming the files, when any file is not formatted.
# Usage: tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
