#!/usr/bin/env bash
# Measures the list reader, writer and search and tvrtool beside simple
# baselines on lists of 10k, 100k and 1M records, and prints the ratios with
# their targets and their growth from 100k to 1M; and the worst case of the
# search (one field of 10 MB and of 100 MB, a text of 1,000 letters).
# The rows of the main window (start-up of tavrix.exe with the list over the
# first LoadList of the list in a new process, Remove, Add and Change until
# painted) come from the window benchmark
# (tests/perf/window_bench.cpp) built in the Windows build WIN_BUILD and run
# under Wine by tests/perf/run-window-bench.sh at 100k and 1M records, in the
# prefix build/wineprefix when there is one (the tests' prefix, themed);
# and the rows of a user's input (keys, clicks, the wheel, the thumb, a held
# key), sent from another process, at 1k, 100k, 1M and 10M records.
#   bench/measure.sh            (BUILD=dir RUNS=n to change the defaults;
#                                WINDOW=0 leaves out the window rows)
set -euo pipefail
# Figures are written and read with a decimal point whatever the user's
# locale (a Russian one writes a comma, which printf and awk then refuse).
export LC_ALL=C.UTF-8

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
# In groups whose runs have the same counters (the CSV output takes its columns from the first run).
: >"$WORK/bench.csv"
for group in 'BM_(Load|BaselineLineSplit)/' 'BM_(Save|BaselineCopy|Search|BaselineByteScan)/' \
  'BM_(WorstCaseSearch|BaselineWorstCase)$'; do
  "$BUILD/tavrix_bench" --benchmark_format=csv --benchmark_filter="$group" 2>/dev/null | grep '^"BM_' |
    tr -d '"' >>"$WORK/bench.csv"
done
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
printf "%-28s %10s   (a 10 MB field, a text of 1,000 letters; std::boyer_moore_searcher)\n" \
  "WorstCase / Boyer-Moore" "$(ratio "$(ms_of BM_WorstCaseSearch)" "$(ms_of BM_BaselineWorstCase)")"

# ---------------------------------------------------------------------------
# tvrtool beside the command-line tools, 100k and 1M records, one run of
# this script. Times: best of RUNS runs. Peak RSS: /usr/bin/time.
WORST_SIZES="10000000 100000000"  # the worst case: one field of 10 MB, of 100 MB
WORST_TEXT=$("$BUILD/tavrix_bench" --worst-text)
LONG_SIZES="10000 100000"  # records of about 1 KB: 11 MB, 110 MB
for n in $LONG_SIZES; do
  [ -s "$WORK/long$n.tvr" ] || "$BUILD/tavrix_bench" --generate-long "$WORK/long$n.tvr" "$n"
done
for b in $WORST_SIZES; do
  [ -s "$WORK/worst$b.tvr" ] || "$BUILD/tavrix_bench" --generate-worst "$WORK/worst$b.tvr" "$b"
done
rss_kb() { /usr/bin/time -o "$WORK/rss" -f '%M' "$@" >"$WORK/stdout" 2>/dev/null || true; tail -1 "$WORK/rss"; }
size_kb() { echo $(($(stat -c %s "$1") / 1024)); }

declare -A T R
for n in 100000 1000000; do
  f=$WORK/list$n.tvr
  T[find$n]=$(best_ms "$TVRTOOL" find "$f" "$TEXT" --in all)
  T[grep$n]=$(best_ms env LC_ALL=C grep -c -i -F "$TEXT" "$f")
  T[show$n]=$(best_ms "$TVRTOOL" show "$f")
  T[iconv$n]=$(best_ms iconv -f CP1251 -t UTF-8 "$f")
  T[convert$n]=$(best_ms "$TVRTOOL" convert "$f" "$WORK/out$n.tvr")
  T[ddsync$n]=$(best_ms dd if="$f" of="$WORK/dd$n.tvr" bs=1M conv=fsync status=none)
  R[file$n]=$(size_kb "$f")
  R[convert$n]=$(rss_kb "$TVRTOOL" convert "$f" "$WORK/out$n.tvr")
  R[show$n]=$(rss_kb "$TVRTOOL" show "$f")
  R[find$n]=$(rss_kb "$TVRTOOL" find "$f" "$TEXT" --in all)
done
for n in $LONG_SIZES; do
  f=$WORK/long$n.tvr
  T[lfind$n]=$(best_ms "$TVRTOOL" find "$f" "$TEXT" --in all)
  T[lgrep$n]=$(best_ms env LC_ALL=C grep -c -i -F "$TEXT" "$f")
  T[lconvert$n]=$(best_ms "$TVRTOOL" convert "$f" "$WORK/lout$n.tvr")
  T[lddsync$n]=$(best_ms dd if="$f" of="$WORK/ldd$n.tvr" bs=1M conv=fsync status=none)
  R[lfile$n]=$(size_kb "$f")
  R[lconvert$n]=$(rss_kb "$TVRTOOL" convert "$f" "$WORK/lout$n.tvr")
  R[lshow$n]=$(rss_kb "$TVRTOOL" show "$f")
  R[lfind$n]=$(rss_kb "$TVRTOOL" find "$f" "$TEXT" --in all)
done
for b in $WORST_SIZES; do
  f=$WORK/worst$b.tvr
  T[worst$b]=$(best_ms "$TVRTOOL" find "$f" "$WORST_TEXT" --in all)
  T[worstgrep$b]=$(best_ms env LC_ALL=C grep -c -F "$WORST_TEXT" "$f")
done
cmp -s "$WORK/list1000000.tvr" "$WORK/out1000000.tvr" && CONVERT_SAME="identical bytes" || CONVERT_SAME="BYTES DIFFER"
cmp -s "$WORK/long100000.tvr" "$WORK/lout100000.tvr" && CONVERT_SAME="$CONVERT_SAME (longer texts: identical bytes)" ||
  CONVERT_SAME="$CONVERT_SAME (longer texts: BYTES DIFFER)"
"$TVRTOOL" show "$WORK/list1000000.tvr" >"$WORK/show1000000.txt"
SHOW_RECORDS=$(grep -c '^   Path:' "$WORK/show1000000.txt" || true)

# A row: label, the figure at 100k and at 1M, the tool's own figure at 100k
# and 1M (for the growth), the target.
row() {
  local label=$1 r1=$2 r2=$3 g1=$4 g2=$5 limit=$6
  printf "%-46s %8s %8s %8s   <= %-5s %s\n" "$label" "$r1" "$r2" "$(ratio "$g2" "$g1")" "$limit" \
    "$(awk -v r="$r2" -v l="$limit" 'BEGIN { print (r <= l ? "ok" : "OVER") }')"
}
echo
echo "== tvrtool beside the command-line tools (times best of $RUNS runs) =="
printf "%-46s %8s %8s %8s   %s\n" "" 100k 1M growth "target (at 1M)"
row "tvrtool find --in all / grep -c -i -F" \
  "$(ratio "${T[find100000]}" "${T[grep100000]}")" "$(ratio "${T[find1000000]}" "${T[grep1000000]}")" \
  "${T[find100000]}" "${T[find1000000]}" 1.5
row "tvrtool show / iconv -f CP1251 -t UTF-8" \
  "$(ratio "${T[show100000]}" "${T[iconv100000]}")" "$(ratio "${T[show1000000]}" "${T[iconv1000000]}")" \
  "${T[show100000]}" "${T[show1000000]}" 1.2
row "tvrtool convert / dd bs=1M conv=fsync" \
  "$(ratio "${T[convert100000]}" "${T[ddsync100000]}")" "$(ratio "${T[convert1000000]}" "${T[ddsync1000000]}")" \
  "${T[convert100000]}" "${T[convert1000000]}" 1.25
row "peak RSS of tvrtool convert / file size" \
  "$(ratio "${R[convert100000]}" "${R[file100000]}")" "$(ratio "${R[convert1000000]}" "${R[file1000000]}")" \
  "${R[convert100000]}" "${R[convert1000000]}" 1.4
row "peak RSS of tvrtool show (to a file) / file size" \
  "$(ratio "${R[show100000]}" "${R[file100000]}")" "$(ratio "${R[show1000000]}" "${R[file1000000]}")" \
  "${R[show100000]}" "${R[show1000000]}" 1.2
row "peak RSS of tvrtool find / file size" \
  "$(ratio "${R[find100000]}" "${R[file100000]}")" "$(ratio "${R[find1000000]}" "${R[file1000000]}")" \
  "${R[find100000]}" "${R[find1000000]}" 1.2
printf "%-46s %8s %8s %8s   %s\n" "longer texts (about 1 KB a record)" 10k 100k growth "target (at 100k)"
row "tvrtool find --in all / grep -c -i -F" \
  "$(ratio "${T[lfind10000]}" "${T[lgrep10000]}")" "$(ratio "${T[lfind100000]}" "${T[lgrep100000]}")" \
  "${T[lfind10000]}" "${T[lfind100000]}" 1.5
row "tvrtool convert / dd bs=1M conv=fsync" \
  "$(ratio "${T[lconvert10000]}" "${T[lddsync10000]}")" "$(ratio "${T[lconvert100000]}" "${T[lddsync100000]}")" \
  "${T[lconvert10000]}" "${T[lconvert100000]}" 1.25
row "peak RSS of tvrtool convert / file size" \
  "$(ratio "${R[lconvert10000]}" "${R[lfile10000]}")" "$(ratio "${R[lconvert100000]}" "${R[lfile100000]}")" \
  "${R[lconvert10000]}" "${R[lconvert100000]}" 1.4
row "peak RSS of tvrtool show (to a file) / file size" \
  "$(ratio "${R[lshow10000]}" "${R[lfile10000]}")" "$(ratio "${R[lshow100000]}" "${R[lfile100000]}")" \
  "${R[lshow10000]}" "${R[lshow100000]}" 1.2
row "peak RSS of tvrtool find / file size" \
  "$(ratio "${R[lfind10000]}" "${R[lfile10000]}")" "$(ratio "${R[lfind100000]}" "${R[lfile100000]}")" \
  "${R[lfind10000]}" "${R[lfind100000]}" 1.2
printf "%-46s %8s %8s %8s   %s\n" "" "10 MB" "100 MB" growth target
W1=$(ratio "${T[worst10000000]}" "${T[worstgrep10000000]}")
W2=$(ratio "${T[worst100000000]}" "${T[worstgrep100000000]}")
printf "%-46s %8s %8s %8s   %s\n" "worst case: find 1,000 letters / grep -F" "$W1" "$W2" \
  "$(ratio "${T[worst100000000]}" "${T[worst10000000]}")" "linear (growth about 10)"
printf "%-46s %8s %8s %8s   <= 1.25  (in process; not this tool's)\n" "LoadList's parse / memchr line split" \
  "$(ratio "$(ms_of BM_Load/100000)" "$(ms_of BM_BaselineLineSplit/100000)")" "$LOAD_RATIO" \
  "$(ratio "$(ms_of BM_Load/1000000)" "$(ms_of BM_Load/100000)")"
SAVE_GROWTH=$(ratio "$(ms_of BM_Save/1000000)" "$(ms_of BM_Save/100000)")
printf "%-46s %8.2f %8.2f %8s   <= 12 (growth)  %s\n" "Save through its buffer (ms, in process)" \
  "$(ms_of BM_Save/100000)" "$(ms_of BM_Save/1000000)" "$SAVE_GROWTH" \
  "$(awk -v g="$SAVE_GROWTH" 'BEGIN { print (g <= 12 ? "ok" : "OVER") }')"

# ---------------------------------------------------------------------------
# The main window under Wine.
WIN_BUILD=${WIN_BUILD:-$ROOT/build/win}
if [[ ${WINDOW:-1} != 0 ]]; then
  if [[ -f $WIN_BUILD/CMakeCache.txt ]] &&
    cmake --build "$WIN_BUILD" -j"$(nproc)" --target tavrix tavrix_window_bench >/dev/null; then
    declare -A W
    window_bench() {
      if [[ -d $ROOT/build/wineprefix ]]; then
        WINEPREFIX=$ROOT/build/wineprefix "$ROOT/tests/perf/run-window-bench.sh" "$WIN_BUILD" "$@"
      else
        env -u WINEPREFIX "$ROOT/tests/perf/run-window-bench.sh" "$WIN_BUILD" "$@"
      fi
    }
    for n in 100000 1000000; do
      out=$WORK/window$n.txt
      window_bench --records "$n" --runs 5 >"$out" 2>&1 || true
      line=$(tr -d '\r' <"$out" | grep '^MEASURE ' || true)
      for kv in $line; do
        [[ $kv == *=* ]] && W[${kv%%=*}$n]=${kv#*=}
      done
      W[theme$n]=$(tr -d '\r' <"$out" | sed -n 's/^visual styles theme: //p')
    done
    if [[ -n ${W[start_ratio1000000]:-} && -n ${W[start_ratio100000]:-} ]]; then
      row "start-up (LIST - no records) / first LoadList" "${W[start_ratio100000]}" \
        "${W[start_ratio1000000]}" "${W[start_ms100000]}" "${W[start_ms1000000]}" 1.3
      printf "%-46s %8s %8s %8s   %s\n" "  the same over a warm LoadList" "${W[warm_start_ratio100000]:-}" \
        "${W[warm_start_ratio1000000]:-}" "" "(for information)"
      row "Remove in the middle until painted (ms)" "${W[remove_ms100000]}" "${W[remove_ms1000000]}" \
        "${W[remove_ms100000]}" "${W[remove_ms1000000]}" 16
      row "Add (middle row current) until painted (ms)" "${W[add_ms100000]}" "${W[add_ms1000000]}" \
        "${W[add_ms100000]}" "${W[add_ms1000000]}" 16
      row "Change in the middle until painted (ms)" "${W[change_ms100000]}" "${W[change_ms1000000]}" \
        "${W[change_ms100000]}" "${W[change_ms1000000]}" 16
      row "Find in the window / (tvrtool find - start)" "${W[find_ratio100000]}" "${W[find_ratio1000000]}" \
        "${W[find_ratio100000]}" "${W[find_ratio1000000]}" 1.2
      echo "(window rows: Wine, visual styles theme ${W[theme1000000]}, medians of 5 runs;" \
        "tavrix.exe with a list without records starts in ${W[small_start_ms1000000]} ms;" \
        "first LoadList of the 1M list in a new process ${W[first_load_ms1000000]} ms," \
        "in the benchmark's warm process ${W[load_ms1000000]} ms;" \
        "the benchmark's whole output in $WORK/window*.txt)"
    else
      echo "window rows: the window benchmark gave no figures (see $WORK/window*.txt)"
    fi
    # A user's input from another process, at 1k to 10M records.
    out=$WORK/window-input.txt
    window_bench --input --sizes 1000,100000,1000000,10000000 --runs 5 >"$out" 2>&1 || true
    if grep -q '^input target' <(tr -d '\r' <"$out"); then
      echo
      tr -d '\r' <"$out" | sed -n '/^Real input from another process/,/^input target/p'
    else
      echo "input rows: the window benchmark gave no figures (see $out)"
    fi
  else
    echo "window rows: no Windows build in $WIN_BUILD (scripts/build.sh win), or it did not build"
  fi
fi
echo "(growth: the tool's own time or peak RSS at 1M over 100k, or at 100 MB over 10 MB; 10 = linear)"
echo
echo "times (ms), 100k / 1M:  find ${T[find100000]} / ${T[find1000000]}, grep ${T[grep100000]} / ${T[grep1000000]}," \
  "convert ${T[convert100000]} / ${T[convert1000000]}, dd ${T[ddsync100000]} / ${T[ddsync1000000]}"
echo "worst case (ms), 10 MB / 100 MB:  find ${T[worst10000000]} / ${T[worst100000000]}," \
  "grep -F ${T[worstgrep10000000]} / ${T[worstgrep100000000]}"
echo "peak RSS (KB), 100k / 1M:  convert ${R[convert100000]} / ${R[convert1000000]}," \
  "show ${R[show100000]} / ${R[show1000000]}, find ${R[find100000]} / ${R[find1000000]};" \
  "files ${R[file100000]} / ${R[file1000000]}"
echo "convert of the 1M list: $CONVERT_SAME; show of the 1M list: $SHOW_RECORDS records printed"
