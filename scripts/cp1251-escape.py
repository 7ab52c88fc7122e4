#!/usr/bin/env python3
"""Copies a UTF-8 C++ source with every non-ASCII character written as the octal
escape of its CP1251 byte ("Я" -> \337), so that a compiler without
-fexec-charset=CP1251 (clang) gives narrow literals the same bytes as g++ does.
Characters outside CP1251 are kept as they are. Usage: cp1251-escape.py IN OUT"""
import sys
from pathlib import Path


def escape(text: str) -> str:
    out = []
    for ch in text:
        if ord(ch) < 128:
            out.append(ch)
            continue
        try:
            out.append("\\%03o" % ch.encode("cp1251")[0])
        except UnicodeEncodeError:
            out.append(ch)
    return "".join(out)


def main() -> int:
    src, dst = Path(sys.argv[1]), Path(sys.argv[2])
    dst.parent.mkdir(parents=True, exist_ok=True)
    text = escape(src.read_text(encoding="utf-8"))
    if not dst.exists() or dst.read_text(encoding="utf-8") != text:
        dst.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
