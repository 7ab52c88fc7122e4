#!/usr/bin/env bash
# Builds the setup program from the laid-out program folder with NSIS's makensis
# (tavrix.nsi beside this script).
# Usage: installer/make-installer.sh PROGRAM_DIR OUT_EXE
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

program=$(realpath "${1:-build/program}")
version=$(python3 scripts/tavrix_constants.py version)
out=$(realpath -m "${2:-build/tavrix-$version-setup.exe}")
gen=$root/build/installer

if ! command -v makensis >/dev/null; then
  echo "make-installer: makensis is missing (package nsis; scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if [[ ! -f $program/tavrix.exe ]]; then
  echo "make-installer: $program/tavrix.exe is missing (make program)" >&2
  exit 1
fi

rm -rf "$gen"
mkdir -p "$gen" "$(dirname "$out")"
python3 installer/licence_text.py dialogs/license.cpp "$gen/licence.txt"

# The files to install and, for the uninstaller, the same files to delete. The
# sample list and the sample documents are files a user may edit in place: they
# are not written over when they are there already, and the uninstaller deletes
# them only as setup wrote them (InstallEditable, DeleteUnedited in tavrix.nsi).
# The program's own files are always written and deleted.
editable() { [[ $1 == default.tvr || $1 == template/* ]]; }
files=$(cd "$program" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
{
  current="-"
  while IFS= read -r rel; do
    dir=$(dirname "$rel")
    [[ $dir == . ]] && dir=""
    if [[ $dir != "$current" ]]; then
      echo "SetOutPath \"\$INSTDIR${dir:+\\${dir//\//\\}}\""
      current=$dir
    fi
    if editable "$rel"; then
      echo "!insertmacro InstallEditable \"$program/$rel\" \"${rel//\//\\}\""
    else
      echo "File \"$program/$rel\""
    fi
  done <<<"$files"
  echo "SetOutPath \"\$INSTDIR\""
} >"$gen/files-install.nsh"
while IFS= read -r rel; do
  win=${rel//\//\\}
  if editable "$rel"; then
    echo "!insertmacro DeleteUnedited \"$win\""
  else
    echo "Delete \"\$INSTDIR\\$win\""
  fi
done <<<"$files" >"$gen/files-uninstall.nsh"

makensis -V2 -INPUTCHARSET UTF8 \
  "-DPROGRAM_DIR=$program" "-DGEN_DIR=$gen" "-DLICENCE=$gen/licence.txt" \
  "-DICON=$root/resources/tavrix.ico" "-DOUT_FILE=$out" "-DVERSION=$version" \
  "-DSETTINGS_KEY=$(python3 scripts/tavrix_constants.py key settings)" \
  "-DPROGRAM_KEY=$(python3 scripts/tavrix_constants.py key program)" installer/tavrix.nsi
echo "make-installer: $out"
