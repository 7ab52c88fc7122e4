#!/usr/bin/env python3
"""Writes the program's licence agreement (the lines of LicenseText() in
dialogs/license.cpp, the text the licence dialog shows) as a text file for the
setup program's licence page: UTF-16 with a byte-order mark, CR LF line ends.
TAVRIX_VERSION between the literals is the version of core/version.h.
Usage: licence_text.py LICENSE_CPP OUT_TXT"""
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
import tavrix_constants  # noqa: E402


def licence_lines(source: str) -> list[str]:
    body = re.search(r"lines\s*=\s*\{(.*?)\};", source, re.S)
    if not body:
        raise SystemExit("licence_text: no licence lines in the source")
    lines, current, pending = [], [], False
    # String literals (with \" and \\ escapes), the version and the commas between the lines.
    for m in re.finditer(r'"((?:[^"\\]|\\.)*)"|(,)|\b(TAVRIX_VERSION)\b', body.group(1)):
        if m.group(3):
            current.append(tavrix_constants.version())
            pending = True
        elif m.group(2):
            lines.append("".join(current))
            current, pending = [], False
        else:
            current.append(re.sub(r"\\(.)", r"\1", m.group(1)))
            pending = True
    if pending:
        lines.append("".join(current))
    return lines


def main() -> int:
    lines = licence_lines(Path(sys.argv[1]).read_text(encoding="utf-8"))
    if len(lines) < 5 or not lines[0]:
        raise SystemExit(f"licence_text: only {len(lines)} lines found")
    Path(sys.argv[2]).write_bytes(("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
