#!/usr/bin/env bash
# `make run`: builds tavrix.exe, lays out the program folder build/program and starts
# the program under Wine with the sample list (see tools/driver/run_program.py).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh win tavrix
scripts/make-program.sh build/win build/program
exec python3 tools/driver/run_program.py --program build/program "$@"
