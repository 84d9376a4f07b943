#!/usr/bin/env bash
# Benchmarks wem side by side with fmt and nroff, in one run, on documents made here:
#   1. plain English, about 10 MB (a licence text repeated)
#   2. Japanese in Shift-JIS, about 10 MB, and the same text in UTF-8 read with -u
#   1 again in UTF-8 with accented letters and curly quotes, read with -u
#   3. macro-heavy: a paragraph macro called n and 2n times (n = 100,000)
#   4. buffer-heavy: .wb, .jb and .rb in a loop of n and 2n rounds (n = 20,000)
#   5. one paragraph that never breaks, of 1, 10 and 100 MB
#   6. corpus 1 to PDF (-T pdf) beside its plain output with pages, and groff -Tpdf when
#      installed; 100 MB to PDF for the peak memory
# and a plain document of 1 GB streamed through a pipe and a line of 100 MB of carriage returns
# read with -u, for the peak memory, and a small document for the start-up time.
# Two programs are measured: the build of the README (cmake -DCMAKE_BUILD_TYPE=Release), which is
# what users build, and the release build with profile feedback (tools/release.sh).
# Prints throughput in MB/s (10^6 bytes per second), each target with its figure and "met" or
# "MISSED", the growth in instructions (valgrind) and the peak memory, and at the end all the
# targets again. Times are the best of several runs, the programs compared taking turns; CPU
# time (user + system) decides the ratios, since it is far less disturbed than the elapsed time
# when the machine is busy; both are shown.
#
# Usage: tools/bench.sh [--micro]
#   --micro also runs the Google Benchmark microbenchmarks of bench/*.cpp.
# Environment: WEM_BENCH_REPS (runs per measure, default 5),
# WEM_BENCH_BIG (bytes of the streamed document, default 1000000000; 0 skips it),
# WEM_BENCH_BUILD (build directory of the release build, default build-bench),
# WEM_BENCH_PLAIN (build directory of the README build, default build-bench-plain),
# WEM_BENCH_WEM (a wem program to measure instead of the README build, such as an older build
# to compare with).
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
plain=${WEM_BENCH_PLAIN:-build-bench-plain}

# --- tools -------------------------------------------------------------------------------------
# Nothing is installed here: what is missing is named, with the Debian package that has it.
missing=()
need() { command -v "$1" >/dev/null || missing+=("$1 ($2)"); }
need cmake cmake
need g++ g++
need make make
need valgrind valgrind
need fmt coreutils
need iconv libc-bin
[ -x /usr/bin/time ] || missing+=("/usr/bin/time (time)")
if [ "$micro" = 1 ] && command -v dpkg >/dev/null && ! dpkg -s libbenchmark-dev >/dev/null 2>&1; then
  missing+=("Google Benchmark (libbenchmark-dev)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "tools/bench.sh: missing: ${missing[*]}" >&2
  exit 1
fi
havenroff=1
command -v nroff >/dev/null || havenroff=0

# The README build and the release build with profile feedback from the bundled examples.
cmake -S . -B "$plain" -DCMAKE_BUILD_TYPE=Release -DWEM_TESTS=OFF >/dev/null
cmake --build "$plain" -j"$(nproc)" --target wem >/dev/null
bench=()
[ "$micro" = 1 ] && bench=(-DWEM_BENCH=ON)
tools/release.sh "$build" "${bench[@]}" >/dev/null
case $build in /*) ;; *) build="$root/$build" ;; esac
case $plain in /*) ;; *) plain="$root/$plain" ;; esac
wem=${WEM_BENCH_WEM:-$plain/wem}
pgo=$build/wem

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

# target TEXT FIGURE CONDITION: prints a target with its figure and verdict, and keeps it for
# the summary at the end.
targets=()
target() {
  local line
  line=$(printf "%-62s %16s  %s" "$1" "$2" "$(verdict "$3")")
  echo "  $line"
  targets+=("$line")
}

header() {
  printf "  %-22s %8s %8s %10s %10s %10s\n" "program" "wall s" "cpu s" "MB/s cpu" "MB/s wall" \
    "peak KB"
}
row() {  # row LABEL NAME BYTES PEAK
  printf "  %-22s %8s %8s %10s %10s %10s\n" "$1" "${wall[$2]}" "${cpu[$2]}" \
    "$(mbs "$3" "${cpu[$2]}")" "$(mbs "$3" "${wall[$2]}")" "$4"
}

if [ -n "${WEM_BENCH_WEM:-}" ]; then
  measured=$WEM_BENCH_WEM
else
  measured="$(git rev-parse --short HEAD 2>/dev/null || echo "no git")$(git diff --quiet 2>/dev/null || echo "+changes")"
fi
echo "wem benchmark of $measured, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), best of $reps runs"
echo "README build: $wem"
echo "release build (profile feedback): $pgo"
echo

# --- corpus 1: plain English -------------------------------------------------------------------
bench/gen-plain.sh 10485760 >"$work/plain.txt"
b1=$(stat -c %s "$work/plain.txt")
wem1() { "$wem" "$work/plain.txt"; }
pgo1() { "$pgo" "$work/plain.txt"; }
fmt1() { fmt -w 72 "$work/plain.txt"; }
nroff1() { nroff -Tascii "$work/plain.txt"; }
racers=(wem1 pgo1 fmt1)
[ "$havenroff" = 1 ] && racers+=(nroff1)
race "$reps" "${racers[@]}"
p1=$(peak "$wem" "$work/plain.txt")
echo "corpus 1: plain English, $b1 bytes"
header
row "wem, README build" wem1 "$b1" "$p1"
row "wem, release build" pgo1 "$b1" "$(peak "$pgo" "$work/plain.txt")"
row "fmt -w 72" fmt1 "$b1" "$(peak fmt -w 72 "$work/plain.txt")"
[ "$havenroff" = 1 ] && row "nroff -Tascii" nroff1 "$b1" "$(peak nroff -Tascii "$work/plain.txt")"
w1=${cpu[wem1]} g1=${cpu[pgo1]} f1=${cpu[fmt1]}
target "corpus 1, README build: wem / fmt CPU at most 0.50" "$(calc "$w1 / $f1")" "$w1 <= $f1 * 0.50"
target "corpus 1, release build: wem / fmt CPU at most 0.35" "$(calc "$g1 / $f1")" "$g1 <= $f1 * 0.35"
if [ "$havenroff" = 1 ]; then
  n1=${cpu[nroff1]}
  target "corpus 1, release build: wem / nroff CPU under 0.0333" "$(calc "$g1 / $n1" 4)" "$g1 < $n1 / 30"
else
  echo "  nroff not found (package groff-base): its comparison is left out"
fi
echo

# --- corpus 1 to PDF -----------------------------------------------------------------------------
# The program's own PDF beside the plain output with pages, of the same document.
pdf1() { "$wem" -T pdf "$work/plain.txt"; }
pdfgroff1() { groff -Tpdf "$work/plain.txt"; }
havegroffpdf=0
groff -Tpdf </dev/null >/dev/null 2>&1 && havegroffpdf=1
racers=(wem1 pdf1)
[ "$havegroffpdf" = 1 ] && racers+=(pdfgroff1)
race "$reps" "${racers[@]}"
echo "corpus 1 to PDF (README build), $b1 bytes"
header
row "wem, plain with pages" wem1 "$b1" "$p1"
row "wem -T pdf" pdf1 "$b1" "$(peak "$wem" -T pdf "$work/plain.txt")"
if [ "$havegroffpdf" = 1 ]; then
  row "groff -Tpdf" pdfgroff1 "$b1" "$(peak groff -Tpdf "$work/plain.txt")"
else
  echo "  groff -Tpdf not found (package groff): its comparison is left out"
fi
target "corpus 1, README build: -T pdf / plain CPU at most 2" "$(calc "${cpu[pdf1]} / $w1")" \
  "${cpu[pdf1]} <= $w1 * 2"
echo

# --- corpus 2: Japanese --------------------------------------------------------------------------
bench/gen-japanese.sh 10485760 >"$work/japanese.txt"
b2=$(stat -c %s "$work/japanese.txt")
wem2() { "$wem" "$work/japanese.txt"; }
pgo2() { "$pgo" "$work/japanese.txt"; }
race "$reps" wem1 wem2 pgo1 pgo2
p2=$(peak "$wem" "$work/japanese.txt")
echo "corpus 2: Japanese (Shift-JIS), $b2 bytes, measured in turn with corpus 1"
header
row "README build, corpus 2" wem2 "$b2" "$p2"
row "README build, corpus 1" wem1 "$b1" "$p1"
row "release, corpus 2" pgo2 "$b2" "$(peak "$pgo" "$work/japanese.txt")"
row "release, corpus 1" pgo1 "$b1" "-"
for b in wem pgo; do
  t1=$(mbs "$b1" "${cpu[${b}1]}")
  t2=$(mbs "$b2" "${cpu[${b}2]}")
  label="README build"
  [ "$b" = pgo ] && label="release build"
  target "corpus 2, $label: MB/s at least 0.70 of corpus 1's" "$(calc "$t2 / $t1")" "$t2 >= $t1 * 0.70"
done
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
target "corpus 2 in UTF-8 with -u: speed at least 0.70 of Shift-JIS's" "$(calc "$c2 / $c2u")" \
  "$c2u * 0.70 <= $c2"
echo

# --- corpus 1 in European dress: -u -------------------------------------------------------------
# Corpus 1 with accented letters and curly quotes, in UTF-8 (bench/gen-european.sh): characters
# CP932 lacks and quotes of ambiguous width in Western text, every one measured narrow. Its speed
# is the time corpus 1 takes over the time this takes.
bench/gen-european.sh 10485760 >"$work/european.txt"
be=$(stat -c %s "$work/european.txt")
wemeu() { "$wem" -u "$work/european.txt"; }
race "$reps" wem1 wemeu
echo "corpus 1 in European dress with -u, $be bytes, measured in turn with corpus 1"
header
row "wem -u, European" wemeu "$be" "$(peak "$wem" -u "$work/european.txt")"
row "wem, corpus 1" wem1 "$b1" "$p1"
c1=${cpu[wem1]} ceu=${cpu[wemeu]}
target "corpus 1 European with -u: speed at least 0.70 of corpus 1's" "$(calc "$c1 / $ceu")" \
  "$ceu * 0.70 <= $c1"
echo

# --- corpora 3 and 4: growth -------------------------------------------------------------------
# Times on a shared machine move by several percent from run to run, so a linear program shows
# ratios a little above or below 2. The instructions executed, counted by valgrind at a tenth of
# the sizes, are exact: they decide whether the growth is linear. The documents themselves grow
# a little faster than n (their numbers, counters and Roman page numbers take more digits as
# they grow), so the instructions are held against the growth of the document: the larger of
# the growths of its input and of its output, at least 2.
growthn() { "$pgo" "$work/n.txt"; }
growth2n() { "$pgo" "$work/2n.txt"; }
instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
  awk '/Collected/ { print $NF }'; }
growth() {  # growth TITLE NAME GENERATOR N
  local title=$1 name=$2 gen=$3 n=$4
  "$gen" "$n" >"$work/n.txt"
  "$gen" $((2 * n)) >"$work/2n.txt"
  race "$reps" growthn growth2n
  echo "$title (release build)"
  printf "  %-22s %8s %8s %10s\n" "size" "wall s" "cpu s" "peak KB"
  printf "  %-22s %8s %8s %10s\n" "n = $n" "${wall[growthn]}" "${cpu[growthn]}" \
    "$(peak "$pgo" "$work/n.txt")"
  printf "  %-22s %8s %8s %10s\n" "2n = $((2 * n))" "${wall[growth2n]}" "${cpu[growth2n]}" \
    "$(peak "$pgo" "$work/2n.txt")"
  local c1=${cpu[growthn]} c2=${cpu[growth2n]}
  echo "  time(2n) / time(n) = $(calc "$c2 / $c1" 3)"
  "$gen" $((n / 10)) >"$work/n.txt"
  "$gen" $((n / 5)) >"$work/2n.txt"
  local i1 i2 in1 in2 out1 out2 grew
  i1=$(instructions "$pgo" "$work/n.txt")
  i2=$(instructions "$pgo" "$work/2n.txt")
  in1=$(stat -c %s "$work/n.txt")
  in2=$(stat -c %s "$work/2n.txt")
  out1=$("$pgo" "$work/n.txt" | wc -c)
  out2=$("$pgo" "$work/2n.txt" | wc -c)
  grew=$(awk -v i="$in1" -v j="$in2" -v o="$out1" -v p="$out2" \
    'BEGIN { g = j / i; if (p / o > g) g = p / o; if (g < 2) g = 2; printf "%.4f", g }')
  echo "  instructions: $i1 for n / 10, $i2 for 2n / 10"
  echo "  document growth from n / 10 to 2n / 10: input $(calc "$in2 / $in1" 4)," \
    "output $(calc "$out2 / $out1" 4)"
  target "$name: instructions(2n) / instructions(n) at most $grew" "$(calc "$i2 / $i1" 4)" \
    "$i2 <= $grew * $i1"
  echo
}
growth "corpus 3: macro-heavy (paragraph macro calls)" "corpus 3" bench/gen-macros.sh 100000
growth "corpus 4: buffer-heavy (.wb, .jb, .rb rounds)" "corpus 4" bench/gen-buffers.sh 20000

# --- one paragraph that never breaks -----------------------------------------------------------
echo "one paragraph of 1, 10 and 100 MB, no empty or indented line (README build)"
printf "  %-22s %8s %8s %10s %10s\n" "size" "wall s" "cpu s" "MB/s cpu" "peak KB"
declare -A parapeak parabytes
for mb in 1 10 100; do
  bench/gen-paragraph.sh $((mb * 1000000)) >"$work/para$mb.txt"
  parabytes[$mb]=$(stat -c %s "$work/para$mb.txt")
  parapeak[$mb]=$(peak "$wem" "$work/para$mb.txt")
done
para1() { "$wem" "$work/para1.txt"; }
para10() { "$wem" "$work/para10.txt"; }
para100() { "$wem" "$work/para100.txt"; }
race "$reps" para1 para10 para100
for mb in 1 10 100; do
  printf "  %-22s %8s %8s %10s %10s\n" "$mb MB (${parabytes[$mb]} bytes)" "${wall[para$mb]}" \
    "${cpu[para$mb]}" "$(mbs "${parabytes[$mb]}" "${cpu[para$mb]}")" "${parapeak[$mb]}"
done
target "paragraph: time(100 MB) / time(10 MB) at most 12" \
  "$(calc "${cpu[para100]} / ${cpu[para10]}")" "${cpu[para100]} <= 12 * ${cpu[para10]}"
for mb in 1 10 100; do
  target "paragraph of $mb MB: peak memory under 8192 KB" "${parapeak[$mb]} KB" \
    "${parapeak[$mb]} < 8192"
done
echo

# --- memory ------------------------------------------------------------------------------------
echo "peak memory (README build)"
target "corpus 1: peak memory under 8192 KB" "$p1 KB" "$p1 < 8192"
target "corpus 2: peak memory under 8192 KB" "$p2 KB" "$p2 < 8192"
# A line of 100 MB of carriage returns, read with -u: every reader keeps to its chunk.
head -c 100000000 /dev/zero | tr '\0' '\r' >"$work/returns.txt"
echo >>"$work/returns.txt"
crpeak=$( (/usr/bin/time -f %M "$wem" -u "$work/returns.txt" >/dev/null) 2>&1 | tail -n 1)
target "100 MB of carriage returns with -u: peak memory under 8192 KB" "$crpeak KB" \
  "$crpeak < 8192"
if [ "$big" -gt 0 ]; then
  bigpeak=$( (bench/gen-plain.sh "$big" | /usr/bin/time -f %M "$wem" >/dev/null) 2>&1 | tail -n 1)
  target "$big bytes through a pipe: the peak of 10 MB, under 8192 KB" "$bigpeak KB" \
    "$bigpeak < 8192 && $bigpeak <= $p1 * 1.1 + 256"
fi
pdfpeak=$( (bench/gen-plain.sh 104857600 | /usr/bin/time -f %M "$wem" -T pdf >/dev/null) 2>&1 |
  tail -n 1)
target "100 MB to PDF through a pipe: peak under 16384 KB, fonts included" "$pdfpeak KB" \
  "$pdfpeak < 16384"
echo

# --- start-up ----------------------------------------------------------------------------------
# A small document, formatted 100 times in a row by each program in turn; the CPU time of one
# run, best of the rounds.
head -n 20 /usr/share/common-licenses/GPL-3 >"$work/small.txt"
startwem() { for ((k = 0; k < 100; k++)); do "$wem" "$work/small.txt"; done; }
startcat() { for ((k = 0; k < 100; k++)); do cat "$work/small.txt"; done; }
race "$reps" startwem startcat
ms1=$(calc "${cpu[startwem]} * 10" 3)
ms2=$(calc "${cpu[startcat]} * 10" 3)
echo "start-up: a 20-line document, CPU time of one run: wem $ms1 ms, cat $ms2 ms (README build)"
target "start-up: wem's CPU time at most 2 ms over cat's" "$(calc "$ms1 - $ms2" 3) ms" \
  "$ms1 <= $ms2 + 2"
echo

echo "targets"
for line in "${targets[@]}"; do echo "  $line"; done

if [ "$micro" = 1 ]; then
  echo
  echo "microbenchmarks"
  "$build/wem_bench" --benchmark_min_time=0.2
fi
