#!/usr/bin/env bash
# Fails when clang-format 14, with the repository's .clang-format, would change a
# tracked .cpp or .h file; names each such file and how to mend it.
# Usage: scripts/check-format.sh [FILE...]   (default: every tracked .cpp and .h)
set -uo pipefail
cd "$(dirname "$0")/.."

# One version of clang-format, Debian 12's: another major version formats some
# constructs otherwise, and the check would pass or fail by what a machine has.
format=clang-format-14
if ! command -v "$format" >/dev/null 2>&1; then
  echo "format check: $format is not installed (scripts/install-deps.sh installs it)"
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
