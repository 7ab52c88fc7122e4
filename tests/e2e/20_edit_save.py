"""Editing a Russian list as a user: open it with Ctrl+O (the path typed into the
open dialog), select a row, change its three fields, Enter, Ctrl+S, and find the
change in the file; add a record with Ins; remove one with the toolbar button,
answering both questions (remove: Yes; keep the file: No, so the file is deleted);
save again and read the file back."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 150

RECORDS = [
    ("Руководство пользователя", "rukovodstvo.txt", "Как вести списки документов"),
    ("Приказ о режиме работы", "prikaz.txt", "Приказ № 14 от 2 февраля"),
    ("Протокол совещания от 12 марта", "protokol.txt", "Решения по плану на квартал"),
    ("План работ на квартал", "plan.txt", "Сроки и ответственные"),
]
CHANGED = ("Протокол совещания от 19 марта", "protokol-19.txt", "Исправлено: ЁЖИК и ёжик")
ADDED = ("Новая запись", "новый.txt", "Добавлена клавишей Ins")


def run(e):
    x.seed_settings(e, enabledeffile=0)  # nothing is loaded at start
    lst = e.work / "Рабочий список.tvr"
    scratch = e.work / "удалить меня.txt"
    scratch.write_bytes("черновик\r\n".encode("cp1251"))
    records = RECORDS[:1] + [("Черновик для удаления", e.wine_path(scratch), "")] + RECORDS[1:]
    lst.write_bytes(x.list_bytes(records))

    proc, insp, main = x.start_with(e)
    e.check(main.count == 999, f"the table does not start empty: {main.count + 1} rows")

    # Open the list through Ctrl+O, typing its path into the dialog.
    e.screen.key("ctrl+o")
    dlg = e.screen.wait_window(r"^(Open|Открыть)$", timeout=20, proc=proc)
    time.sleep(0.5)
    e.shot("open-dialog")
    x.type_checked(e, insp, r"^(Open|Открыть)$", e.wine_path(lst))
    e.screen.key("Return")
    e.screen.wait_no_window(r"^(Open|Открыть)$", timeout=20)
    m = x.wait_for("the list in the table", lambda: (lambda mm: mm if mm.count == len(records) else None)(
        x.MainWindow(insp, rows=len(records))))
    for i, rec in enumerate(records):
        e.check(tuple(m.cells(i)) == rec, f"row {i + 1} shows {m.cells(i)!r}, not {rec!r}")
    e.check(m.button(x.BTN_SAVE)["enabled"] == 0, "Save is enabled right after opening")
    e.check_window_painted(m_window(e), "opened")

    # Select the fourth row, change its fields, Enter.
    m = x.click_row(e, insp, 4)
    e.check(m.fields == records[3], f"the editor panel shows {m.fields!r}, not {records[3]!r}")
    x.set_field(e, insp, "name", CHANGED[0])
    x.set_field(e, insp, "path", CHANGED[1])
    x.set_field(e, insp, "comment", CHANGED[2])
    e.screen.key("Return")
    m = x.wait_for("the change in the table", lambda: (lambda mm: mm if tuple(mm.cells(3)) == CHANGED else None)(
        x.MainWindow(insp, rows=len(records))))
    e.check(m.button(x.BTN_SAVE)["enabled"] == 1, "Save is not enabled after the change")
    e.check(m.fields[2] == CHANGED[2], f"Enter went into the comment field: {m.fields[2]!r}")
    e.shot("changed")

    # Ctrl+S writes the file.
    before = lst.stat().st_mtime_ns
    e.screen.key("ctrl+s")
    x.wait_for("the save", lambda: lst.stat().st_mtime_ns != before)
    x.wait_for("Save to be disabled", lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0)
    saved = x.read_list(lst)
    e.check(saved["records"][3] == CHANGED, f"the file holds {saved['records'][3]!r} as row 4")
    e.check(saved["records"][:3] == records[:3] and saved["records"][4:] == records[4:],
            "the save changed other records")
    e.check(saved["header"]["CHANGED"] != "01.02.2026 09:00:00", "Save did not stamp the time of the save")

    # Ins appends an empty record and puts the focus into the name field.
    e.screen.key("Insert")
    m = x.wait_for("the new row", lambda: (lambda mm: mm if mm.count == len(records) + 1 else None)(
        x.MainWindow(insp)))
    e.check(m.row == len(records) + 1 and m.fields == ("", "", ""),
            f"after Ins: row {m.row}, fields {m.fields!r}")
    x.type_checked(e, insp, x.MAIN_TITLE, ADDED[0])
    e.screen.key("Tab")
    x.type_checked(e, insp, x.MAIN_TITLE, ADDED[1])
    e.screen.key("Tab")
    x.type_checked(e, insp, x.MAIN_TITLE, ADDED[2])
    e.screen.key("Return")
    m = x.wait_for("the new record's texts", lambda: (lambda mm: mm if tuple(
        mm.cells(len(records)) or ()) == ADDED else None)(x.MainWindow(insp, rows=len(records) + 1)))

    # Remove the draft: two questions, then its file is deleted.
    m = x.click_row(e, insp, 2)
    x.click_button(e, insp, x.BTN_ERASE)
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    x.box_says(insp, r"^Confirm$", "Удалить \"Черновик для удаления\"\n\rиз списка?")
    e.shot("remove-question")
    x.press(e, q, "&Yes")
    keep = f"Оставить файл \"{e.wine_path(scratch)}\"\n\rна диске?"
    q = x.wait_for("the question about the file", lambda: x.box_says(insp, r"^Confirm$", keep), timeout=10)
    e.shot("keep-file-question")
    x.press(e, q, "&No")
    x.wait_for("the draft's file to be deleted", lambda: not scratch.exists(), timeout=10)
    shown = e.wait_idle(proc)
    e.check("Orvane Tavrix" not in shown, f"a message came after deleting the file: {shown}")
    m = x.MainWindow(insp, rows=len(records) + 1)
    e.check(m.count == len(records) and m.row == 2 and tuple(m.cells(1)) == records[2],
            f"after Remove: {m.count} rows, row {m.row} current, showing {m.cells(1)!r}")
    e.check_window_painted(m_window(e), "after-remove")

    e.screen.key("ctrl+s")
    x.wait_for("Save to be disabled", lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0)
    final = x.read_list(lst)["records"]
    expected = [records[0]] + records[2:3] + [CHANGED] + records[4:] + [ADDED]
    e.check(final == expected, f"the saved list is {final!r}, expected {expected!r}")

    x.close_program(e, proc, insp)  # saved: closes without a question


def m_window(e):
    return e.screen.wait_window(x.MAIN_TITLE, timeout=5)
