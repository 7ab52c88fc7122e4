#!/usr/bin/env bash
# Measures the list reader, writer and search and tvrtool beside simple
# baselines on lists of 10k, 100k and 1M records, and prints the ratios.
#   bench/measure.sh            (BUILD=dir RUNS=n to change the defaults)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-/tmp/tavrix-measure}
WORK=$BUILD/work
RUNS=${RUNS:-7}
SIZES="10000 100000 1000000"
TEXT=doc99999  # occurs in 11 records of the 1M list

echo "building (Release) in $BUILD ..."
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTAVRIX_BENCH=ON -DTAVRIX_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target tavrix_bench tvrtool >/dev/null
TVRTOOL=$BUILD/tvrtool
mkdir -p "$WORK"
for n in $SIZES; do
  [ -s "$WORK/list$n.tvr" ] || "$BUILD/tavrix_bench" --generate "$WORK/list$n.tvr" "$n"
done

# The best wall-clock time of RUNS runs, in milliseconds (exit status ignored).
# Output goes to a file: GNU grep stops at the first match when it writes to
# /dev/null.
best_ms() {
  local best=0 t0 t1 us i
  for ((i = 0; i < RUNS; i++)); do
    t0=$(date +%s%N)
    "$@" >"$WORK/stdout" 2>&1 || true
    t1=$(date +%s%N)
    us=$(((t1 - t0) / 1000))
    if ((best == 0 || us < best)); then best=$us; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
target() {  # ratio limit
  awk -v r="$1" -v l="$2" 'BEGIN { print (r <= l ? "ok" : "OVER") " (target <= " l ")" }'
}

echo
echo "== In-process costs (Google Benchmark, one run) =="
"$BUILD/tavrix_bench" --benchmark_format=csv 2>/dev/null | grep '^"BM_' | tr -d '"' >"$WORK/bench.csv"
ms_of() { awk -F, -v name="$1" '$1 == name { print $3 }' "$WORK/bench.csv"; }
printf "%-28s %10s %10s %10s\n" "" 10k 100k 1M
for b in Load BaselineLineSplit Save BaselineCopy Search BaselineByteScan; do
  printf "%-28s" "$b (ms)"
  for n in $SIZES; do printf " %10.2f" "$(ms_of "BM_$b/$n")"; done
  echo
done
for pair in "Load BaselineLineSplit" "Save BaselineCopy" "Search BaselineByteScan"; do
  set -- $pair
  printf "%-28s" "$1 / $2"
  for n in $SIZES; do printf " %10s" "$(ratio "$(ms_of "BM_$1/$n")" "$(ms_of "BM_$2/$n")")"; done
  echo
done
for b in Load Save Search; do
  printf "%-28s %10s %10s %10s   (10 = linear)\n" "$b growth x10, x10" "" \
    "$(ratio "$(ms_of "BM_$b/100000")" "$(ms_of "BM_$b/10000")")" \
    "$(ratio "$(ms_of "BM_$b/1000000")" "$(ms_of "BM_$b/100000")")"
done
LOAD_RATIO=$(ratio "$(ms_of BM_Load/1000000)" "$(ms_of BM_BaselineLineSplit/1000000)")

echo
echo "== tvrtool against the command-line tools (best of $RUNS runs, ms) =="
printf "%-34s %10s %10s %10s\n" "" 10k 100k 1M
declare -A T
for n in $SIZES; do
  f=$WORK/list$n.tvr
  T[find$n]=$(best_ms "$TVRTOOL" find "$f" "$TEXT" --in all)
  T[grep$n]=$(best_ms env LC_ALL=C grep -c -i -F "$TEXT" "$f")
  T[convert$n]=$(best_ms "$TVRTOOL" convert "$f" "$WORK/out$n.tvr")
  T[cp$n]=$(best_ms cp "$f" "$WORK/copy$n.tvr")
  T[ddsync$n]=$(best_ms dd if="$f" of="$WORK/dd$n.tvr" bs=1M conv=fsync status=none)
done
for k in find grep convert cp ddsync; do
  case $k in
    find) label="tvrtool find --in all" ;;
    grep) label="grep -c -i -F" ;;
    convert) label="tvrtool convert (fsync)" ;;
    cp) label="cp" ;;
    ddsync) label="dd conv=fsync (copy + flush)" ;;
  esac
  printf "%-34s %10s %10s %10s\n" "$label" "${T[${k}10000]}" "${T[${k}100000]}" "${T[${k}1000000]}"
done
printf "%-34s %10s %10s %10s   (10 = linear)\n" "tvrtool find growth x10, x10" "" \
  "$(ratio "${T[find100000]}" "${T[find10000]}")" "$(ratio "${T[find1000000]}" "${T[find100000]}")"
printf "%-34s %10s %10s %10s   (10 = linear)\n" "tvrtool convert growth x10, x10" "" \
  "$(ratio "${T[convert100000]}" "${T[convert10000]}")" "$(ratio "${T[convert1000000]}" "${T[convert100000]}")"
cmp -s "$WORK/list1000000.tvr" "$WORK/out1000000.tvr" && echo "convert of the 1M list: identical bytes"

FILE_KB=$(($(stat -c %s "$WORK/list1000000.tvr") / 1024))
RSS_KB=$( { /usr/bin/time -f '%M' "$TVRTOOL" find "$WORK/list1000000.tvr" "$TEXT" --in all >"$WORK/stdout"; } 2>&1 | tail -1)
RSS_CONVERT_KB=$( { /usr/bin/time -f '%M' "$TVRTOOL" convert "$WORK/list1000000.tvr" "$WORK/out1000000.tvr" >"$WORK/stdout"; } 2>&1 | tail -1)
HELD=$(awk -F, '$1 == "BM_Load/1000000" { print $NF }' "$WORK/bench.csv")
FIND_RATIO=$(ratio "${T[find1000000]}" "${T[grep1000000]}")
CONVERT_RATIO=$(ratio "${T[convert1000000]}" "${T[cp1000000]}")
CONVERT_SYNC_RATIO=$(ratio "${T[convert1000000]}" "${T[ddsync1000000]}")
RSS_RATIO=$(ratio "$RSS_KB" "$FILE_KB")

echo
echo "== Ratios at 1,000,000 records =="
echo "load / memchr line split:            $LOAD_RATIO  $(target "$LOAD_RATIO" 4)"
echo "tvrtool find / grep -c -i -F:        $FIND_RATIO  $(target "$FIND_RATIO" 4)"
echo "tvrtool convert / cp:                $CONVERT_RATIO  $(target "$CONVERT_RATIO" 5)"
echo "tvrtool convert / dd conv=fsync:     $CONVERT_SYNC_RATIO  (both flush to disk)"
echo "peak RSS of find / file size:        $RSS_RATIO  $(target "$RSS_RATIO" 2)  ($RSS_KB KB / $FILE_KB KB)"
echo "a loaded list / file size:           $HELD  (file bytes + 24 bytes a record, from the layout)"
echo "peak RSS of convert / file size:     $(ratio "$RSS_CONVERT_KB" "$FILE_KB")  (the loaded list and the bytes written)"
