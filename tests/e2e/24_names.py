"""Names beyond code page 1251, as a user has them, on the real window: a list whose
own name holds German and Chinese letters opens from the command line; files named
with ü, é, ß, Ә, і, Ω, 合同 and 📄 (one next to "Muller Vertrag.txt", the name a
best-fit narrowing of "Müller Vertrag.txt" gives) and a folder with such a name are
dropped onto the table and become records with their real names; the save writes a
code-page-1251 file with visible escapes that reads back exactly; "MÜLLER" finds
"Müller" and not "Muller"; Ctrl+W opens the right file in Notepad; printing reaches
the real file; a typed name with a lone surrogate and a text that looks like an
escape survive a save; Remove names the real file in both questions and recycles
that file alone; Open list and Save as take such names. The program runs with
Wine's default (not Russian) locale, so no ANSI conversion could keep them."""

import os
import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 300
NOTEPAD = r" - (Notepad|Блокнот)$"
FIND = r"^Поиск по списку$"
ESCAPED_NOTICE = " * " + "Список документов; &#N; - символ N".ljust(36) + " *"

DOCS = ["Müller Vertrag.txt", "Muller Vertrag.txt", "café.txt", "Straße.txt", "Әлем.txt", "Київ і Львів.txt",
        "Ω.txt", "合同 contract.txt", "report \U0001F4C4.txt", "Müller Druck.xyz"]
FOLDER = "Ordner Ω"
INNER = "inner Ω.txt"


def unescape(text: str) -> str:
    """A text of an escaped list file as the program reads it."""
    def one(m):
        v = int(m.group(1))
        if v == 38:
            return "&"
        if v > 0x10FFFF:
            return m.group(0)
        try:
            chr(v).encode("cp1251")
            return m.group(0)  # a character of the code page is never escaped
        except UnicodeEncodeError:
            return chr(v)
    return re.sub(r"&#([1-9][0-9]{0,6});", one, text)


def read_names_list(path) -> dict:
    """A list file: every byte a CP1251 character; its texts with the escapes read."""
    raw = Path(path).read_bytes()
    text = raw.decode("cp1251")  # fails on a byte the code page leaves unassigned
    lines = text.split("\r\n")
    escaped = lines[3] == ESCAPED_NOTICE
    dec = unescape if escaped else (lambda s: s)
    n = int(re.match(r"^\[RECORDSNUM\]=(\d+)$", lines[5]).group(1))
    body = lines[10:]
    records = [tuple(dec(f) for f in body[i * 4:i * 4 + 3]) for i in range(n)]
    return {"escaped": escaped, "records": records, "raw": raw}


def shown(s: str) -> str:
    """A text as the window inspector reads it (UTF-8: a lone surrogate as U+FFFD)."""
    return "".join("\ufffd" if 0xD800 <= ord(c) <= 0xDFFF else c for c in s)


def type_u(e, insp, title: str, text: str) -> None:
    """Types any text as Unicode keyboard input into the focused edit of `title`."""
    e.wine.type_unicode(text)
    x.wait_for(f"the typed text {text!r}", lambda: any(
        c["class"].lower() == "edit" and c["text"] == shown(text) for c in insp.top(title)[1]), timeout=10)


def notepads(insp):
    return [w for w in insp.windows() if w["depth"] == 0 and re.search(NOTEPAD, w["text"])]


def main(insp, rows):
    return x.MainWindow(insp, rows=rows)


def run(e):
    x.seed_settings(e, enabledeffile=0, FTop=10, FHeight=940)  # every record in view
    docs = e.work / "Документы ü 合同"
    docs.mkdir()
    files = [docs / n for n in DOCS]
    for f in files:
        f.write_bytes(f"Inhalt {f.name.encode('ascii', 'backslashreplace').decode()}\r\n".encode())
    (docs / FOLDER).mkdir()
    inner = docs / FOLDER / INNER
    inner.write_bytes(b"inner\r\n")
    lst = e.work / "Liste ü 合同.tvr"
    start = [("Начало", "start.txt", "Список с именами")]
    lst.write_bytes(x.list_bytes(start))
    before = lst.read_bytes()

    # The list's own name comes on the command line.
    proc, insp, m = x.start_with(e, e.wine_path(lst), rows=1)
    m = x.wait_for("the list in the table", lambda: (lambda mm: mm if mm.count == 1 else None)(main(insp, 1)))
    e.check(tuple(m.cells(0)) == start[0], f"row 1 shows {m.cells(0)!r}")

    # Dropped: the files and the folder; each becomes a record with its real name.
    import importlib
    drop = importlib.import_module("28_conveniences").drop_files
    dropped = files + [docs / FOLDER]
    drop(e, e.screen.wait_window(x.MAIN_TITLE, timeout=5), x.centre(m.table), dropped)
    expected = start + [(Path(f.name).stem, e.wine_path(f), "") for f in files + [inner]]
    m = x.wait_for("the dropped files to become records",
                   lambda: (lambda mm: mm if mm.count == len(expected) else None)(main(insp, len(expected))),
                   timeout=15)
    for i, rec in enumerate(expected):
        e.check(tuple(m.cells(i)) == rec, f"row {i + 1} shows {m.cells(i)!r}, not {rec!r}")
    e.shot("dropped")
    e.check(lst.read_bytes() == before, "the list file changed before a save")

    # Saved: a CP1251 file with escapes, read back exactly.
    x.activate(e, m.top["rect"])
    e.screen.key("ctrl+s")
    x.wait_for("the save", lambda: lst.read_bytes() != before, timeout=15)
    saved = read_names_list(lst)
    e.check(saved["escaped"], "the saved list has no escape notice")
    e.check(saved["records"] == expected, f"the saved records are {saved['records']!r}")
    e.check("M&#252;ller Vertrag".encode() in saved["raw"] and "&#21512;&#21516;".encode() in saved["raw"],
            "the escapes are not the character references of the names")
    for f in files + [inner]:
        e.check(f.exists(), f"{f.name} is gone")

    # Found with the letter case folded: "MÜLLER V" finds "Müller Vertrag", not "Muller Vertrag".
    mueller = 1 + 1 + DOCS.index("Müller Vertrag.txt")
    e.screen.key("ctrl+f")
    dlg = e.screen.wait_window(FIND, timeout=15, proc=proc)
    time.sleep(0.4)
    type_u(e, insp, FIND, "MÜLLER V")
    x.press(e, x.box(insp, FIND), "&Найти")
    x.wait_for("the Müller row", lambda: main(insp, len(expected)).row == mueller, timeout=10)
    x.check_painted(e, dlg, "found-mueller")
    x.activate(e, x.box(insp, FIND)["window"]["rect"])
    e.screen.key("Escape")
    e.screen.wait_no_window(FIND, timeout=10)

    # Opened: Notepad gets the real file, not the one the narrowed name names.
    for name in ["Müller Vertrag.txt", "合同 contract.txt", "report \U0001F4C4.txt"]:
        x.activate(e, main(insp, len(expected)).top["rect"])
        x.click_row(e, insp, 1 + 1 + DOCS.index(name))
        e.screen.key("ctrl+w")
        w = x.wait_for(f"Notepad with {name}", lambda: next(
            (n for n in notepads(insp) if Path(name).stem in n["text"]), None), timeout=30)
        time.sleep(0.5)
        top, inside = insp.top(NOTEPAD)
        text = "".join(c["text"] for c in inside if c["class"].lower() == "edit")
        want = (docs / name).read_bytes().decode().strip()
        e.check(text.strip() == want, f"Notepad shows {text!r} for {name}, not {want!r}")
        e.shot("notepad-" + str(DOCS.index(name)))
        x.activate(e, w["rect"])
        e.screen.key("alt+F4")
        x.wait_for("Notepad to close", lambda: not any(n["hwnd"] == w["hwnd"] for n in notepads(insp)))

    # Printed: the shell gets the real file (a type nothing prints), not a missing one.
    x.activate(e, main(insp, len(expected)).top["rect"])
    x.click_row(e, insp, 1 + 1 + DOCS.index("Müller Druck.xyz"))
    e.screen.key("ctrl+p")
    b = x.wait_box(e, insp, r"^Orvane Tavrix$", proc=proc)
    x.box_says(insp, r"^Orvane Tavrix$", "Для файла указанного типа отсутствует ассоциированная программа.\n\r"
               "Проверьте наличие программы, печатающую файл указанного типа.")
    e.shot("print-no-association")
    x.press(e, b, "OK")
    e.screen.wait_no_window(r"^Orvane Tavrix$", timeout=10)

    # Typed: a name with letters beyond the code page, a path, a comment with a lone
    # surrogate and a text that looks like an escape.
    typed = ("Ωmega Ә ß 合同 \U0001F4C4", e.wine_path(docs / "Ω.txt"), "x\ud800Ab &#252; &#38;")
    x.activate(e, main(insp, len(expected)).top["rect"])
    e.screen.key("Insert")
    x.wait_for("the new row", lambda: main(insp, len(expected) + 1).count == len(expected) + 1, timeout=10)
    for which, text in zip(("name", "path", "comment"), typed):
        mm = main(insp, len(expected) + 1)
        x.click(e, *mm.field_point(which))
        time.sleep(0.2)
        type_u(e, insp, x.MAIN_TITLE, text)
    x.click(e, *main(insp, len(expected) + 1).field_point("name"))
    e.screen.key("Return")
    expected.append(typed)
    x.wait_for("the typed record", lambda: tuple(main(insp, len(expected)).cells(len(expected) - 1)) ==
               tuple(shown(t) for t in typed), timeout=10)
    e.screen.key("ctrl+s")
    x.wait_for("the typed record in the file", lambda: read_names_list(lst)["records"] == expected, timeout=15)

    # Removed: both questions name the real file; the recycle bin takes that file alone.
    strasse = docs / "Straße.txt"
    row = 1 + 1 + DOCS.index("Straße.txt")
    x.activate(e, main(insp, len(expected)).top["rect"])
    x.click_row(e, insp, row)
    x.click_button(e, insp, x.BTN_ERASE)
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    x.box_says(insp, r"^Confirm$", "Удалить \"Straße\"\n\rиз списка?")
    x.press(e, q, "&Yes")
    keep = f"Оставить файл \"{e.wine_path(strasse)}\"\n\rна диске?"
    q = x.wait_for("the question about the file", lambda: x.box_says(insp, r"^Confirm$", keep), timeout=10)
    e.shot("keep-strasse")
    x.press(e, q, "&No")
    x.wait_for("Straße.txt to leave its folder", lambda: not strasse.exists(), timeout=10)
    trash = Path(os.environ.get("XDG_DATA_HOME") or Path.home() / ".local" / "share") / "Trash"
    e.check((trash / "files" / strasse.name).exists(), "Straße.txt is not in the recycle bin")
    (trash / "files" / strasse.name).unlink()
    (trash / "info" / (strasse.name + ".trashinfo")).unlink(missing_ok=True)
    for f in files + [inner]:
        e.check(f == strasse or f.exists(), f"{f.name} went with Straße.txt")
    del expected[row - 1]
    e.screen.key("ctrl+s")
    x.wait_for("the removal in the file", lambda: read_names_list(lst)["records"] == expected, timeout=15)

    # Save as under a name with such letters, then a new list, then Open list by that name.
    copy = e.work / "Kopie ß \U0001F4C4.tvr"
    x.activate(e, main(insp, len(expected)).top["rect"])
    e.screen.key("ctrl+shift+s")
    e.screen.wait_window(r"^Укажите новое имя файла$", timeout=20, proc=proc)
    time.sleep(0.5)
    e.screen.key("ctrl+a")
    type_u(e, insp, r"^Укажите новое имя файла$", e.wine_path(copy))
    e.screen.key("Return")
    e.screen.wait_no_window(r"^Укажите новое имя файла$", timeout=20)
    x.wait_for("the copy on disk", lambda: copy.exists() and read_names_list(copy)["records"] == expected,
               timeout=15)
    x.click_button(e, insp, x.BTN_NEW)
    x.wait_for("the new list", lambda: main(insp, 1).count == 0, timeout=10)
    e.screen.key("ctrl+o")
    e.screen.wait_window(r"^(Open|Открыть)$", timeout=20, proc=proc)
    time.sleep(0.5)
    type_u(e, insp, r"^(Open|Открыть)$", e.wine_path(lst))
    e.screen.key("Return")
    e.screen.wait_no_window(r"^(Open|Открыть)$", timeout=20)
    m = x.wait_for("the list opened again",
                   lambda: (lambda mm: mm if mm.count == len(expected) else None)(main(insp, len(expected))),
                   timeout=15)
    for i, rec in enumerate(expected):
        e.check(tuple(m.cells(i)) == tuple(shown(t) for t in rec), f"row {i + 1} shows {m.cells(i)!r} after Open")
    e.shot("opened-again")
    x.close_program(e, proc, insp)
