#!/usr/bin/env python3
"""Checks the laid-out program folder: the sample list reads as a current-format list
(through tvrtool, the program's own reader), every record names a document that is
in template\\ except the one kept missing on purpose, and the texts are CP1251 with
CR LF line ends; tavrix.exe is linked large-address-aware (4 GB of address space on
64-bit Windows); the compiled help TAVRIX.chm, read with chmls, has every page, a
contents tree and an index that lead to its pages, and maps every context number the
program asks for to that context's page. Usage: check-program.py PROGRAM_DIR TVRTOOL"""
import importlib.util
import json
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

def help_contexts() -> tuple[int, ...]:
    """The help contexts the program asks for, as scripts/check-help.py reads them
    from the sources; 0 is opened by its page's name."""
    spec = importlib.util.spec_from_file_location("check_help", Path(__file__).with_name("check-help.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return tuple(sorted(module.contexts(module.window_sources(module.ROOT))))


HELP_CONTEXTS = help_contexts()


def chmls(*args, cwd=None) -> str:
    out = subprocess.run(["chmls", *args], capture_output=True, cwd=cwd)
    if out.returncode != 0:
        raise RuntimeError(f"chmls {' '.join(args)}: exit code {out.returncode}")
    return out.stdout.decode("cp1251", errors="replace")


def check_help(program: Path, problems: list) -> str:
    chm = program / "TAVRIX.chm"
    if not chm.is_file():
        problems.append("TAVRIX.chm is missing")
        return "no TAVRIX.chm"
    if shutil.which("chmls") is None:
        problems.append("chmls is missing (package fp-utils): TAVRIX.chm not checked")
        return "TAVRIX.chm not checked"
    with tempfile.TemporaryDirectory() as tmp:
        copy = Path(tmp) / "TAVRIX.chm"
        shutil.copyfile(chm, copy)
        names = set(chmls("-n", "list", str(copy)).split())
        pages = {f"/ctx{c}.htm" for c in HELP_CONTEXTS}
        for page in sorted(pages - names):
            problems.append(f"TAVRIX.chm has no page {page}")

        def sitemap(name):
            if f"/{name}" not in names:
                problems.append(f"TAVRIX.chm has no {name}")
                return [], []
            chmls("extract", str(copy), f"/{name}", str(Path(tmp) / name))
            text = (Path(tmp) / name).read_bytes().decode("cp1251")
            items = re.findall(r'<param name="Name" value="([^"]*)">\s*(?:<param name="Local" value="([^"]*)">)?', text)
            return [n for n, _ in items], ["/" + l.lstrip("/") for _, l in items if l]

        toc_names, toc_pages = sitemap("tavrix.hhc")
        index_names, index_pages = sitemap("tavrix.hhk")
        for page in sorted(set(toc_pages + index_pages) - names):
            problems.append(f"the contents or the index of TAVRIX.chm lead to {page}, which it lacks")
        for page in sorted(pages - set(toc_pages)):
            problems.append(f"the contents of TAVRIX.chm do not list {page}")
        if len(index_names) < len(pages):
            problems.append(f"the index of TAVRIX.chm has only {len(index_names)} keywords")
        if any(not re.search("[А-Яа-я]", n) for n in toc_names):
            problems.append("a contents entry of TAVRIX.chm has no Russian name")

        # The context map, as chmls writes it out: IDH_N=/page.
        chmls("extractalias", str(copy), "alias", "IDH_", cwd=tmp)
        ali = next(Path(tmp).glob("*.ali"), None)
        mapped = {}
        for line in (ali.read_text(encoding="cp1251").splitlines() if ali else []):
            m = re.fullmatch(r"IDH_(\d+)=(.*)", line.strip())
            if m:
                mapped[int(m.group(1))] = m.group(2)
        for c in HELP_CONTEXTS[1:]:
            if mapped.get(c) != f"/ctx{c}.htm":
                problems.append(f"TAVRIX.chm maps context {c} to {mapped.get(c)!r}, not /ctx{c}.htm")
        for c, page in mapped.items():
            if page not in names:
                problems.append(f"TAVRIX.chm maps context {c} to {page}, which it lacks")
        title = re.search(r"Title from \[options\]\s*:(.*)", chmls("printsystem", str(copy)))
        if not title or title.group(1).strip(" \x00") != "Справка Tavrix":
            problems.append(f"TAVRIX.chm title: {title.group(1).strip() if title else None!r}")
    return (f"TAVRIX.chm: {len(pages & names)} pages, {len(toc_names)} contents entries, "
            f"{len(index_names)} index keywords, {len(mapped)} context numbers")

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
    help_summary = check_help(program, problems)
    for p in problems:
        print(p)
    print(f"program folder: {len(records)} records, "
          f"{len(list(program.glob('template/*')))} sample documents, "
          f"tavrix.exe {'large-address-aware' if laa else 'NOT large-address-aware'}, "
          f"{help_summary}, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
