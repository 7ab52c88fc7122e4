"""Ordering the list and adding a folder, on the real window as a user does it: a
click with the mouse on a column's heading orders the list by it (the heading shows
the arrow up), a second click the other way (the arrow down), the current record
stays current; Undo from the menu gives back the file's order, the current record
still current, and takes the arrow away; "Упорядочить по расположению" from the menu with the keyboard. "Добавить
папку..." picks a real folder tree in the folder picker, asks about its subfolders
and adds its files, leaving out the one the list has already (in other letter
case); on a large tree the work's window offers Cancel, and Cancel adds nothing."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 300
PICKER = "Укажите папку, файлы которой добавить в список"
WORK_TITLE = "Добавление папки"


def run(e):
    x.seed_settings(e)
    tree = e.work / "Документы"
    (tree / "Договоры" / "2024").mkdir(parents=True)
    for name in ("Акт 10.txt", "Акт 2.txt", "Уже в списке.doc"):
        (tree / name).write_bytes(b"x")
    (tree / "Договоры" / "Договор 1.rtf").write_bytes(b"x")
    (tree / "Договоры" / "2024" / "Счёт.pdf").write_bytes(b"x")
    known = e.wine_path(tree / "Уже в списке.doc").upper()
    records = [("Документ 10", "b.doc", "второй"), ("Документ 2", "a.doc", ""), ("ёлка", "c.doc", ""),
               ("Акт", "d.doc", ""), ("Уже в списке", known, "")]
    lst = e.work / "порядок.tvr"
    lst.write_bytes(x.list_bytes(records))

    proc, insp, m = x.start_with(e, e.wine_path(lst), rows=len(records))
    x.click_row(e, insp, 1)  # "Документ 10"
    head = heading_point(m, 0)

    x.click(e, *head)
    m = names_become(e, insp, ["Акт", "Документ 2", "Документ 10", "ёлка", "Уже в списке"], "the first click")
    e.check(m.table["sorts"] == ["up", "", ""], f"after the first click the headings show {m.table['sorts']}")
    e.check(m.fields[0] == "Документ 10" and m.row == 3,
            f"the current record after ordering: row {m.row} with {m.fields!r}")
    e.shot("ordered-up")

    time.sleep(0.6)  # no double click
    x.click(e, *head)
    m = names_become(e, insp, ["Уже в списке", "ёлка", "Документ 10", "Документ 2", "Акт"], "the second click")
    e.check(m.table["sorts"] == ["down", "", ""], f"after the second click the headings show {m.table['sorts']}")
    e.check(m.fields[0] == "Документ 10", f"the current record after the second click: {m.fields!r}")
    e.shot("ordered-down")

    x.menu_item(e, insp, "MUndo")
    time.sleep(0.5)
    x.menu_item(e, insp, "MUndo")
    m = names_become(e, insp, [r[0] for r in records], "two Undos")
    e.check(m.table["sorts"] == ["", "", ""], f"after Undo the headings show {m.table['sorts']}")
    e.check(m.fields[0] == "Документ 10" and m.row == 1, f"the current record after Undo: row {m.row} with {m.fields!r}")
    e.shot("undone")

    x.menu_item(e, insp, "MOrderByPath")
    m = names_become(e, insp, ["Документ 2", "Документ 10", "ёлка", "Акт", "Уже в списке"], "the menu item")
    e.check(m.table["sorts"] == ["", "up", ""], f"after the menu item the headings show {m.table['sorts']}")
    e.shot("ordered-by-location")

    # Add a folder with its subfolders.
    x.menu_item(e, insp, "MAddFolder")
    pick_folder(e, insp, proc, e.wine_path(tree))
    b = x.wait_box(e, insp, "Confirm", proc=proc)
    x.box_says(insp, "Confirm", "Добавить также файлы из вложенных папок?")
    e.shot("subfolders-question")
    x.press(e, b, "&Yes")
    expected = ["Акт 10", "Акт 2", "Договор 1", "Счёт"]
    m = x.wait_for("the folder's files as records", lambda: added(insp, len(records) + len(expected)), timeout=30)
    names = [m.cells(i)[0] for i in range(len(records), len(records) + len(expected))]
    e.check(sorted(names) == sorted(expected), f"the folder added {names}, not {expected}")
    e.check(m.count == len(records) + len(expected), f"{m.count} records: the known file was added again?")
    e.check(m.row == m.count, f"the last added record is current: row {m.row} of {m.count}")
    e.shot("folder-added")

    # A large tree: the work's window with Cancel; Cancel adds nothing.
    big = e.work / "Большой архив"
    for i in range(6000):
        d = big / f"Папка {i:04d}" / "Вложенная"
        d.mkdir(parents=True)
        for k in range(3):
            (d / f"файл {k}.txt").write_bytes(b"")
    before = m.count
    x.menu_item(e, insp, "MAddFolder")
    pick_folder(e, insp, proc, e.wine_path(big))
    b = x.wait_box(e, insp, "Confirm", proc=proc)
    x.press(e, b, "&Yes")
    work = x.wait_for("the work's window", lambda: x.box(insp, WORK_TITLE), timeout=30, interval=0.1)
    e.check("Cancel" in work["buttons"], f"the work's window has no Cancel: {work['buttons']}")
    x.press(e, work, "Cancel")
    e.shot("cancel-pressed")
    x.wait_for("the work's window to go", lambda: not e.screen.windows(WORK_TITLE), timeout=30)
    time.sleep(1)
    m = x.MainWindow(insp, rows=before)
    e.check(m.count == before, f"after Cancel the list has {m.count} records, not {before}")
    e.shot("cancelled")

    # Undo takes the folder back in one step.
    x.menu_item(e, insp, "MUndo")
    m = x.wait_for("Undo of the folder", lambda: added(insp, len(records)), timeout=20)
    discard(e, proc, insp)


def heading_point(m, col):
    heads = [w for w in m.children if w["class"] == "SysHeader32"]
    r = heads[0]["rect"]
    left = r[0] + sum(m.table["widths"][:col])
    return left + 40, (r[1] + r[3]) // 2


def names_become(e, insp, names, what):
    def probe():
        m = x.MainWindow(insp, rows=len(names))
        got = [(m.cells(i) or [None])[0] for i in range(len(names))]
        return m if got == names else None
    try:
        return x.wait_for(f"the order after {what}", probe, timeout=15, interval=0.2)
    except x.DriverError:
        m = x.MainWindow(insp, rows=len(names))
        got = [(m.cells(i) or [None])[0] for i in range(len(names))]
        raise AssertionError(f"after {what} the table shows {got}, not {names} ({e.shot('wrong-order')})") from None


def added(insp, count):
    m = x.MainWindow(insp, rows=count)
    return m if m.count == count else None


def pick_folder(e, insp, proc, folder):
    x.pick_folder(e, insp, proc, PICKER, folder, shot="folder-picker")


def discard(e, proc, insp):
    """Closes the program, answering No to saving the changes."""
    e.screen.key("alt+F4")
    b = x.wait_box(e, insp, "Warning", proc=proc)
    x.press(e, b, "&No")
    code = e.wait_exit(proc, 30)
    e.check(code == 0, f"tavrix.exe ended with exit code {code}")
