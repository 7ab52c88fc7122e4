#!/usr/bin/env bash
# Installs what building, running and testing Tavrix needs on Debian 12 (a private
# CUPS with a PDF printer serves the end-to-end print scenario; fp-utils's chmcmd
# compiles the help, NSIS's makensis builds the setup program; python3-xlib lets the
# end-to-end scenarios drop files onto a window as a file manager does). Says nothing when
# everything is already there.
set -euo pipefail

packages=(
  make cmake g++ git python3
  mingw-w64
  clang libclang-rt-14-dev clang-format-14
  googletest libbenchmark-dev
  wine wine32:i386 wine64
  xvfb xdotool x11-utils imagemagick python3-xlib
  fonts-dejavu-core fonts-liberation fonts-wine
  cups cups-bsd printer-driver-cups-pdf poppler-utils ghostscript
  locales
  fp-utils nsis
)

installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

# Wine runs the end-to-end scenarios under a Russian locale, so that the
# program's ANSI code page is 1251 as on its users' machines.
need_locale=0
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  need_locale=1
fi

if [[ ${#missing[@]} -eq 0 && $need_i386 -eq 0 && $need_locale -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi

if [[ ${#missing[@]} -eq 0 && $need_i386 -eq 0 ]]; then
  echo "install-deps: generating the ru_RU.UTF-8 locale"
  "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $need_i386 -eq 1 ]]; then
  echo "install-deps: adding the i386 architecture"
  "${sudo[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq "${missing[@]}" </dev/null
if [[ $need_locale -eq 1 ]]; then
  echo "install-deps: generating the ru_RU.UTF-8 locale"
  "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
