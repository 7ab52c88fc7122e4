"""The program's version and settings keys, read from the C++ headers that hold
them (core/version.h, settings/registry_keys.h), for the scripts and the test
driver that need them outside the C++ code.
Usage: tavrix_constants.py version | tavrix_constants.py key company|settings|version|program"""
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def _header(rel: str) -> str:
    return (ROOT / rel).read_text(encoding="utf-8")


def version() -> str:
    """"2.7": TAVRIX_VERSION_MAJOR "." TAVRIX_VERSION_MINOR."""
    text = _header("core/version.h")
    parts = [re.search(rf"^#define TAVRIX_VERSION_{p} (\d+)$", text, re.M) for p in ("MAJOR", "MINOR")]
    if not all(parts):
        raise SystemExit("core/version.h: TAVRIX_VERSION_MAJOR or _MINOR is missing")
    return ".".join(p.group(1) for p in parts)


def _define(text: str, name: str, defines: dict) -> str:
    """A #define made of string literals and earlier #defines, unescaped."""
    m = re.search(rf"^#define {name} (.+)$", text, re.M)
    if not m:
        raise SystemExit(f"settings/registry_keys.h: {name} is missing")
    out = ""
    for lit, ref in re.findall(r'"((?:[^"\\]|\\.)*)"|(\w+)', m.group(1)):
        out += re.sub(r"\\(.)", r"\1", lit) if not ref else defines[ref]
    return out


def keys() -> dict:
    """The keys below HKEY_LOCAL_MACHINE with single backslashes: company,
    settings, Version and Program."""
    text = _header("settings/registry_keys.h")
    defines = {}
    for name in ("TAVRIX_COMPANY_KEY", "TAVRIX_SETTINGS_KEY"):
        defines[name] = _define(text, name, defines)
    settings = defines["TAVRIX_SETTINGS_KEY"]
    subkeys = dict(re.findall(r'^inline constexpr char k(\w+)Key\[\] = TAVRIX_SETTINGS_KEY "\\\\(\w+)";', text, re.M))
    if set(subkeys) != {"Version", "Program"}:
        raise SystemExit("settings/registry_keys.h: the Version and Program keys are not found")
    return {"company": defines["TAVRIX_COMPANY_KEY"], "settings": settings,
            "version": settings + "\\" + subkeys["Version"], "program": settings + "\\" + subkeys["Program"]}


if __name__ == "__main__":
    # tavrix_constants.py version | tavrix_constants.py key NAME
    import sys
    if sys.argv[1:] == ["version"]:
        print(version())
    elif len(sys.argv) == 3 and sys.argv[1] == "key":
        print(keys()[sys.argv[2]])
    else:
        raise SystemExit("usage: tavrix_constants.py version | key company|settings|version|program")
