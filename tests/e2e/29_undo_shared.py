"""Undo as a user reaches it, and one list kept by two running copies of the program.

One window: Ctrl+Z after a Change (the "&Правка" menu names it), Ctrl+Z in a field
undoes the typing there and leaves the list alone, Ctrl+Z after a Remove whose file
went to the recycle bin (the record comes back and a box says where the file is),
Ctrl+Z after a drop; Save as to a copy and then Alt+F4 still asks about the changes.

Two tavrix.exe on one list: each adds, changes and removes other records and saves;
the second save is asked about, merged, and the file holds both sets of changes; the
first copy, unchanged, offers to load the file again when it is activated; a record
both change keeps both versions; a third program that replaces the file with the same
size and time stamp is still noticed by the next save."""

import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 400

RECORDS = [
    ("Руководство пользователя", "rukovodstvo.txt", "Как вести списки"),
    ("Приказ о режиме работы", "prikaz.txt", "Приказ № 14"),
    ("Протокол совещания", "protokol.txt", "Решения"),
    ("План работ на квартал", "plan.txt", "Сроки"),
    ("Отчёт за год", "otchet.txt", ""),
    ("Смета", "smeta.txt", ""),
]


class Main(x.MainWindow):
    """The main window of one of several running copies, by its window handle."""

    def __init__(self, insp, hwnd: int, rows: int = 0):
        all_ = insp.windows(rows)
        tops = [w for w in all_ if w["depth"] == 0 and w["hwnd"] == hwnd]
        if not tops:
            raise x.DriverError(f"no main window {hwnd}")
        self.top, ids, self.children = tops[0], {hwnd}, []
        for w in all_:
            if w["depth"] > 0 and w["parent"] in ids:
                ids.add(w["hwnd"])
                self.children.append(w)
        self.table = self._one("SysListView32")
        self.toolbar = self._one("ToolbarWindow32")
        self.edits = sorted((w for w in self.children if w["class"].lower() == "edit"), key=lambda w: w["rect"][1])


def main_hwnds(insp) -> set[int]:
    return {w["hwnd"] for w in insp.windows() if w["depth"] == 0 and w["text"] == "Orvane Tavrix 2.7"}


def rows_of(m: Main):
    return [tuple(m.cells(i)) for i in range(m.count)]


def wait_main(insp, hwnd, what, probe, rows=20, timeout=15):
    return x.wait_for(what, lambda: (lambda mm: mm if probe(mm) else None)(Main(insp, hwnd, rows)), timeout=timeout)


def click_row(e, insp, hwnd, row: int) -> Main:
    x.click(e, *Main(insp, hwnd, row + 1).row_point(row))
    return wait_main(insp, hwnd, f"row {row} to be current", lambda mm: mm.row == row)


def set_field(e, insp, hwnd, which: str, text: str) -> None:
    index = {"name": 0, "path": 1, "comment": 2}[which]
    for _ in range(3):
        x.click(e, *Main(insp, hwnd).field_point(which))
        time.sleep(0.1)
        x.select_all_and_type(e, text)
        try:
            wait_main(insp, hwnd, f"{text!r} in the {which} field", lambda mm: mm.fields[index] == text, timeout=4)
            return
        except x.DriverError:
            continue
    raise x.DriverError(f"typing {text!r} into the {which} field failed")


def change(e, insp, hwnd, row: int, name: str) -> Main:
    click_row(e, insp, hwnd, row)
    set_field(e, insp, hwnd, "name", name)
    e.screen.key("Return")
    return wait_main(insp, hwnd, f"row {row} named {name!r}", lambda mm: mm.cells(row - 1)[0] == name)


def add(e, insp, hwnd, rec) -> Main:
    before = Main(insp, hwnd).count
    e.screen.key("Insert")
    wait_main(insp, hwnd, "the new row", lambda mm: mm.count == before + 1)
    set_field(e, insp, hwnd, "name", rec[0])
    set_field(e, insp, hwnd, "path", rec[1])
    e.screen.key("Return")
    return wait_main(insp, hwnd, "the added record", lambda mm: tuple(mm.cells(before)) == rec)


def remove(e, insp, proc, hwnd, row: int, keep_file: bool = True) -> None:
    m = click_row(e, insp, hwnd, row)
    before = m.count
    x.click(e, *m.button_point(x.BTN_ERASE))
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    x.press(e, q, "&Yes")
    x.wait_for("the question about the file", lambda: "на диске?" in "\n".join(x.box(insp, r"^Confirm$")["texts"]))
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    x.press(e, q, "&Yes" if keep_file else "&No")
    wait_main(insp, hwnd, "the record removed", lambda mm: mm.count == before - 1)


def come_back(e, insp, proc, hwnd, reload: bool) -> None:
    """Activates an unchanged copy whose file the other copy saved: it offers the file again."""
    x.activate(e, Main(insp, hwnd).top["rect"])
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    e.check(any("Загрузить его заново?" in t for t in q["texts"]), f"the reload question says {q['texts']!r}")
    e.screen.answer(r"^Confirm$", "alt+y" if reload else "alt+n", proc=proc)


def save(e, insp, hwnd) -> None:
    x.activate(e, Main(insp, hwnd).top["rect"])
    e.screen.key("ctrl+s")


def wait_saved(insp, hwnd) -> None:
    wait_main(insp, hwnd, "Save to be disabled", lambda mm: mm.button(x.BTN_SAVE)["enabled"] == 0, timeout=20)


def edit_menu_shot(e, insp, hwnd, label: str) -> None:
    """Opens "&Правка" with the keyboard, takes a screenshot, closes it."""
    x.activate(e, Main(insp, hwnd).top["rect"])
    e.screen.key("F10")
    time.sleep(0.2)
    e.screen.key("Right")
    e.screen.key("Down")
    time.sleep(0.6)
    e.shot(label)
    e.screen.key("Escape")
    e.screen.key("Escape")
    time.sleep(0.3)


def run(e):
    one_window(e)
    two_copies(e)


def one_window(e):
    x.seed_settings(e, enabledeffile=0, FLeft=0, FTop=0)
    lst = e.work / "Список для отмены.tvr"
    scratch = e.work / f"в корзину {os.getpid()}_{int(time.time())}.txt"
    scratch.write_bytes("черновик\r\n".encode("cp1251"))
    records = RECORDS[:4] + [("Черновик в корзину", e.wine_path(scratch), "")]
    lst.write_bytes(x.list_bytes(records))
    proc, insp, _ = x.start_with(e, e.wine_path(lst), rows=len(records))
    hwnd = next(iter(main_hwnds(insp)))

    # Ctrl+Z after a Change: the record and the saved state come back.
    change(e, insp, hwnd, 2, "Изменено по ошибке")
    m = Main(insp, hwnd)
    e.check(m.button(x.BTN_SAVE)["enabled"] == 1, "Save is not enabled after the change")
    edit_menu_shot(e, insp, hwnd, "edit-menu-after-change")
    click_row(e, insp, hwnd, 2)
    e.screen.key("ctrl+z")
    m = wait_main(insp, hwnd, "the change undone", lambda mm: tuple(mm.cells(1)) == records[1])
    e.check(m.button(x.BTN_SAVE)["enabled"] == 0, "Save stays enabled after undoing back to the file")
    e.check(m.fields == records[1], f"the editor shows {m.fields!r} after the undo")
    e.check_window_painted(e.screen.wait_window(x.MAIN_TITLE, timeout=5), "undo-change")
    edit_menu_shot(e, insp, hwnd, "edit-menu-after-undo")

    # Ctrl+Z in a field is the field's own: the typing goes, the list stays.
    set_field(e, insp, hwnd, "comment", "набрано в поле")
    e.screen.key("ctrl+z")
    m = wait_main(insp, hwnd, "the field's own undo", lambda mm: mm.fields[2] != "набрано в поле")
    e.check(tuple(m.cells(1)) == records[1], f"Ctrl+Z in a field changed the list: {m.cells(1)!r}")
    e.check(m.fields[2] == records[1][2], f"the comment field shows {m.fields[2]!r} after its own Ctrl+Z")

    # Ctrl+Z after a Remove whose file went to the recycle bin.
    remove(e, insp, proc, hwnd, 5, keep_file=False)
    x.wait_for("the file to go to the recycle bin", lambda: not scratch.exists(), timeout=10)
    click_row(e, insp, hwnd, 1)
    e.screen.key("ctrl+z")
    notice = ("Запись возвращена в список.\n\rЕё файл \"" + e.wine_path(scratch) +
              "\"\n\rбыл перемещён в Корзину: восстановите его оттуда.")
    b = x.wait_for("the notice about the file", lambda: x.box_says(insp, r"^Orvane Tavrix$", notice), timeout=10)
    x.check_painted(e, e.screen.wait_window(r"^Orvane Tavrix$", timeout=5, proc=proc), "undo-remove-notice")
    x.press(e, b, "OK")
    m = wait_main(insp, hwnd, "the removed record back", lambda mm: mm.count == 5)
    e.check(tuple(m.cells(4)) == records[4] and m.row == 5, f"row 5 is {m.cells(4)!r}, current {m.row}")

    # Ctrl+Z after a drop.
    dropped = e.work / "Перетащенный.txt"
    dropped.write_bytes(b"dropped\r\n")
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    from importlib import import_module
    drop = import_module("28_conveniences").drop_files
    drop(e, e.screen.wait_window(x.MAIN_TITLE, timeout=5), x.centre(Main(insp, hwnd).table), [dropped])
    wait_main(insp, hwnd, "the dropped file as a record", lambda mm: mm.count == 6)
    click_row(e, insp, hwnd, 1)
    e.screen.key("ctrl+z")
    m = wait_main(insp, hwnd, "the drop undone", lambda mm: mm.count == 5)
    e.check(rows_of(m) == records, f"after undoing the drop the table holds {rows_of(m)!r}")
    e.check(m.button(x.BTN_SAVE)["enabled"] == 0, "Save stays enabled after undoing everything")

    # Save as to a copy keeps the list unsaved: Alt+F4 asks.
    change(e, insp, hwnd, 3, "Изменено перед копией")
    # Ctrl+Z in the find dialog's field is that field's own too.
    e.screen.key("ctrl+f")
    e.screen.wait_window(r"^Поиск по списку$", timeout=15, proc=proc)
    time.sleep(0.4)
    x.type_checked(e, insp, r"^Поиск по списку$", "abc")
    e.screen.key("ctrl+z")
    time.sleep(0.8)
    m = Main(insp, hwnd)
    e.check(m.cells(2)[0] == "Изменено перед копией", f"Ctrl+Z in the find field undid the Change: {m.cells(2)!r}")
    e.screen.key("Escape")
    x.wait_for("the find dialog to hide", lambda: not e.screen.windows(r"^Поиск по списку$"), timeout=10)
    copy = e.work / "копия.tvr"
    e.screen.key("ctrl+shift+s")
    e.screen.wait_window(r"^Укажите новое имя файла$", timeout=20, proc=proc)
    time.sleep(0.5)
    x.type_checked(e, insp, r"^Укажите новое имя файла$", e.wine_path(copy))
    e.screen.key("Return")
    x.wait_for("the copy", lambda: copy.exists(), timeout=20)
    m = wait_main(insp, hwnd, "the window after Save as", lambda mm: True)
    e.check(m.button(x.BTN_SAVE)["enabled"] == 1, "Save as to a copy cleared the unsaved state")
    e.check(x.read_list(copy)["records"][2][0] == "Изменено перед копией", "the copy lacks the change")
    e.check(x.read_list(lst)["records"][2] == records[2], "Save as wrote the list's own file")
    x.activate(e, m.top["rect"])
    e.screen.key("alt+F4")
    q = x.wait_box(e, insp, r"^Warning$", proc=proc)
    x.box_says(insp, r"^Warning$", "В текущий список были внесены изменения.\n\rСохранить их?")
    x.check_painted(e, e.screen.wait_window(r"^Warning$", timeout=5, proc=proc), "close-asks-after-save-as")
    x.press(e, q, "&No")
    e.check(e.wait_exit(proc, 30) == 0, "the program did not end after No")


def start_at(e, insp, lst, left: int, rows: int):
    """Starts one more copy with its window at `left`; gives (proc, hwnd)."""
    x.seed_settings(e, enabledeffile=0, FLeft=left, FTop=0)
    before = main_hwnds(insp)
    proc = e.start_tavrix(e.wine_path(lst))
    e.wait_main_window(proc)
    hwnd = x.wait_for("the new main window", lambda: next(iter(main_hwnds(insp) - before), None), timeout=30)
    wait_main(insp, hwnd, "the list shown", lambda mm: mm.count == rows, rows=rows)
    return proc, hwnd


def two_copies(e):
    lst = e.work / "Общий список.tvr"
    lst.write_bytes(x.list_bytes(RECORDS))
    insp = x.Inspector(e)
    proc_a, a = start_at(e, insp, lst, 0, len(RECORDS))
    proc_b, b = start_at(e, insp, lst, 640, len(RECORDS))
    e.shot("two-copies")

    # A: change 1, add one, remove 5; save (the file is as A loaded it: no question).
    x.activate(e, Main(insp, a).top["rect"])
    change(e, insp, a, 1, "Руководство (правка A)")
    add(e, insp, a, ("Запись A", "a.txt", ""))
    remove(e, insp, proc_a, a, 5)
    save(e, insp, a)
    wait_saved(insp, a)

    # B: change 3, add one, remove 6; save: asked, merged. (Coming back to B, still
    # unchanged, first offers A's file: declined.)
    come_back(e, insp, proc_b, b, reload=False)
    change(e, insp, b, 3, "Протокол (правка B)")
    add(e, insp, b, ("Запись B", "b.txt", ""))
    remove(e, insp, proc_b, b, 6)
    save(e, insp, b)
    q = x.wait_box(e, insp, r"^Warning$", proc=proc_b)
    e.check(any("изменён другой программой" in t for t in q["texts"]), f"the question says {q['texts']!r}")
    e.check(q["buttons"] == ["&Yes", "&No", "Cancel", "&Help"], f"the question's buttons are {q['buttons']!r}")
    x.check_painted(e, e.screen.wait_window(r"^Warning$", timeout=5, proc=proc_b), "merge-question")
    x.press(e, q, "&Yes")
    info = x.wait_box(e, insp, r"^Information$", proc=proc_b)
    x.check_painted(e, e.screen.wait_window(r"^Information$", timeout=5, proc=proc_b), "merge-report")
    e.check(any("Добавлено или изменено записей: 2" in t for t in info["texts"]), f"the report: {info['texts']!r}")
    x.press(e, info, "OK")
    wait_saved(insp, b)
    expected = [("Руководство (правка A)",) + RECORDS[0][1:], RECORDS[1],
                ("Протокол (правка B)",) + RECORDS[2][1:], RECORDS[3],
                ("Запись B", "b.txt", ""), ("Запись A", "a.txt", "")]  # both put in at the end: the user's first
    saved = x.read_list(lst)["records"]
    e.check(saved == expected, f"the file holds {saved!r}, expected {expected!r}")
    e.check(rows_of(Main(insp, b, 10)) == expected, "B's table does not show the merged list")
    e.check_window_painted(e.screen.wait_window(x.MAIN_TITLE, timeout=5, proc=proc_b), "b-merged")

    # A, unchanged since its save, is offered the file again when activated.
    x.activate(e, Main(insp, a).top["rect"])
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc_a)
    e.check(any("Загрузить его заново?" in t for t in q["texts"]), f"the reload question says {q['texts']!r}")
    x.check_painted(e, e.screen.wait_window(r"^Confirm$", timeout=5, proc=proc_a), "reload-question")
    x.press(e, q, "&Yes")
    wait_main(insp, a, "A showing the merged list", lambda mm: rows_of(mm) == expected, rows=10)

    # Both change record 2: both versions stay, the user's first.
    change(e, insp, a, 2, "Приказ (версия A)")
    save(e, insp, a)
    wait_saved(insp, a)
    come_back(e, insp, proc_b, b, reload=False)
    change(e, insp, b, 2, "Приказ (версия B)")
    save(e, insp, b)
    q = x.wait_box(e, insp, r"^Warning$", proc=proc_b)
    x.press(e, q, "&Yes")
    info = x.wait_box(e, insp, r"^Information$", proc=proc_b)
    e.check(any("Конфликтов: 1" in t for t in info["texts"]), f"the report: {info['texts']!r}")
    e.shot("conflict-report")
    x.press(e, info, "OK")
    wait_saved(insp, b)
    names = [r[0] for r in x.read_list(lst)["records"]]
    e.check(names[1:3] == ["Приказ (версия B)", "Приказ (версия A)"], f"the file's records: {names!r}")

    # A third program replaces the file with the same size and time stamp.
    st = lst.stat()
    data = bytearray(lst.read_bytes())
    at = data.index("Смета".encode("cp1251")) if "Смета".encode("cp1251") in data else data.index(b"a.txt")
    data[at] = ord("X")
    tmp = lst.with_suffix(".new")
    tmp.write_bytes(bytes(data))
    os.utime(tmp, ns=(st.st_atime_ns, st.st_mtime_ns))
    os.replace(tmp, lst)
    e.check(lst.stat().st_size == st.st_size and lst.stat().st_mtime_ns == st.st_mtime_ns,
            "the replaced file differs in size or time")
    change(e, insp, b, 4, "План (после подмены)")
    save(e, insp, b)
    q = x.wait_box(e, insp, r"^Warning$", proc=proc_b)
    e.check(any("изменён другой программой" in t for t in q["texts"]), "the replaced file was not noticed")
    x.press(e, q, "Cancel")
    time.sleep(0.5)
    e.check(bytes(data) == lst.read_bytes(), "Cancel wrote over the other program's file")

    # B closes without saving; A (unchanged) closes without a question.
    x.activate(e, Main(insp, b).top["rect"])
    e.screen.key("alt+F4")
    q = x.wait_box(e, insp, r"^Warning$", proc=proc_b)
    x.press(e, q, "&No")
    e.check(e.wait_exit(proc_b, 30) == 0, "B did not end")
    x.activate(e, Main(insp, a).top["rect"])
    q = None
    try:
        q = x.wait_box(e, insp, r"^Confirm$", proc=proc_a, timeout=4)  # the file changed again meanwhile
    except Exception:
        pass
    if q:
        x.press(e, q, "&No")
    e.screen.key("alt+F4")
    e.check(e.wait_exit(proc_a, 30) == 0, "A did not end")
