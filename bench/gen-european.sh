#!/usr/bin/env bash
# Writes corpus 1 in European dress to standard output, in UTF-8, at least BYTES bytes (default
# 10 MB): the plain English document of gen-plain.sh with accented letters put into common
# letter groups (free -> frée, version -> versión, issue -> issü, book -> böok, Caesar -> Cæsar),
# typewriter apostrophes made curly (’) and double quotes made curly pairs (“ ”). Read it with -u.
set -euo pipefail
bytes=${1:-10485760}
"$(dirname "$0")/gen-plain.sh" "$bytes" |
  sed -e 's/ee/ée/g' -e 's/ion/ión/g' -e 's/ue/ü/g' -e 's/oo/öo/g' -e 's/ae/æ/g' \
    -e "s/'/’/g" -e 's/"\([^"]*\)"/“\1”/g'
