#!/usr/bin/env bash
# Runs every kind of test that exists and closes with one line "N passed, N failed":
#   native    unit and behaviour tests, built with AddressSanitizer and UBSan
#   Windows   the same tests and the platform tests, built with MinGW, under Wine
#   e2e       the real tavrix.exe under Wine on Xvfb, driven by tools/driver (tests/e2e/)
#   fuzz      a short libFuzzer run of the list-file reader
#   checks    the clang-format style of the sources, the layers of their includes, and
#             the help pages against the program (scripts/check-help.py)
# gtest cases count one each; an executable that crashes or fails to build counts as
# a failure; each e2e scenario and the fuzz run count one. A scenario that cannot check
# here what it is for counts as skipped; one that passed only on its second run counts as
# passed and is named as flaky on the last line. Exits non-zero on any failure.
# Steps that do not depend on each other overlap: the three builds run at once, the Wine
# prefix is made while they run, the native tests run while the Windows build goes on,
# and the fuzz run goes on beside the tests under Wine (it takes one processor).
# The end-to-end scenarios run E2E_JOBS at a time (default 3), each lane on a display and
# a Wine prefix of its own (tools/driver/run_e2e.py --jobs).
# Environment: FUZZ_SECONDS (default 45), E2E_JOBS (default 3).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
logs=$root/build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

started=$(date +%s)
passed=0
failed=0
skipped=0
flaky=()
summary=()

say() { printf '%s\n' "$*"; }
record() { summary+=("$1"); say "== $1"; }
fail_step() {  # NAME LOG
  failed=$((failed + 1))
  record "$1: FAILED (log: ${2#"$root"/})"
  if [[ -f "$2" ]]; then
    say "---- last lines of ${2#"$root"/}"
    tail -n 40 "$2" | tr -d '\r'
    say "----"
  fi
}

declare -A build_pid=()
start_build() {  # KIND: the build goes on in the background
  local log=$logs/build-$1.log
  say "== building $1"
  # No executable of an earlier build may stand in for one that fails to link now.
  rm -f build/"$1"/{tavrix_unit,tavrix_behaviour,tavrix_fuzz,tvrtool} \
    build/"$1"/{tavrix,tvrtool,tavrix_unit,tavrix_behaviour,tavrix_platform_tests}.exe
  (
    scripts/build.sh "$1" --log "$log" --keep-going
    echo $? >"$logs/build-$1.rc"
  ) </dev/null &
  build_pid[$1]=$!
}

build() {  # KIND: waits for the build started by start_build; 0 when it built
  local log=$logs/build-$1.log
  wait "${build_pid[$1]}"
  if [[ "$(cat "$logs/build-$1.rc" 2>/dev/null)" == 0 ]]; then
    return 0
  fi
  failed=$((failed + 1))
  record "build $1: FAILED (log: ${log#"$root"/})"
  say "---- errors in ${log#"$root"/}"
  grep -a -E ': (fatal )?error|undefined reference|CMake Error|Error [0-9]+$' "$log" | grep -v '^gmake' | head -n 30
  say "----"
  return 1
}

# Counts a gtest executable's cases from its output.  LABEL LOG EXIT_CODE
count_gtest() {
  local label=$1 log=$2 rc=$3 ok bad skip
  ok=$(tr -d '\r' <"$log" | grep -a -c '^\[       OK \] ')
  bad=$(tr -d '\r' <"$log" | grep -a '^\[  FAILED  \] ' | awk '{print $4}' | grep -a '\.' | sort -u | wc -l)
  skip=$(tr -d '\r' <"$log" | grep -a '^\[  SKIPPED \] ' | awk '{print $4}' | grep -a '\.' | sort -u | wc -l)
  local extra=""
  if [[ $rc -ne 0 && $bad -eq 0 ]]; then
    bad=1  # crashed, a sanitizer report, or ended before its tests finished
    extra=" (exit code $rc: crashed or stopped)"
  fi
  passed=$((passed + ok))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  if [[ $bad -gt 0 ]]; then
    record "$label: $ok passed, $bad failed$extra (log: ${log#"$root"/})"
    tr -d '\r' <"$log" | grep -a -E '^\[  FAILED  \] .*\.|Failure$|ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' | head -n 40
    if [[ -n $extra ]]; then
      say "---- last lines of ${log#"$root"/}"
      tail -n 30 "$log" | tr -d '\r'
      say "----"
    fi
  else
    local skipped_note=""
    [[ $skip -gt 0 ]] && skipped_note=", $skip skipped"
    record "$label: $ok passed, 0 failed$skipped_note"
  fi
}

# ------------------------------------------------------------------ the builds
start_build native
start_build win
[[ -n "$(ls fuzz/*.cpp 2>/dev/null)" ]] && start_build fuzz

# ------------------------------------------------------------- source checks
# Each counts as one test: the tree in the repository's clang-format style,
# every include keeping to the layers, the version and settings keys as the
# headers hold them, and the help.
source_check() {  # NAME LOG COMMAND...
  local name=$1 log=$2
  shift 2
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    record "$(tail -n 1 "$log")"
  else
    fail_step "$name" "$log"
  fi
}
say "== checking the sources"
source_check "format check" "$logs/check-format.log" scripts/check-format.sh
source_check "layer check" "$logs/check-layers.log" python3 scripts/check-layers.py
source_check "constants check" "$logs/check-constants.log" python3 scripts/check-constants.py
source_check "help check" "$logs/check-help.log" python3 scripts/check-help.py

# ------------------------------------------------- Wine: one display, one server
# Made while the builds run; the tests under Wine come after the Windows build.
xvfb_pid=""
prefix_pid=""
wine_ready=0
export WINEPREFIX=$root/build/wineprefix WINEARCH=win32 WINEDEBUG=-all
# winemenubuilder would copy program groups into the desktop menus of the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LANG=C.UTF-8 LC_ALL=C.UTF-8
# Wine's recycle bin is the desktop's trash folder, which every desktop session
# has. Wine makes it only inside an existing data folder (~/.local/share), and
# without it a recycled file is deleted; a fresh machine may have no such folder.
mkdir -p "${XDG_DATA_HOME:-$HOME/.local/share}/Trash/files" "${XDG_DATA_HOME:-$HOME/.local/share}/Trash/info"
cleanup() {
  [[ -n $prefix_pid ]] && wait "$prefix_pid" 2>/dev/null
  if [[ $wine_ready -eq 1 ]]; then
    timeout 60 wineserver -k >/dev/null 2>&1
    timeout 60 wineserver -w >/dev/null 2>&1
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

start_display() {
  local n
  for n in $(seq 170 269); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$logs/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
      # Another Xvfb started at the same moment may have got the number: the
      # display is ours only when its lock names our server.
      if [[ -e /tmp/.X11-unix/X$n ]] && [[ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" == "$xvfb_pid" ]] &&
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}

e2e_jobs=${E2E_JOBS:-3}
display_ok=0
say "== starting Xvfb and the Wine prefixes"
if start_display; then
  display_ok=1
  (
    # The prefixes of the other e2e lanes, whose scenarios run on displays of their
    # own, are made at the same time and their servers ended (a lane starts its own).
    lanes=()
    for ((lane = 2; lane <= e2e_jobs; lane++)); do
      (
        export WINEPREFIX=$WINEPREFIX-lane$lane
        python3 tools/driver/tavrix_driver.py prepare --prefix "$WINEPREFIX" --display "$DISPLAY" || exit 1
        timeout 60 wineserver -k
        timeout 60 wineserver -w
        exit 0
      ) &
      lanes+=($!)
    done
    python3 tools/driver/tavrix_driver.py prepare --prefix "$WINEPREFIX" --display "$DISPLAY" || exit 1
    for pid in "${lanes[@]}"; do
      wait "$pid" || exit 1
    done
  ) >"$logs/wineprefix.log" 2>&1 </dev/null &
  prefix_pid=$!
fi

# ------------------------------------------------------------------ native tests
build native
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
found=0
for t in tavrix_unit tavrix_behaviour; do
  [[ -x build/native/$t ]] || continue
  found=1
  log=$logs/native-$t.log
  say "== running $t (native)"
  (cd build/native && timeout 600 "./$t") >"$log" 2>&1
  count_gtest "$t (native)" "$log" $?
done
[[ $found -eq 1 ]] || record "native: no test executable was built"

# ------------------------------------------------------------ Windows build
win_built=0
build win && win_built=1
if [[ -f build/win/tavrix.exe ]]; then
  if ! scripts/make-program.sh build/win build/program >"$logs/program.log" 2>&1; then
    fail_step "program folder" "$logs/program.log"
  elif [[ -x build/native/tvrtool ]]; then
    # The sample list and documents, read with the program's own reader.
    if python3 scripts/check-program.py build/program build/native/tvrtool >>"$logs/program.log" 2>&1; then
      passed=$((passed + 1))
      record "$(tail -n 1 "$logs/program.log")"
    else
      fail_step "program folder check" "$logs/program.log"
    fi
  fi
else
  rm -rf build/program
  [[ $win_built -eq 1 ]] && record "tavrix.exe: not built (app/main.cpp missing?)"
fi
# The setup program from the program folder, for the setup scenario; no earlier
# build may stand in for it, and a missing makensis fails here.
setup_exe=build/tavrix-$(python3 scripts/tavrix_constants.py version)-setup.exe
rm -f "$setup_exe"
if [[ -f build/program/tavrix.exe ]]; then
  if installer/make-installer.sh build/program "$setup_exe" >"$logs/installer.log" 2>&1; then
    record "setup program: $setup_exe"
  else
    fail_step "setup program" "$logs/installer.log"
  fi
fi

win_tests=()
for t in tavrix_unit tavrix_behaviour tavrix_platform_tests; do
  [[ -f build/win/$t.exe ]] && win_tests+=("$t")
done
want_wine=0
[[ ${#win_tests[@]} -gt 0 || -n "$(ls tests/e2e/*.py 2>/dev/null)" ]] && want_wine=1

prefix_rc=1
if [[ -n $prefix_pid ]]; then
  wait "$prefix_pid"
  prefix_rc=$?
  prefix_pid=""
fi
if [[ $want_wine -eq 1 ]]; then
  if [[ $display_ok -eq 0 ]]; then
    fail_step "Xvfb" "$logs/xvfb.log"
  elif [[ $prefix_rc -ne 0 ]]; then
    fail_step "Wine prefix" "$logs/wineprefix.log"
  else
    wine_ready=1
  fi
elif [[ $prefix_rc -eq 0 ]]; then
  wine_ready=1  # made: its server is ended at the end
fi

# ------------------------------------------------------------------------- fuzz
# Started here, it runs beside the tests under Wine; its result is counted at the end.
fuzz_pid=""
fuzz_secs=${FUZZ_SECONDS:-45}
if [[ -n ${build_pid[fuzz]:-} ]] && build fuzz; then
  if [[ -x build/fuzz/tavrix_fuzz ]]; then
    corpus=build/fuzz/corpus
    mkdir -p "$corpus"
    seeds=()
    [[ -d fuzz/corpus ]] && seeds+=(fuzz/corpus)
    [[ -f build/program/default.tvr ]] && cp build/program/default.tvr "$corpus/sample.tvr"
    say "== fuzzing the list-file reader for $fuzz_secs s (beside the tests under Wine)"
    (
      ASAN_OPTIONS=detect_leaks=1 timeout $((fuzz_secs + 120)) build/fuzz/tavrix_fuzz \
        -max_total_time="$fuzz_secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/ "$corpus" "${seeds[@]}" >"$logs/fuzz.log" 2>&1 </dev/null
      echo $? >"$logs/fuzz.rc"
    ) &
    fuzz_pid=$!
  else
    fail_step "fuzz: no tavrix_fuzz built" "$logs/build-fuzz.log"
  fi
fi

# ------------------------------------------------------- Windows tests under Wine
if [[ $wine_ready -eq 1 ]]; then
  for t in "${win_tests[@]}"; do
    log=$logs/wine-$t.log
    say "== running $t.exe (Wine)"
    (cd build/win && timeout 300 wine "./$t.exe") >"$log" 2>&1 </dev/null
    count_gtest "$t.exe (Wine)" "$log" $?
  done
fi

# ------------------------------------------------------------------ end to end
if [[ -n "$(ls tests/e2e/*.py 2>/dev/null)" ]]; then
  if [[ $wine_ready -eq 1 ]]; then
    say "== running the end-to-end scenarios"
    results=$logs/e2e.json
    python3 tools/driver/run_e2e.py --program build/program --prefix "$WINEPREFIX" --jobs "$e2e_jobs" \
      --out build/e2e --display "$DISPLAY" --keep-server --results "$results" 2>&1 | tee "$logs/e2e.log"
    if [[ -f $results ]]; then
      read -r e2e_passed e2e_failed e2e_skipped e2e_flaky < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
print(r["passed"], r["failed"], r["skipped"], ",".join(r["flaky"]) or "-")' "$results")
      passed=$((passed + e2e_passed))
      failed=$((failed + e2e_failed))
      skipped=$((skipped + e2e_skipped))
      e2e_line="e2e: $e2e_passed passed, $e2e_failed failed"
      [[ $e2e_skipped -gt 0 ]] && e2e_line+=", $e2e_skipped skipped"
      if [[ $e2e_flaky != - ]]; then
        IFS=, read -r -a e2e_flaky_names <<<"$e2e_flaky"
        flaky+=("${e2e_flaky_names[@]}")
        e2e_line+=", ${#e2e_flaky_names[@]} flaky (${e2e_flaky//,/, })"
      fi
      record "$e2e_line (screenshots: build/e2e/screenshots)"
    else
      fail_step "e2e runner" "$logs/e2e.log"
    fi
  else
    fail_step "e2e (no display or Wine prefix)" "$logs/wineprefix.log"
  fi
fi

# ------------------------------------------------------------------ fuzz result
if [[ -n $fuzz_pid ]]; then
  wait "$fuzz_pid"
  rc=$(cat "$logs/fuzz.rc" 2>/dev/null || echo 1)
  log=$logs/fuzz.log
  if [[ $rc -eq 0 ]]; then
    passed=$((passed + 1))
    record "fuzz: passed ($(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in $fuzz_secs s)"
  else
    fail_step "fuzz (exit code $rc; crash inputs in build/fuzz/)" "$log"
  fi
fi

# ---------------------------------------------------------------------- summary
cleanup
wine_ready=0
xvfb_pid=""
took=$(($(date +%s) - started))
say ""
say "== summary ($((took / 60)) min $((took % 60)) s)"
for line in "${summary[@]}"; do say "   $line"; done
if [[ $((passed + failed)) -eq 0 ]]; then
  failed=1
  say "   no test ran"
fi
totals="$passed passed, $failed failed"
[[ $skipped -gt 0 ]] && totals+=", $skipped skipped"
if [[ ${#flaky[@]} -gt 0 ]]; then
  names=$(printf ', %s' "${flaky[@]}")
  totals+=", ${#flaky[@]} flaky (${names:2})"
fi
say "$totals"
[[ $failed -eq 0 ]]
