#!/usr/bin/env python3
"""Checks the laid-out program folder: the sample list reads as a current-format list
(through tvrtool, the program's own reader), every record names a document that is
in template\\ except the one kept missing on purpose, and the texts are CP1251 with
CR LF line ends, and tavrix.exe is linked large-address-aware (4 GB of address space
on 64-bit Windows). Usage: check-program.py PROGRAM_DIR TVRTOOL"""
import json
import struct
import subprocess
import sys
from pathlib import Path

MISSING_ON_PURPOSE = {"arhiv.txt"}  # shows the program's "file not found" message


def large_address_aware(exe: Path) -> bool:
    """IMAGE_FILE_LARGE_ADDRESS_AWARE in the COFF header's Characteristics."""
    data = exe.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return False
    return bool(struct.unpack_from("<H", data, pe + 22)[0] & 0x0020)


def main() -> int:
    program, tvrtool = Path(sys.argv[1]), sys.argv[2]
    problems = []
    out = subprocess.run([tvrtool, "show", "--json", str(program / "default.tvr")],
                         capture_output=True, text=True)
    if out.returncode != 0:
        print(f"tvrtool cannot read default.tvr: {out.stderr.strip()}")
        return 1
    info = json.loads(out.stdout)
    if info["format"] != "current" or info["newer"] or info["defdir"] != "template\\":
        problems.append(f"default.tvr header: {info['format']}, newer={info['newer']}, defdir={info['defdir']!r}")
    records = info["records"]
    if len(records) < 8:
        problems.append(f"default.tvr has {len(records)} records")
    for name, path, _ in records:
        if not name or not path or "\\" in path:
            problems.append(f"record {name!r}: location {path!r} is not a bare file name")
        elif path not in MISSING_ON_PURPOSE and not (program / "template" / path).is_file():
            problems.append(f"record {name!r}: template\\{path} is missing")
        elif path in MISSING_ON_PURPOSE and (program / "template" / path).exists():
            problems.append(f"template\\{path} should be missing")
    for f in [program / "default.tvr", program / "updates.htm", *program.glob("template/*")]:
        data = f.read_bytes()
        if f.suffix.lower() in (".tvr", ".txt", ".htm"):
            try:
                data.decode("cp1251")
            except UnicodeDecodeError:
                problems.append(f"{f.name} is not CP1251")
            if data.count(b"\n") != data.count(b"\r\n"):
                problems.append(f"{f.name} has line ends other than CR LF")
    laa = large_address_aware(program / "tavrix.exe")
    if not laa:
        problems.append("tavrix.exe is not linked large-address-aware")
    for p in problems:
        print(p)
    print(f"program folder: {len(records)} records, "
          f"{len(list(program.glob('template/*')))} sample documents, "
          f"tavrix.exe {'large-address-aware' if laa else 'NOT large-address-aware'}, "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
