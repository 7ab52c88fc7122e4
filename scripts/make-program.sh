#!/usr/bin/env bash
# Lays out the program folder as a user installs it:
#   tavrix.exe, default.tvr, updates.htm, template\ (sample documents),
#   help\ (help pages) and TAVRIX.hlp when the help has one.
# Usage: scripts/make-program.sh WIN_BUILD_DIR OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

win_build=${1:-build/win}
out=${2:-build/program}
src=resources/program

if [[ ! -f "$win_build/tavrix.exe" ]]; then
  echo "make-program: $win_build/tavrix.exe was not built" >&2
  exit 1
fi

# Texts are kept in UTF-8 with LF line ends here; the program reads CP1251
# with CR LF, as its users' files are.
to_cp1251_crlf() {
  iconv -f UTF-8 -t CP1251 "$1" | sed 's/$/\r/' >"$2"
}

rm -rf "$out"
mkdir -p "$out/template"
cp "$win_build/tavrix.exe" "$out/"
to_cp1251_crlf "$src/default.tvr.txt" "$out/default.tvr"
# The page of web resources that the program group links to.
to_cp1251_crlf "$src/updates.htm" "$out/updates.htm"

for f in "$src"/template/*; do
  name=$(basename "$f")
  case "$name" in
    *.txt | *.htm) to_cp1251_crlf "$f" "$out/template/$name" ;;
    *) cp "$f" "$out/template/$name" ;;
  esac
done

shopt -s nullglob
help_pages=(resources/help/*.htm)
if ((${#help_pages[@]})); then
  mkdir -p "$out/help"
  cp "${help_pages[@]}" "$out/help/"
fi
# The help file the program and its group name, when the help has one.
if [[ -f resources/help/TAVRIX.hlp ]]; then
  cp resources/help/TAVRIX.hlp "$out/"
fi
