#!/usr/bin/env bash
# `make run`: builds tavrix.exe, lays out the program folder build/program and starts
# the program under Wine with the sample list (see tools/driver/run_program.py).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh win tavrix
scripts/make-program.sh build/win build/program
# Wine's recycle bin (where Remove puts a document's file) is the desktop's trash
# folder; Wine makes it only inside an existing ~/.local/share.
mkdir -p "${XDG_DATA_HOME:-$HOME/.local/share}/Trash/files" "${XDG_DATA_HOME:-$HOME/.local/share}/Trash/info"
exec python3 tools/driver/run_program.py --program build/program "$@"
