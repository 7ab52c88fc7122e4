"""Opening documents as a user: Ctrl+W on a text document brings up Notepad with
that file (a Latin and a Cyrillic file name, both bare names found in the program's
template folder; the system is Russian, so Notepad shows the CP1251 texts); Ctrl+W on a record whose file is missing shows "Указанный файл не
найден"; a double click on a row opens its document too."""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 150
NOTEPAD = r" - (Notepad|Блокнот)$"

RECORDS = [
    ("План работ на квартал", "plan.txt", "Сроки и ответственные"),
    ("Заметки секретаря", "Заметки.txt", "Имя файла набрано кириллицей"),
    ("Архив переписки", "arhiv-net-takogo.doc", "Файла нет"),
]


def notepads(insp):
    return [w for w in insp.windows() if w["depth"] == 0 and re.search(NOTEPAD, w["text"])]


def close_notepad(e, insp, w):
    x.activate(e, w["rect"])
    e.screen.key("alt+F4")
    x.wait_for("Notepad to close", lambda: not any(n["hwnd"] == w["hwnd"] for n in notepads(insp)))


def open_in_notepad(e, proc, insp, row, file_name, how="ctrl+w"):
    m = x.click_row(e, insp, row)
    e.check(m.button(x.BTN_WORD)["enabled"] == 1 and m.button(x.BTN_PRINT)["enabled"] == 1,
            f"Open or Print document is disabled on row {row}")
    if how == "double":
        x.click(e, *m.row_point(row), double=True)
    else:
        e.screen.key(how)
    stem = Path(file_name).stem
    w = x.wait_for(f"Notepad with {file_name}", lambda: next(
        (n for n in notepads(insp) if stem in n["text"]), None), timeout=30)
    time.sleep(0.5)
    top, inside = insp.top(NOTEPAD)
    shown = "".join(c["text"] for c in inside if c["class"].lower() == "edit")
    e.check(shown.strip() != "", f"Notepad shows no text for {file_name}")
    return w, shown


def run(e):
    x.seed_settings(e)
    lst = e.work / "Документы.tvr"
    lst.write_bytes(x.list_bytes(RECORDS))
    with x.russian(e):
        proc, insp, main = x.start_with(e, e.wine_path(lst), rows=3)
    e.check(main.count == len(RECORDS), f"the list shows {main.count} rows")

    # A text document with a Latin name.
    plan = (e.program / "template" / "plan.txt").read_bytes().decode("cp1251")
    w, shown = open_in_notepad(e, proc, insp, 1, "plan.txt")
    e.shot("notepad-plan")
    e.check(plan.splitlines()[0] in shown, f"Notepad shows {shown[:80]!r}, not plan.txt")
    close_notepad(e, insp, w)

    # A text document whose name is Cyrillic, by a double click on its row.
    x.activate(e, x.MainWindow(insp).top["rect"])
    w, shown = open_in_notepad(e, proc, insp, 2, "Заметки.txt", how="double")
    notes = (e.program / "template" / "Заметки.txt").read_bytes().decode("cp1251")
    e.check(notes.splitlines()[0] in shown, f"Notepad shows {shown[:80]!r}, not Заметки.txt")
    e.shot("notepad-cyrillic-name")
    close_notepad(e, insp, w)

    # A record whose file does not exist.
    x.activate(e, x.MainWindow(insp).top["rect"])
    x.click_row(e, insp, 3)
    e.screen.key("ctrl+w")
    b = x.wait_box(e, insp, r"^Orvane Tavrix$", proc=proc)
    x.box_says(insp, r"^Orvane Tavrix$", "Указанный файл не найден")
    e.shot("file-not-found")
    x.press(e, b, "OK")
    e.screen.wait_no_window(r"^Orvane Tavrix$", timeout=10)
    e.check(not notepads(insp), "a Notepad came up for the missing file")
    m = x.MainWindow(insp)
    e.check(m.row == 3 and m.button(x.BTN_SAVE)["enabled"] == 0,
            f"the failed open changed the list: row {m.row}, Save enabled {m.button(x.BTN_SAVE)['enabled']}")

    x.close_program(e, proc, insp)
