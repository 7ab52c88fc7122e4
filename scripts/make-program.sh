#!/usr/bin/env bash
# Lays out the program folder as a user installs it:
#   tavrix.exe, default.tvr, updates.htm, template\ (sample documents),
#   TAVRIX.chm (the compiled help, made with chmcmd from resources/help/) and
#   help\ (the same pages, shown in the browser where the help viewer is missing).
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
  cp "${help_pages[@]}" resources/help/tavrix.css "$out/help/"
fi
# The compiled help TAVRIX.chm. chmcmd 3.2 writes each context number's topic with
# the absolute path of the project folder in front ("/home/.../ctx1.htm"), which no
# viewer finds; compiled with the project at the root of a private file-system view
# (chroot, or unshare when not root) the topics come out as "/ctx1.htm".
make_chm() {
  local stage chmcmd lib
  chmcmd=$(readlink -f "$(command -v chmcmd)") || {
    echo "make-program: chmcmd is missing (package fp-utils)" >&2
    return 1
  }
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' RETURN
  cp "$chmcmd" "$stage/chmcmd"
  # The libraries it loads, and libpthread, which it opens at run time.
  for lib in $(ldd "$chmcmd" | grep -o '/[^ ]*') \
      "$("$(command -v ldconfig || echo /sbin/ldconfig)" -p | awk '/libpthread\.so\.0 .*x86-64/ {print $NF; exit}')"; do
    [[ -f $lib ]] || continue
    mkdir -p "$stage$(dirname "$lib")"
    cp -L "$lib" "$stage$lib"
  done
  cp resources/help/*.htm resources/help/tavrix.css "$stage/"
  local f
  for f in tavrix.hhp tavrix.hhc tavrix.hhk; do
    to_cp1251_crlf "resources/help/$f" "$stage/$f"
  done
  local run=(chroot "$stage")
  [[ $(id -u) -eq 0 ]] || run=(unshare -r --root="$stage")
  if ! (cd "$stage" && "${run[@]}" /chmcmd /tavrix.hhp) >"$stage/chmcmd.log" 2>&1 \
      || [[ ! -s $stage/TAVRIX.chm ]]; then
    echo "make-program: chmcmd could not compile the help:" >&2
    cat "$stage/chmcmd.log" >&2
    return 1
  fi
  cp "$stage/TAVRIX.chm" "$out/TAVRIX.chm"
}
make_chm
