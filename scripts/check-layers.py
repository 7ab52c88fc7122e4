#!/usr/bin/env python3
"""Checks that the sources keep their layers.

  core -> platform -> forms -> settings -> app, dialogs

A file of a layer includes headers of its own layer and of the layers below it,
never of a layer above it nor of tests/, tools/, bench/ or fuzz/ (those may include
anything). Windows headers (<windows.h>, <shellapi.h>, ...) and the headers of a
win32/ folder are seen only by the files under a win32/ folder and by the entry
files named in WINDOWS_ENTRY_FILES below, each with its reason. The forms library
(forms/) knows no text of the program: no Cyrillic letter stands in it, not even in
a comment; the program's texts reach it through its configuration
(app/library_config.cpp).

Usage: check-layers.py [FILE...]   (default: every tracked .cpp, .h and .c file)
Prints one line per broken rule, naming the file, the line and the rule, and exits 1
when there is any.
"""

import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Lower number: lower layer. resources/ holds the program's resource ids, the
# program's own level.
LAYERS = {
    "core": 0,
    "platform": 1,
    "forms": 2,
    "settings": 3,
    "app": 4,
    "dialogs": 4,
    "resources": 4,
}
LAYER_CHAIN = "core -> platform -> forms -> settings -> app/dialogs"
# Around the program: may include anything, never included by the program.
OUTSIDE = {"tests", "tools", "bench", "fuzz", "cmake", "installer", "scripts"}

# Headers of the Windows SDK (compared in lower case).
WINDOWS_HEADERS = {
    "windows.h", "windowsx.h", "winbase.h", "winuser.h", "wingdi.h", "winreg.h", "winnls.h",
    "winnt.h", "windef.h", "winerror.h", "winsock2.h", "ws2tcpip.h", "shellapi.h", "shlobj.h",
    "shobjidl.h", "shlwapi.h", "shtypes.h", "commctrl.h", "commdlg.h", "cderr.h", "ddeml.h",
    "dde.h", "richedit.h", "uxtheme.h", "vssym32.h", "dwmapi.h", "objbase.h", "ole2.h",
    "oleauto.h", "objidl.h", "unknwn.h", "combaseapi.h", "tlhelp32.h", "psapi.h",
    "mmsystem.h", "htmlhelp.h", "winspool.h", "wincrypt.h", "winver.h", "imm.h", "dbghelp.h",
    "process.h", "direct.h", "io.h", "tchar.h", "intrin.h",
}

# Files outside the win32/ folders that may see Windows and win32/ headers.
WINDOWS_ENTRY_FILES = {
    "app/main.cpp": "the program entry chooses the Win32 backends and reads the wide command line",
    "tools/tvrtool/console_win32.cpp": "tvrtool's console output and arguments on Windows",
    "tests/perf/window_bench.cpp": "the window benchmark drives real windows",
    "tools/driver/wintype.c": "the driver's helper that types into Wine windows is a Windows program",
    "tools/driver/waitidle.c": "the driver's helper that waits for a program under Wine to be idle is a Windows program",
}
# Folders whose every file may see them.
WINDOWS_ENTRY_FOLDERS = {
    "tests/platform/": "the platform tests check the Win32 services and peers against the real thing",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CYRILLIC = re.compile(r"[\u0400-\u04FF]")
# Folders that hold no Cyrillic text.
NO_PROGRAM_TEXT = ("forms/",)


def tracked_files():
    out = subprocess.run(["git", "ls-files", "*.cpp", "*.h", "*.c"], cwd=ROOT, check=True,
                         capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line]


def in_win32_folder(path):
    return "win32" in Path(path).parts[:-1]


def windows_allowed(path):
    return (in_win32_folder(path) or path in WINDOWS_ENTRY_FILES
            or any(path.startswith(folder) for folder in WINDOWS_ENTRY_FOLDERS))


def check_file(path, text):
    problems = []
    top = Path(path).parts[0] if len(Path(path).parts) > 1 else ""
    layer = LAYERS.get(top)
    for number, line in enumerate(text.splitlines(), 1):
        if path.startswith(NO_PROGRAM_TEXT) and CYRILLIC.search(line):
            problems.append(f"{path}:{number}: Cyrillic text in the forms library: the program's "
                            "texts come in through its configuration (app/library_config.cpp)")
        m = INCLUDE.match(line)
        if not m:
            continue
        bracket, target = m.groups()
        where = f"{path}:{number}"
        if bracket == "<":
            name = target.strip().lower()
            if (name in WINDOWS_HEADERS or name.split("/")[-1] in WINDOWS_HEADERS) and \
                    not windows_allowed(path):
                problems.append(f"{where}: includes <{target}>: Windows headers belong in a win32/ "
                                "folder or a named entry file (scripts/check-layers.py)")
            continue
        parts = Path(target).parts
        target_top = parts[0] if len(parts) > 1 else ""
        if "win32" in parts[:-1] and not windows_allowed(path):
            problems.append(f"{where}: includes \"{target}\": headers of a win32/ folder belong "
                            "to win32/ folders and the named entry files (scripts/check-layers.py)")
        if layer is None:
            continue
        if target_top in OUTSIDE:
            problems.append(f"{where}: includes \"{target}\": the program ({top}/) never includes "
                            f"{target_top}/")
        elif target_top in LAYERS and LAYERS[target_top] > layer:
            problems.append(f"{where}: includes \"{target}\": {top}/ may not include {target_top}/, "
                            f"a layer above it ({LAYER_CHAIN})")
    return problems


def main(argv):
    files = argv[1:] or tracked_files()
    problems = []
    for f in files:
        rel = Path(f).resolve().relative_to(ROOT).as_posix() if Path(f).is_absolute() else f
        try:
            text = (ROOT / rel).read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            continue  # deleted in the working tree
        problems += check_file(rel, text)
    for p in problems:
        print(p)
    if problems:
        print(f"layer check: {len(problems)} line(s) break the layers")
        return 1
    print(f"layer check: {len(files)} files keep their layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
