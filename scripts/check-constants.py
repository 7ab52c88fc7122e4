#!/usr/bin/env python3
"""Checks that every file of the tree names the program's version and settings
keys as the C++ headers hold them (core/version.h, settings/registry_keys.h).

The program's code takes them from those headers: a string literal of the
program's sources (core/, platform/, forms/, settings/, app/, dialogs/) that
spells the version or one of the keys is an error. The resource script, the
setup script and the test driver are given them from the headers too. The texts
that still spell them out (help pages, the manifest, the sample list's notice,
the README, scenarios and test fixtures) must agree with the headers:
  - a version after the program's name ("Orvane Tavrix 2.7", "tavrix-2.7-setup.exe",
    "Tavrix, версия 2.7"), after "Version " or "номер версии (", the manifest's
    assembly version, a setup's DisplayVersion and, in the scripts and pages, a
    quoted number on a line about the version;
  - every key from the company's key (SOFTWARE\\Orvane) on.

Usage: check-constants.py   Prints one line per file and place that differs and
exits 1 when there is any.
"""

import re
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import tavrix_constants  # noqa: E402

ROOT = tavrix_constants.ROOT
HEADERS = {"core/version.h", "settings/registry_keys.h"}
PROGRAM_FOLDERS = {"core", "platform", "forms", "settings", "app", "dialogs"}

# Each names a version in its one group.
VERSION_PLACES = [
    re.compile(r"Tavrix[ ,\-]+(?:версия |version )?(\d+\.\d+)", re.I),
    re.compile(r"(?<!Editor )\bVersion (\d+\.\d+)"),  # not regedit's "Registry Editor Version 5.00"
    re.compile(r"номер версии \((\d+\.\d+)\)", re.I),
    re.compile(r'name="Orvane\.Tavrix" version="(\d+\.\d+)\.0\.0"'),
    re.compile(r"DisplayVersion\W{1,4}(\d+\.\d+)"),
]
# In the scripts and pages (the C++ code takes the header's constant): a quoted
# number on a line that speaks of a version, such as a scenario's check of the
# installed version.
SCRIPT_VERSION_PLACE = re.compile(r'"(\d+\.\d+)"')
SCRIPT_SUFFIXES = (".py", ".sh", ".nsi", ".htm", ".md")
# A registry path with single or doubled backslashes.
KEY_PLACE = re.compile(r"SOFTWARE(\\{1,2})\w+(?:\1\w+)*", re.I)


def tracked_text_files():
    out = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, check=True, capture_output=True).stdout
    for name in out.decode().split("\0"):
        if not name or name in HEADERS:
            continue
        try:
            data = (ROOT / name).read_bytes()
        except FileNotFoundError:
            continue  # deleted in the working tree
        if b"\0" in data:
            continue  # a picture or another binary file
        try:
            yield name, data.decode("utf-8")
        except UnicodeDecodeError:
            yield name, data.decode("cp1251")  # the list files


def main() -> int:
    version = tavrix_constants.version()
    keys = tavrix_constants.keys()
    company = keys["company"].split("\\")[1].lower()
    known_keys = {k.lower() for k in keys.values()}
    version_literal = re.compile(r'"[^"]*(?<![\d.])' + re.escape(version) + r'(?![\d.])[^"]*"')
    key_literal = re.compile(r'"[^"]*' + re.escape(keys["company"].replace("\\", "\\\\")) + r'[^"]*"', re.I)
    problems = []
    files = 0
    for name, text in tracked_text_files():
        files += 1
        in_program = name.split("/")[0] in PROGRAM_FOLDERS and name.endswith((".cpp", ".h"))
        for number, line in enumerate(text.splitlines(), 1):
            places = list(VERSION_PLACES)
            if name.endswith(SCRIPT_SUFFIXES) and "version" in line.lower():
                places.append(SCRIPT_VERSION_PLACE)
            for place in places:
                for m in place.finditer(line):
                    if m.group(1) != version:
                        problems.append(f"{name}:{number}: version {m.group(1)} where the program is {version} "
                                        f"(core/version.h): {m.group(0)!r}")
            if in_program and (version_literal.search(line) or key_literal.search(line)):
                problems.append(f"{name}:{number}: the version or a settings key spelled out: take TAVRIX_VERSION "
                                f"or kVersion (core/version.h), the keys from settings/registry_keys.h")
            for m in KEY_PLACE.finditer(line):
                parts = [p.lower() for p in m.group(0).split(m.group(1))]
                if company not in parts:
                    continue  # another maker's key
                # From the company's key on (a VirtualStore or WOW6432Node copy names it too).
                start = parts.index(company)
                key = "\\".join(["software"] + [p for p in parts[start:]])
                if key not in known_keys:
                    problems.append(f"{name}:{number}: key {m.group(0)!r} is none of the program's keys "
                                    f"(settings/registry_keys.h: {', '.join(keys.values())})")
    for p in problems:
        print(p)
    if problems:
        print(f"constants check: {len(problems)} place(s) differ from the headers")
        return 1
    print(f"constants check: version {version} and the settings keys agree in {files} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
