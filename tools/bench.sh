#!/usr/bin/env bash
# Benchmarks wem side by side with fmt and nroff, in one run, on documents made here:
#   1. plain English, about 10 MB (a licence text repeated)
#   2. Japanese in Shift-JIS, about 10 MB, and the same text in UTF-8 read with -u
#   3. macro-heavy: a paragraph macro called n and 2n times (n = 100,000)
#   4. buffer-heavy: .wb, .jb and .rb in a loop of n and 2n rounds (n = 20,000)
# and a plain document of 1 GB streamed through a pipe, for the peak memory.
# Prints throughput in MB/s (10^6 bytes per second), the ratios to the targets, the growth in
# instructions (valgrind) and the peak memory. Times are the best of several runs, the programs
# compared taking turns; CPU time (user + system) decides the ratios, since it is far less
# disturbed than the elapsed time when the machine is busy; both are shown.
#
# Usage: tools/bench.sh [--micro]
#   --micro also runs the Google Benchmark microbenchmarks of bench/*.cpp.
# Environment: WEM_BENCH_REPS (runs per measure, default 5),
# WEM_BENCH_BIG (bytes of the streamed document, default 1000000000; 0 skips it),
# WEM_BENCH_BUILD (build directory, default build-bench), WEM_BENCH_WEM (a wem program to measure
# instead of the one built here, such as an older build to compare with).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

micro=0
for arg in "$@"; do
  case $arg in
    --micro) micro=1 ;;
    *) echo "usage: tools/bench.sh [--micro]" >&2; exit 2 ;;
  esac
done
reps=${WEM_BENCH_REPS:-5}
big=${WEM_BENCH_BIG:-1000000000}
build=${WEM_BENCH_BUILD:-build-bench}

# --- tools -------------------------------------------------------------------------------------
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
dpkg -s libbenchmark-dev >/dev/null 2>&1 || need+=(libbenchmark-dev)
command -v nroff >/dev/null || need+=(groff-base)
[ -x /usr/bin/time ] || need+=(time)
command -v valgrind >/dev/null || need+=(valgrind)
command -v fmt >/dev/null || need+=(coreutils)
command -v iconv >/dev/null || need+=(libc-bin)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

# The release build: optimised with profile feedback from the bundled examples.
tools/release.sh "$build" -DWEM_BENCH=ON >/dev/null
case $build in /*) ;; *) build="$root/$build" ;; esac
wem=${WEM_BENCH_WEM:-$build/wem}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- measuring ---------------------------------------------------------------------------------
# race REPS NAME...: runs the shell functions NAME in turn, REPS rounds, their output thrown
# away, and keeps for each the best elapsed and CPU (user + system) time in seconds, in
# wall[NAME] and cpu[NAME]. Taking turns gives every program the same share of a busy machine.
declare -A wall cpu
race() {
  local n=$1 name t w u s c
  shift
  local TIMEFORMAT='%3R %3U %3S'
  for name in "$@"; do unset "wall[$name]" "cpu[$name]"; done
  for ((i = 0; i < n; i++)); do
    for name in "$@"; do
      t=$({ time "$name" >/dev/null 2>&1; } 2>&1)
      read -r w u s <<<"$t"
      c=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')
      if [ -z "${wall[$name]:-}" ] || awk -v a="$w" -v b="${wall[$name]}" 'BEGIN { exit !(a < b) }'; then
        wall[$name]=$w
      fi
      if [ -z "${cpu[$name]:-}" ] || awk -v a="$c" -v b="${cpu[$name]}" 'BEGIN { exit !(a < b) }'; then
        cpu[$name]=$c
      fi
    done
  done
}

# peak CMD...: the largest resident size of the command's processes, in KB.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
mbs() { awk -v b="$1" -v t="$2" 'BEGIN { if (t > 0) printf "%.1f", b / 1e6 / t; else print "-" }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo "met" || echo "MISSED"; }

header() {
  printf "  %-16s %8s %8s %10s %10s %10s\n" "program" "wall s" "cpu s" "MB/s cpu" "MB/s wall" \
    "peak KB"
}
row() {  # row LABEL NAME BYTES PEAK
  printf "  %-16s %8s %8s %10s %10s %10s\n" "$1" "${wall[$2]}" "${cpu[$2]}" \
    "$(mbs "$3" "${cpu[$2]}")" "$(mbs "$3" "${wall[$2]}")" "$4"
}

if [ -n "${WEM_BENCH_WEM:-}" ]; then
  measured=$WEM_BENCH_WEM
else
  measured="$(git rev-parse --short HEAD 2>/dev/null || echo "no git")$(git diff --quiet 2>/dev/null || echo "+changes")"
fi
echo "wem benchmark of $measured, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), best of $reps runs"
echo

# --- corpus 1: plain English -------------------------------------------------------------------
bench/gen-plain.sh 10485760 >"$work/plain.txt"
b1=$(stat -c %s "$work/plain.txt")
wem1() { "$wem" "$work/plain.txt"; }
fmt1() { fmt -w 72 "$work/plain.txt"; }
nroff1() { nroff -Tascii "$work/plain.txt"; }
race "$reps" wem1 fmt1 nroff1
p1=$(peak "$wem" "$work/plain.txt")
echo "corpus 1: plain English, $b1 bytes"
header
row "wem" wem1 "$b1" "$p1"
row "fmt -w 72" fmt1 "$b1" "$(peak fmt -w 72 "$work/plain.txt")"
row "nroff -Tascii" nroff1 "$b1" "$(peak nroff -Tascii "$work/plain.txt")"
w1=${cpu[wem1]} f1=${cpu[fmt1]} n1=${cpu[nroff1]}
echo "  wem / fmt   = $(calc "$w1 / $f1") (target <= 0.67: $(verdict "$w1 <= $f1 * 2 / 3"))"
echo "  wem / nroff = $(calc "$w1 / $n1" 4) (target < 0.0333: $(verdict "$w1 < $n1 / 30"))"
echo

# --- corpus 2: Japanese --------------------------------------------------------------------------
bench/gen-japanese.sh 10485760 >"$work/japanese.txt"
b2=$(stat -c %s "$work/japanese.txt")
wem2() { "$wem" "$work/japanese.txt"; }
race "$reps" wem1 wem2
p2=$(peak "$wem" "$work/japanese.txt")
echo "corpus 2: Japanese (Shift-JIS), $b2 bytes, measured in turn with corpus 1"
header
row "wem, corpus 2" wem2 "$b2" "$p2"
row "wem, corpus 1" wem1 "$b1" "$p1"
t1=$(mbs "$b1" "${cpu[wem1]}")
t2=$(mbs "$b2" "${cpu[wem2]}")
echo "  throughput = $t2 MB/s, $(calc "$t2 / $t1") of corpus 1 (target >= 0.50: $(verdict "$t2 >= $t1 / 2"))"
echo

# --- corpus 2 in UTF-8: -u ---------------------------------------------------------------------
# The same text in UTF-8, read and written in UTF-8: its speed is the time corpus 2 takes over
# the time this takes.
iconv -f CP932 -t UTF-8 "$work/japanese.txt" >"$work/japanese-utf8.txt"
b2u=$(stat -c %s "$work/japanese-utf8.txt")
wem2u() { "$wem" -u "$work/japanese-utf8.txt"; }
race "$reps" wem2 wem2u
echo "corpus 2 in UTF-8 with -u, $b2u bytes, measured in turn with corpus 2"
header
row "wem -u, UTF-8" wem2u "$b2u" "$(peak "$wem" -u "$work/japanese-utf8.txt")"
row "wem, Shift-JIS" wem2 "$b2" "$p2"
c2=${cpu[wem2]} c2u=${cpu[wem2u]}
echo "  speed = $(calc "$c2 / $c2u") of corpus 2 in Shift-JIS (target >= 0.50: $(verdict "$c2u <= 2 * $c2"))"
echo

# --- corpora 3 and 4: growth -------------------------------------------------------------------
# Times on a shared machine move by several percent from run to run, so a linear program shows
# ratios a little above or below 2. The instructions executed, counted by valgrind at a tenth of
# the sizes, are exact: they decide whether the growth is linear.
growthn() { "$wem" "$work/n.txt"; }
growth2n() { "$wem" "$work/2n.txt"; }
instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$wem" "$1" 2>&1 >/dev/null |
  awk '/Collected/ { print $NF }'; }
growth() {  # growth TITLE GENERATOR N
  local title=$1 gen=$2 n=$3
  "$gen" "$n" >"$work/n.txt"
  "$gen" $((2 * n)) >"$work/2n.txt"
  race "$reps" growthn growth2n
  echo "$title"
  printf "  %-16s %8s %8s %10s\n" "size" "wall s" "cpu s" "peak KB"
  printf "  %-16s %8s %8s %10s\n" "n = $n" "${wall[growthn]}" "${cpu[growthn]}" \
    "$(peak "$wem" "$work/n.txt")"
  printf "  %-16s %8s %8s %10s\n" "2n = $((2 * n))" "${wall[growth2n]}" "${cpu[growth2n]}" \
    "$(peak "$wem" "$work/2n.txt")"
  local c1=${cpu[growthn]} c2=${cpu[growth2n]}
  echo "  time(2n) / time(n) = $(calc "$c2 / $c1" 3)"
  "$gen" $((n / 10)) >"$work/n.txt"
  "$gen" $((n / 5)) >"$work/2n.txt"
  local i1 i2
  i1=$(instructions "$work/n.txt")
  i2=$(instructions "$work/2n.txt")
  echo "  instructions: $i1 for n / 10, $i2 for 2n / 10"
  echo "  instructions(2n) / instructions(n) = $(calc "$i2 / $i1" 3) (target <= 2: $(verdict "$i2 <= 2 * $i1"))"
  echo
}
growth "corpus 3: macro-heavy (paragraph macro calls)" bench/gen-macros.sh 100000
growth "corpus 4: buffer-heavy (.wb, .jb, .rb rounds)" bench/gen-buffers.sh 20000

# --- memory ------------------------------------------------------------------------------------
echo "peak memory (target < 8192 KB, and the same for 1 GB as for 10 MB)"
echo "  corpus 1: $p1 KB ($(verdict "$p1 < 8192"))"
echo "  corpus 2: $p2 KB ($(verdict "$p2 < 8192"))"
if [ "$big" -gt 0 ]; then
  bigpeak=$( (bench/gen-plain.sh "$big" | /usr/bin/time -f %M "$wem" >/dev/null) 2>&1 | tail -n 1)
  echo "  plain document of $big bytes through a pipe: $bigpeak KB ($(verdict "$bigpeak < 8192 && $bigpeak <= $p1 * 1.1 + 256"))"
fi

if [ "$micro" = 1 ]; then
  echo
  echo "microbenchmarks"
  "$build/wem_bench" --benchmark_min_time=0.2
fi
