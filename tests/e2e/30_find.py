"""Finding records as a user: Ctrl+F opens "Поиск по списку"; a Cyrillic word typed
in capitals finds the records whose names hold it in small letters; "Найти далее"
walks down to the end of the list, stops there when nothing more matches, and
goes around to the top on the next press; Enter in the dialog is "Найти далее";
"Найти" finds the first match from the top; Esc hides the dialog."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 120
FIND = r"^Поиск по списку$"

RECORDS = [
    ("Приказ о режиме работы", "prikaz.txt", ""),
    ("Типовой договор поставки", "dogovor.rtf", "Образец"),
    ("План работ на квартал", "plan.txt", "договор не упомянут в названии"),
    ("Протокол совещания", "protokol.txt", ""),
    ("Ёлкина: дополнение к договору аренды", "arenda.txt", ""),
    ("Справочник телефонов", "telefony.htm", ""),
]


def current(insp):
    return x.MainWindow(insp, rows=len(RECORDS))


def press_find(e, insp, caption, expect_row, what):
    before = current(insp).row
    b = x.box(insp, FIND)
    x.press(e, b, caption)
    m = x.wait_for(what, lambda: (lambda mm: mm if mm.row == expect_row else None)(current(insp)), timeout=10)
    e.check(m.fields == RECORDS[expect_row - 1],
            f"{what}: the editor panel shows {m.fields!r} (row {before} before)")
    return m


def run(e):
    x.seed_settings(e)
    lst = e.work / "Поиск.tvr"
    lst.write_bytes(x.list_bytes(RECORDS))
    proc, insp, main = x.start_with(e, e.wine_path(lst), rows=len(RECORDS))
    e.check(main.row == 1, f"row {main.row} is current after loading")

    e.screen.key("ctrl+f")
    dlg = e.screen.wait_window(FIND, timeout=15, proc=proc)
    time.sleep(0.4)
    top, inside = insp.top(FIND)
    edit = [c for c in inside if c["class"].lower() == "edit"]
    e.check(len(edit) == 1, f"the find dialog has {len(edit)} edit fields")
    x.type_checked(e, insp, FIND, "ДОГОВОР")
    x.check_painted(e, dlg, "find-dialog")

    # Down from row 1: rows 2 and 5 hold the word in their names (row 3 only in its comment).
    press_find(e, insp, "Найти &далее", 2, "the first match")
    press_find(e, insp, "Найти &далее", 5, "the next match")
    e.shot("found-row-5")
    # Nothing after row 5: the selection moves one row and stays at the end.
    press_find(e, insp, "Найти &далее", 6, "the move to the last row")
    # And around: from the last row the search starts over at the top.
    press_find(e, insp, "Найти &далее", 2, "the search around to the top")

    # Enter in the dialog presses its default button.
    x.activate(e, x.box(insp, FIND)["window"]["rect"])
    e.screen.key("Return")
    m = x.wait_for("Enter as Find next", lambda: (lambda mm: mm if mm.row == 5 else None)(current(insp)),
                   timeout=10)
    e.check(m.button(x.BTN_SAVE)["enabled"] == 0, "Enter in the find dialog changed the record")

    # Find from the top, wherever the current row is.
    press_find(e, insp, "&Найти", 2, "Find from the top")

    # Esc hides the dialog; Ctrl+F shows it again with the same text.
    e.screen.key("Escape")
    e.screen.wait_no_window(FIND, timeout=10)
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+f")
    e.screen.wait_window(FIND, timeout=10)
    time.sleep(0.3)
    e.check(any(c["class"].lower() == "edit" and c["text"] == "ДОГОВОР" for c in x.box(insp, FIND)["children"]),
            "the find dialog forgot its text while hidden")
    e.screen.key("Escape")
    e.screen.wait_no_window(FIND, timeout=10)
    x.close_program(e, proc, insp)
