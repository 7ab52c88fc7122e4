"""List properties as a user sets them: "&Документ" → "С&войства списка...", the
record count shown, "Не определять" cleared and the documents' folder typed in,
"&Принять"; the list counts as changed, a record with a bare file name now opens
from that folder (Notepad shows the file), and the save keeps the folder. A folder
chosen with "..." is accepted by the Enter that follows; after Cancel in the file
dialog Enter opens it again."""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 150
PROPS = r"^Свойсва списка$"
NOTEPAD = r" - (Notepad|Блокнот)$"
RECORDS = [("Отчёт за квартал", "otchet.txt", "Лежит в архиве, не в папке программы"),
           ("План работ", "plan.txt", "")]
TEXT = "ОТЧЁТ ЗА КВАРТАЛ\r\nИтоги работы отдела.\r\n"


def run(e):
    x.seed_settings(e)
    archive = e.work / "Архив документов"
    (archive / "2026").mkdir(parents=True)
    (archive / "2026" / "otchet.txt").write_bytes(TEXT.encode("cp1251"))
    lst = e.work / "Архив.tvr"
    lst.write_bytes(x.list_bytes(RECORDS))
    with x.russian(e):
        proc, insp, main = x.start_with(e, e.wine_path(lst), rows=2)

    x.menu(e, insp, x.MENU_DOCUMENT, x.ITEM_LIST_PROPERTIES)
    w = e.screen.wait_window(PROPS, timeout=15, proc=proc)
    time.sleep(0.4)
    b = x.box(insp, PROPS)
    x.check_painted(e, w, "dialog")
    e.check(str(len(RECORDS)) in b["texts"], f"the record count is not shown: {b['texts']!r}")
    chk = x.child(b, "Button", "Не определять")
    edit = x.child(b, "Edit")
    e.check(chk["checked"] == 1 and edit["enabled"] == 0 and edit["text"] == "template\\",
            f"the dialog opens with the box {chk['checked']}, edit {edit['enabled']} {edit['text']!r}")

    x.click(e, *x.centre(chk))
    x.wait_for("the edit to be enabled", lambda: x.child(x.box(insp, PROPS), "Edit")["enabled"] == 1)
    x.click(e, *x.centre(edit))
    folder = e.wine_path(archive / "2026")
    x.select_all_and_type(e, "")
    x.type_checked(e, insp, PROPS, folder)
    e.shot("folder-typed")
    x.press(e, x.box(insp, PROPS), "&Принять")
    e.screen.wait_no_window(PROPS, timeout=10)
    m = x.MainWindow(insp)
    e.check(m.button(x.BTN_SAVE)["enabled"] == 1, "the changed folder did not mark the list as changed")

    # The bare name now resolves to <folder>\otchet.txt.
    x.click_row(e, insp, 1)
    e.screen.key("ctrl+w")
    note = x.wait_for("Notepad with otchet.txt", lambda: next(
        (t for t in insp.windows() if t["depth"] == 0 and re.search(NOTEPAD, t["text"])
         and "otchet" in t["text"]), None), timeout=30)
    time.sleep(0.5)
    top, inside = insp.top(NOTEPAD)
    shown = "".join(c["text"] for c in inside if c["class"].lower() == "edit")
    e.check("ОТЧЁТ ЗА КВАРТАЛ" in shown, f"Notepad shows {shown[:60]!r}")
    e.shot("notepad")
    x.activate(e, note["rect"])
    e.screen.key("alt+F4")
    x.wait_for("Notepad to close", lambda: not any(re.search(NOTEPAD, t["text"]) for t in insp.windows()
                                                   if t["depth"] == 0))

    # Saved, the list keeps the folder: the typed text split at its last backslash.
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+s")
    x.wait_for("Save to be disabled", lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0)
    header = x.read_list(lst)["header"]
    e.check(header["MAINDIR"] == e.wine_path(archive) + "\\" and header["DEFDIR"] == "2026",
            f"the saved list has MAINDIR {header['MAINDIR']!r}, DEFDIR {header['DEFDIR']!r}")

    # Another folder chosen with "..." (the folder of the file picked) and accepted with Enter.
    (archive / "2027").mkdir()
    (archive / "2027" / "opis.txt").write_bytes(TEXT.encode("cp1251"))
    folder = e.wine_path(archive / "2027")
    x.menu(e, insp, x.MENU_DOCUMENT, x.ITEM_LIST_PROPERTIES)
    e.screen.wait_window(PROPS, timeout=15, proc=proc)
    time.sleep(0.4)
    x.click(e, *x.centre(x.child(x.box(insp, PROPS), "Button", "Не определять")))
    x.wait_for("\"...\" to be enabled", lambda: x.child(x.box(insp, PROPS), "Button", "...")["enabled"] == 1)
    x.browse_then_enter(e, insp, proc, PROPS, folder + "\\opis.txt", folder + "\\")
    x.wait_for("Save to be enabled", lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 1)
    e.screen.key("ctrl+s")
    x.wait_for("Save to be disabled", lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0)
    header = x.read_list(lst)["header"]
    e.check(header["MAINDIR"] == folder + "\\" and header["DEFDIR"] == "",
            f"after \"...\" the saved list has MAINDIR {header['MAINDIR']!r}, DEFDIR {header['DEFDIR']!r}")
    x.close_program(e, proc, insp)
