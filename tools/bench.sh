#!/usr/bin/env bash
# Benchmarks wem side by side with fmt and nroff, in one run, on documents made here:
#   1. plain English, about 10 MB (a licence text repeated)
#   2. Japanese in Shift-JIS, about 10 MB
#   3. macro-heavy: a paragraph macro called n and 2n times (n = 100,000)
#   4. buffer-heavy: .wb, .jb and .rb in a loop of n and 2n rounds (n = 20,000)
# and a plain document of 1 GB streamed through a pipe, for the peak memory.
# Prints throughput in MB/s (10^6 bytes per second), the ratios to the targets and the peak
# memory. Times are the best of several runs; CPU time (user + system) decides the ratios,
# since it is far less disturbed than the elapsed time when the machine is busy; both are shown.
#
# Usage: tools/bench.sh [--micro]
#   --micro also runs the Google Benchmark microbenchmarks of bench/*.cpp.
# Environment: WEM_BENCH_REPS (runs per measure, default 3), WEM_BENCH_NROFF_REPS (default 1),
# WEM_BENCH_BIG (bytes of the streamed document, default 1000000000; 0 skips it),
# WEM_BENCH_BUILD (build directory, default build-bench).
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
reps=${WEM_BENCH_REPS:-3}
nroffreps=${WEM_BENCH_NROFF_REPS:-1}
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
command -v fmt >/dev/null || need+=(coreutils)
command -v iconv >/dev/null || need+=(libc-bin)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWEM_BENCH=ON -DWEM_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
case $build in /*) ;; *) build="$root/$build" ;; esac
wem="$build/wem"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- measuring ---------------------------------------------------------------------------------
# measure REPS CMD...: runs the command with its output thrown away and sets wall and cpu (in
# seconds, the best of REPS runs) and peak (the largest resident size of its processes, in KB,
# from one more run under /usr/bin/time).
measure() {
  local n=$1
  shift
  wall="" cpu=""
  local TIMEFORMAT='%3R %3U %3S'
  for ((i = 0; i < n; i++)); do
    local t
    t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    read -r w u s <<<"$t"
    local c
    c=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')
    if [ -z "$wall" ] || awk -v a="$w" -v b="$wall" 'BEGIN { exit !(a < b) }'; then wall=$w; fi
    if [ -z "$cpu" ] || awk -v a="$c" -v b="$cpu" 'BEGIN { exit !(a < b) }'; then cpu=$c; fi
  done
  peak=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
}

calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
mbs() { awk -v b="$1" -v t="$2" 'BEGIN { if (t > 0) printf "%.1f", b / 1e6 / t; else print "-" }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo "met" || echo "MISSED"; }

row() {  # row NAME BYTES
  printf "  %-16s %8s %8s %10s %10s %10s\n" "$1" "$wall" "$cpu" "$(mbs "$2" "$cpu")" \
    "$(mbs "$2" "$wall")" "$peak"
}
header() {
  printf "  %-16s %8s %8s %10s %10s %10s\n" "program" "wall s" "cpu s" "MB/s cpu" "MB/s wall" \
    "peak KB"
}

echo "wem benchmark, $(git rev-parse --short HEAD 2>/dev/null || echo "no git")$(git diff --quiet 2>/dev/null || echo "+changes"), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), best of $reps runs"
echo

# --- corpus 1: plain English -------------------------------------------------------------------
bench/gen-plain.sh 10485760 >"$work/plain.txt"
b1=$(stat -c %s "$work/plain.txt")
echo "corpus 1: plain English, $b1 bytes"
header
measure "$reps" "$wem" "$work/plain.txt"
w1=$cpu
p1=$peak
row "wem" "$b1"
measure "$reps" fmt -w 72 "$work/plain.txt"
f1=$cpu
row "fmt -w 72" "$b1"
measure "$nroffreps" nroff -Tascii "$work/plain.txt"
n1=$cpu
row "nroff -Tascii" "$b1"
echo "  wem / fmt   = $(calc "$w1 / $f1") (target <= 0.67: $(verdict "$w1 <= $f1 * 2 / 3"))"
echo "  wem / nroff = $(calc "$w1 / $n1" 4) (target < 0.0333: $(verdict "$w1 < $n1 / 30"))"
echo

# --- corpus 2: Japanese --------------------------------------------------------------------------
bench/gen-japanese.sh 10485760 >"$work/japanese.txt"
b2=$(stat -c %s "$work/japanese.txt")
echo "corpus 2: Japanese (Shift-JIS), $b2 bytes"
header
measure "$reps" "$wem" "$work/japanese.txt"
w2=$cpu
p2=$peak
row "wem" "$b2"
t1=$(mbs "$b1" "$w1")
t2=$(mbs "$b2" "$w2")
echo "  throughput = $t2 MB/s, $(calc "$t2 / $t1") of corpus 1 (target >= 0.50: $(verdict "$t2 >= $t1 / 2"))"
echo

# --- corpora 3 and 4: growth -------------------------------------------------------------------
growth() {  # growth TITLE GENERATOR N
  local title=$1 gen=$2 n=$3
  "$gen" "$n" >"$work/n.txt"
  "$gen" $((2 * n)) >"$work/2n.txt"
  echo "$title"
  printf "  %-16s %8s %8s %10s\n" "size" "wall s" "cpu s" "peak KB"
  measure "$reps" "$wem" "$work/n.txt"
  local c1=$cpu
  printf "  %-16s %8s %8s %10s\n" "n = $n" "$wall" "$cpu" "$peak"
  measure "$reps" "$wem" "$work/2n.txt"
  local c2=$cpu
  printf "  %-16s %8s %8s %10s\n" "2n = $((2 * n))" "$wall" "$cpu" "$peak"
  echo "  time(2n) / time(n) = $(calc "$c2 / $c1") (target <= 2: $(verdict "$c2 <= 2 * $c1"))"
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
