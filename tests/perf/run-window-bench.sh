#!/usr/bin/env bash
# Runs the main window benchmark (already built) under Wine.
# Usage: tests/perf/run-window-bench.sh BUILD_DIR [benchmark options...]
#   BUILD_DIR   a Windows build directory holding tavrix_window_bench.exe
#   options     passed on, e.g. --records 100000 --runs 3
# WINEPREFIX from the environment is used as it is; without it a temporary
# prefix is made and removed afterwards. Without DISPLAY a private Xvfb runs
# on display :99 (or the next free display when :99 is taken). The exit status is the benchmark's (1: a target missed).
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [--records N] [--runs N]" >&2
  exit 2
fi
build=$1
shift
exe=$build/tavrix_window_bench.exe
if [[ ! -f $exe ]]; then
  echo "$0: $exe not found (build the target tavrix_window_bench first)" >&2
  exit 2
fi

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

own_prefix=
xvfb_pid=
cleanup() {
  if [[ -n $own_prefix ]]; then
    WINEPREFIX=$own_prefix wineserver -k 2>/dev/null || true
    rm -rf "$own_prefix"
  elif [[ -n $xvfb_pid ]]; then
    # The prefix's desktop is on our display: let its server end before the display goes.
    timeout 10 wineserver -w 2>/dev/null || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
  # Display :99, or the next free one when another server holds it.
  n=99
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do
    n=$((n + 1))
    if ((n > 199)); then
      echo "$0: no free X display from :99 to :199" >&2
      exit 2
    fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    sleep 0.1
  done
  if ! kill -0 "$xvfb_pid" 2>/dev/null || [[ ! -e /tmp/.X11-unix/X$n ]]; then
    echo "$0: Xvfb could not start on :$n" >&2
    exit 2
  fi
  sleep 0.5  # the socket is there a moment before the server answers
fi

# A new prefix is made on the display the benchmark uses (its desktop lives on
# in the prefix's server), and the server is let go before the run.
if [[ -z ${WINEPREFIX:-} ]]; then
  own_prefix=$(mktemp -d /tmp/tavrix-bench-wine.XXXXXX)
  export WINEPREFIX=$own_prefix
  export WINEARCH=win32
  wineboot -i >/dev/null 2>&1 || true
  # As in the tests' prefix (tools/driver): Wine draws the window's frame itself and
  # hides or closes it without waiting for a window manager, which Xvfb lacks.
  wine reg add 'HKCU\Software\Wine\AppDefaults\tavrix_window_bench.exe\X11 Driver' \
    /v Managed /d N /f >/dev/null 2>&1 || true
  wineserver -w
fi

status=0
wine "$exe" "$@" || status=$?
exit "$status"
