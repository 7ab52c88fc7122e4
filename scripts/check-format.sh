#!/usr/bin/env bash
# Fails when clang-format, with the repository's .clang-format, would change a
# tracked .cpp or .h file; names each such file and how to mend it.
# Usage: scripts/check-format.sh [FILE...]   (default: every tracked .cpp and .h)
set -uo pipefail
cd "$(dirname "$0")/.."

format=""
for c in clang-format clang-format-14 clang-format-15 clang-format-16; do
  if command -v "$c" >/dev/null 2>&1; then
    format=$c
    break
  fi
done
if [[ -z $format ]]; then
  echo "format check: clang-format is not installed (scripts/install-deps.sh installs clang)"
  exit 1
fi

if [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

bad=()
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  if ! "$format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done

for f in "${bad[@]}"; do
  echo "$f: not in the repository's clang-format style (mend: $format -i $f)"
done
if [[ ${#bad[@]} -gt 0 ]]; then
  echo "format check: ${#bad[@]} of ${#files[@]} files differ from .clang-format"
  exit 1
fi
echo "format check: ${#files[@]} files in the repository's clang-format style"
