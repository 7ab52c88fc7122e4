#!/usr/bin/env bash
# Configures and builds one of the project's builds:
#   native  g++ with AddressSanitizer and UndefinedBehaviorSanitizer: tests, tvrtool  (build/native)
#   win     MinGW-w64 i686: tavrix.exe, tvrtool.exe, the Windows test executables (build/win)
#   fuzz    clang with libFuzzer: the list-file reader's fuzz target              (build/fuzz)
#   bench   g++ optimised: the benchmarks                                          (build/bench)
# Usage: scripts/build.sh KIND [--log FILE] [TARGET...]
#   --log FILE    the build's output goes to FILE
#   --keep-going  build every target that can be built, even when one fails
#   TARGET...     only these targets
set -euo pipefail
cd "$(dirname "$0")/.."

kind=$1
shift
log=
keep_going=()
while [[ ${1:-} == --* ]]; do
  case $1 in
    --log) log=$2; shift 2 ;;
    --keep-going) keep_going=(-- -k); shift ;;
    *) echo "build.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)
dir=build/$kind

case "$kind" in
  native) args=(-DTAVRIX_SANITIZE=ON) targets=() ;;
  win) args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake) targets=() ;;
  fuzz)
    args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAVRIX_FUZZ=ON
          -DTAVRIX_SANITIZE=ON -DTAVRIX_TESTS=OFF)
    targets=(--target tavrix_fuzz) ;;
  bench)
    args=(-DCMAKE_BUILD_TYPE=Release -DTAVRIX_BENCH=ON -DTAVRIX_TESTS=OFF)
    targets=(--target tavrix_bench) ;;
  *) echo "build.sh: unknown build '$kind'" >&2; exit 2 ;;
esac

run() {
  if [[ -n "$log" ]]; then "$@" >>"$log" 2>&1; else "$@"; fi
}

[[ -n "$log" ]] && : >"$log"
run cmake -S . -B "$dir" "${args[@]}"
for t in "$@"; do targets+=(--target "$t"); done
run cmake --build "$dir" -j"$jobs" "${targets[@]}" "${keep_going[@]}"
