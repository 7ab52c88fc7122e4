"""Missing documents as a user meets them: a list whose files were moved opens with
their records greyed and struck through; the mouse resting on such a row shows why
("Файл не найден: ..."), and on a cell cut off by its column the cell's whole text.
"&Документ" → "О&тсутствующие документы..." lists them; Down and Enter make the
second one current in the table. "Найти пере&мещённые файлы..." with the folder they
went to (typed into the file dialog with the name "-") offers both, Enter relinks
them: the marks go and the editor shows the new location; Ctrl+Z takes the relink
back. A file put back in place is found by F5."""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 180
MISSING = r"^Отсутствующие документы$"
MOVED = r"^Найти перемещённые файлы$"
PICK_TITLE = "Укажите папку, в которой искать перемещённые файлы"
LONG = "Годовой отчёт отдела снабжения с приложениями и перечнем договоров за прошлый год"


def tip_text(insp) -> str:
    """The text of the tooltip shown over the table, "" when none shows."""
    for w in insp.windows():
        if w["depth"] == 0 and w["class"].lower() == "tooltips_class32" and w["text"]:
            return w["text"].replace("\u00a0", "")
    return ""


def hover(e, insp, point, want=None, timeout=8.0) -> str:
    """Rests the mouse on a point (moving onto it from beside it) and gives the tooltip."""
    e.screen.move_mouse(point[0] + 40, point[1] + 3)
    time.sleep(0.3)
    e.screen.move_mouse(*point)
    deadline = time.monotonic() + timeout
    text = ""
    while time.monotonic() < deadline:
        time.sleep(0.4)
        text = tip_text(insp)
        if text and (want is None or want in text):
            return text
    return text


def run(e):
    x.seed_settings(e)
    docs = e.work / "docs"
    docs.mkdir()
    (docs / "here.txt").write_bytes(b"here")
    moved = e.work / "Новое место"
    (moved / "2026").mkdir(parents=True)
    (moved / "2026" / "otchet.txt").write_bytes(b"otchet")
    (moved / "plan.txt").write_bytes(b"plan")
    dw = e.wine_path(docs)
    records = [(LONG, dw + "\\here.txt", "на месте"),
               (LONG + " (копия)", dw + "\\otchet.txt", "перемещён"),
               ("План работ", dw + "\\plan.txt", "перемещён")]
    lst = e.work / "Каталог.tvr"
    lst.write_bytes(x.list_bytes(records))
    with x.russian(e):
        proc, insp, main = x.start_with(e, e.wine_path(lst), rows=3)

    # The marks and their tooltips.
    time.sleep(2.0)
    e.shot("marked")
    text = hover(e, insp, main.row_point(2), "Файл не найден")
    e.shot("tip-missing")
    e.check(f"Файл не найден: {dw}\\otchet.txt" in text and LONG in text,
            f"the tooltip over the missing record says {text!r}")
    text = hover(e, insp, main.row_point(1), LONG)
    e.shot("tip-cut-cell")
    e.check(text.strip() == LONG, f"the tooltip over the cut title says {text!r}")

    # The list of the missing records; Down, Enter goes to the second.
    x.menu_item(e, insp, "MMissingDocs")
    w = e.screen.wait_window(MISSING, timeout=15, proc=proc)
    time.sleep(0.6)
    x.check_painted(e, w, "missing-list")
    b = x.box(insp, MISSING)
    lines = [c for c in b["children"] if c["class"] == "SysListView32"]
    e.check(lines and lines[0]["count"] == 2, f"the list shows {lines and lines[0]['count']} records, not 2")
    e.screen.key("Down")
    time.sleep(0.3)
    e.screen.key("Return")
    e.screen.wait_no_window(MISSING, timeout=10)
    m = x.wait_for("row 3 to be current", lambda: (lambda mm: mm if mm.row == 3 else None)(x.MainWindow(insp)))
    e.check(m.fields[0] == "План работ", f"Enter went to {m.fields!r}")
    e.shot("went-to-record")

    # Find moved files: the folder picked in the folder picker, both offered, Enter relinks.
    x.menu_item(e, insp, "MFindMoved")
    x.pick_folder(e, insp, proc, PICK_TITLE, e.wine_path(moved), shot="moved-folder-picker")
    w = e.screen.wait_window(MOVED, timeout=20, proc=proc)
    time.sleep(0.6)
    x.check_painted(e, w, "moved-offer")
    b = x.box(insp, MOVED)
    e.check(any("Найдено файлов: 2" in t for t in b["texts"]), f"the offer says {b['texts']!r}")
    e.screen.key("Return")
    e.screen.wait_no_window(MOVED, timeout=10)
    new_plan = e.wine_path(moved) + "\\plan.txt"
    m = x.wait_for("the editor to show the new location",
                   lambda: (lambda mm: mm if mm.fields[1] == new_plan else None)(x.MainWindow(insp)))
    e.check(m.button(x.BTN_SAVE)["enabled"] == 1, "the relink did not mark the list as changed")
    time.sleep(1.5)
    e.shot("relinked")
    text = hover(e, insp, m.row_point(2), LONG)
    e.check("Файл не найден" not in text, f"after the relink the tooltip still says {text!r}")

    # Ctrl+Z takes it back: the old locations, marked again.
    x.click_row(e, insp, 3)
    e.screen.key("ctrl+z")
    # The first record the step changed becomes current, with its old location.
    m = x.wait_for("the old location after Undo",
                   lambda: (lambda mm: mm if mm.fields[1] == dw + "\\otchet.txt" else None)(x.MainWindow(insp)))
    e.check(m.row == 2, f"after Undo row {m.row} is current")
    text = hover(e, insp, m.row_point(3), "Файл не найден")
    e.shot("undone")
    e.check("Файл не найден" in text, f"after Undo the tooltip says {text!r}")

    # The file put back in its place: F5 finds it.
    (docs / "plan.txt").write_bytes(b"plan")
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("F5")
    time.sleep(2.0)
    text = hover(e, insp, m.row_point(3))
    e.shot("after-f5")
    e.check("Файл не найден" not in text, f"after F5 the tooltip still says {text!r}")

    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("alt+F4")
    time.sleep(1.0)
    if e.screen.windows(r"^Warning$"):
        e.screen.answer(r"^Warning$", "alt+n")
    code = e.wait_exit(proc, 30)
    e.check(code == 0, f"tavrix.exe ended with exit code {code}")
