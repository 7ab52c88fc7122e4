"""No keystroke loses a record or a document, tried as a user on the real window.

One program session over three lists, each step checked on the files on disk:
- Print on a record whose file is a batch file starts nothing: the "no associated
  program" message comes and the batch file's marker never appears.
- Remove, Yes, then Escape at "Оставить файл ... на диске?": the file stays; the same
  through the menu item and the box's close box. The editor panel then shows the
  record that moved up into the current row.
- Remove, Yes, Yes, then Enter and Ctrl+S: the record that moved up is saved as it was,
  not with the removed record's texts; likewise Ctrl+O of another list, Enter, Ctrl+S.
- On a list with its own documents' folders (MainDir, DefDir) Remove names and, on No,
  deletes the file that Open (Ctrl+W, in Notepad) shows, not a same-named file of the
  program's template folder.
- Ins in one list, Ctrl+O another (not saving the first), Ins, Ctrl+S: the second
  list's records are saved unchanged, with one empty record added; the first list's
  file is untouched.

The checks of what the user gets (files on disk, the editor panel, the boxes' texts)
are collected, so that a run shows every story that fails, not only the first; a step
the driving itself depends on fails at once."""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 240
OPEN_DIALOG = r"^(Open|Открыть)$"
NO_PRINT_PROGRAM = ("Для файла указанного типа отсутствует ассоциированная программа.\n\r"
                    "Проверьте наличие программы, печатающую файл указанного типа.")
NOTEPAD = r" - (Notepad|Блокнот)$"
SAVE_CHANGES = "В текущем списке имеются изменения.\n\rСохранить их?"


class Findings:
    """Checks whose failure is noted and reported at the end of the scenario."""

    def __init__(self):
        self.failed = []

    def check(self, condition, message):
        if not condition:
            print(f"e2e: 22_data_safety: {message}", flush=True)
            self.failed.append(message)
        return bool(condition)


def notepads(insp):
    return [w for w in insp.windows() if w["depth"] == 0 and re.search(NOTEPAD, w["text"])]


def keep_question(file_name):
    return f"Оставить файл \"{file_name}\"\n\rна диске?"


def table(insp, rows):
    m = x.MainWindow(insp, rows=rows + 1)
    return m, [tuple(m.cells(i) or ()) for i in range(m.count)]


def wait_rows(insp, count):
    return x.wait_for(f"{count} rows in the table", lambda: (lambda mm: mm if mm.count == count else None)(
        x.MainWindow(insp, rows=count + 1)))


def focus_main(e, insp):
    x.activate(e, x.MainWindow(insp).top["rect"])


def save(e, insp, lst):
    """Ctrl+S, and wait until the file was written and Save is disabled again."""
    before = lst.stat().st_mtime_ns
    focus_main(e, insp)
    e.screen.key("ctrl+s")
    x.wait_for(f"{lst.name} to be saved", lambda: lst.stat().st_mtime_ns != before)
    x.wait_for("Save to be disabled", lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0)


def open_list(e, proc, insp, lst, count, save_answer=None, typing=None):
    """Ctrl+O, the question about the editor's typing (typing: its text and the
    answer) and the unsaved-changes question answered with save_answer (when they
    are expected), the path typed into the open dialog; waits for count rows."""
    focus_main(e, insp)
    e.screen.key("ctrl+o")
    if typing is not None:
        q = x.wait_box(e, insp, r"^Warning$", proc=proc)
        x.box_says(insp, r"^Warning$", typing[0])
        x.press(e, q, typing[1])
        wait_gone(insp, q["window"]["hwnd"])
    if save_answer is not None:
        q = x.wait_box(e, insp, r"^Warning$", proc=proc)
        x.box_says(insp, r"^Warning$", SAVE_CHANGES)
        x.press(e, q, save_answer)
    e.screen.wait_window(OPEN_DIALOG, timeout=20, proc=proc)
    time.sleep(0.5)
    x.type_checked(e, insp, OPEN_DIALOG, e.wine_path(lst))
    e.screen.key("Return")
    e.screen.wait_no_window(OPEN_DIALOG, timeout=20)
    return x.wait_for(f"{lst.name} in the table", lambda: (lambda mm: mm if mm.count == count and all(
        mm.cells(i) for i in range(count)) else None)(x.MainWindow(insp, rows=count + 1)))


def first_question(e, proc, insp, name):
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    x.box_says(insp, r"^Confirm$", f"Удалить \"{name}\"\n\rиз списка?")
    x.press(e, q, "&Yes")


def second_question(e, insp, file_name):
    """Waits for the question about the file; gives the box, or None when another
    file is named (noted by the caller)."""
    want = keep_question(file_name)
    try:
        return x.wait_for("the question about the file", lambda: x.box_says(insp, r"^Confirm$", want), timeout=10)
    except x.DriverError:
        return None


def box_text(insp, title):
    try:
        return x.box(insp, title, x.MESSAGE_CLASS)["texts"]
    except x.DriverError:
        return None


def close_box_point(b):
    """The close box at the right end of a box's caption (Wine draws the frame)."""
    left, top, right, bottom = b["window"]["rect"]
    return right - 13, top + 11


def wait_gone(insp, hwnd, timeout=5):
    x.wait_for("the box to close", lambda: all(w["hwnd"] != hwnd for w in insp.windows() if w["depth"] == 0),
               timeout=timeout)


def run(e):
    f = Findings()
    x.seed_settings(e, enabledeffile=0)
    prog = e.copy_program(e.work / "prog")  # its template folder gets a decoy
    files = e.work / "files"
    files.mkdir()
    docs = e.work / "docs"
    docs.mkdir()

    report = files / "otchet.doc"
    reference = files / "spravka.doc"
    draft = files / "chernovik.doc"
    marker = files / "ran.txt"
    batch = files / "zapusk.bat"
    for p in (report, reference, draft):
        p.write_bytes(("Документ " + p.stem + "\r\n").encode("cp1251"))
    batch.write_bytes(f"@echo off\r\necho x > {e.wine_path(marker)}\r\n".encode("cp1251"))

    first = [
        ("Годовой отчёт", e.wine_path(report), "Остаётся на диске при Escape"),
        ("Справка о работе", e.wine_path(reference), "Остаётся при закрытии окна вопроса"),
        ("План работ на квартал", "plan.txt", "Сроки и ответственные"),
        ("Черновик письма", e.wine_path(draft), "Удаляется из списка, файл остаётся"),
        ("Приказ о режиме работы", "prikaz.txt", "Приказ № 14 от 2 февраля"),
        ("Пакетный файл", e.wine_path(batch), "Печать его не запускает"),
    ]
    list1 = e.work / "perviy.tvr"
    list1.write_bytes(x.list_bytes(first))

    # A list whose documents lie in its own folders: MainDir = the work folder, DefDir = docs\.
    act = docs / "akt.txt"
    act.write_bytes(b"Act of reconciliation: the list's own copy\r\n")
    decoy = prog / "template" / "akt.txt"
    decoy.write_bytes(b"Sample act of the program's template folder\r\n")
    second = [
        ("Акт сверки", "akt.txt", "Лежит в папке списка"),
        ("Договор поставки", "dogovor.doc", "№ 12/2026"),
        ("Счёт на оплату", "schet.xls", "Оплатить до 15 марта"),
        ("Накладная", "nakladnaya.doc", "Получено на складе"),
    ]
    main_dir = e.wine_path(e.work)
    list2 = e.work / "vtoroy.tvr"
    list2.write_bytes(x.list_bytes(second, defdir="docs\\", maindir=main_dir, title="Список с папками"))

    third = [
        ("Заявка на закупку", "zayavka.doc", "Отдел снабжения"),
        ("Служебная записка", "zapiska.doc", "О графике отпусков"),
        ("Протокол совещания", "protokol.txt", "Решения по плану"),
        ("Письмо партнёру", "pismo.doc", "Ответ до пятницы"),
    ]
    list3 = e.work / "tretiy.tvr"
    list3.write_bytes(x.list_bytes(third))

    proc, insp, m = start(e, prog, list1, len(first))
    e.check(m.count == len(first), f"the first list shows {m.count} rows")

    # Print on a batch file: the message of the print table, and nothing runs.
    m = x.click_row(e, insp, 6)
    e.screen.key("ctrl+p")
    try:
        b = x.wait_box(e, insp, r"^Orvane Tavrix$", proc=proc, timeout=10)
    except x.DriverError:
        b = None
    if f.check(b is not None, "Print on the batch file showed no message"):
        f.check(box_text(insp, r"^Orvane Tavrix$") and _says(insp, r"^Orvane Tavrix$", NO_PRINT_PROGRAM),
                f"Print on the batch file says {box_text(insp, r'^Orvane Tavrix$')!r}")
        time.sleep(0.3)
        e.shot("print-message")
        x.press(e, b, "OK")
        wait_gone(insp, b["window"]["hwnd"])
    # A batch file that was run would have been started by now, in a command processor.
    e.wait_idle(proc)
    x.wait_programs_end(e, "cmd.exe")
    f.check(not marker.exists(), "Print ran the batch file: its marker file was written")

    # Remove with the toolbar button, Yes, then Escape at the question about the file.
    m = x.click_row(e, insp, 1)
    x.click_button(e, insp, x.BTN_ERASE)
    first_question(e, proc, insp, first[0][0])
    q = second_question(e, insp, e.wine_path(report))
    e.check(q is not None, f"the question about the file says {box_text(insp, r'^Confirm$')!r}")
    e.shot("keep-file-question")
    e.screen.answer(r"^Confirm$", "Escape", proc=proc)
    m = wait_rows(insp, len(first) - 1)
    shown = e.wait_idle(proc)
    f.check(report.exists(), "Escape at \"Оставить файл\" deleted the file")
    f.check("Orvane Tavrix" not in shown, f"a message came after Escape: {shown}")
    f.check(m.row == 1 and tuple(m.cells(0)) == first[1], f"after Remove row {m.row} shows {m.cells(0)!r}")
    f.check(m.fields == first[1], f"after Remove the editor panel shows {m.fields!r}, not {first[1]!r}")
    e.check_window_painted(e.wait_main_window(proc, 5), "after-escape")

    # The same through the menu item, closing the second question with its close box.
    x.menu(e, insp, x.MENU_EDIT, x.ITEM_REMOVE)
    first_question(e, proc, insp, first[1][0])
    q = second_question(e, insp, e.wine_path(reference))
    e.check(q is not None, f"the question about the file says {box_text(insp, r'^Confirm$')!r}")
    x.activate(e, q["window"]["rect"])
    x.check_painted(e, e.screen.wait_window(r"^Confirm$", timeout=5, proc=proc), "keep-file-question-close-box")
    x.click(e, *close_box_point(q))
    wait_gone(insp, q["window"]["hwnd"])
    m = wait_rows(insp, len(first) - 2)
    shown = e.wait_idle(proc)
    f.check(reference.exists(), "closing \"Оставить файл\" with its close box deleted the file")
    f.check("Orvane Tavrix" not in shown, f"a message came after the close box: {shown}")

    # Remove the second row, keep its file; Enter then writes the panel into the record
    # that moved up: it must hold that record's own texts.
    left = first[2:3] + first[4:]
    m = x.click_row(e, insp, 2)
    e.check(m.fields == first[3], f"the panel shows {m.fields!r} on the draft's row")
    x.click_button(e, insp, x.BTN_ERASE)
    first_question(e, proc, insp, first[3][0])
    q = second_question(e, insp, e.wine_path(draft))
    e.check(q is not None, f"the question about the file says {box_text(insp, r'^Confirm$')!r}")
    x.press(e, q, "&Yes")
    wait_gone(insp, q["window"]["hwnd"])
    m = wait_rows(insp, len(left))
    f.check(draft.exists(), "Yes at \"Оставить файл\" deleted the file")
    f.check(m.row == 2 and m.fields == left[1],
            f"after Remove row {m.row} is current and the panel shows {m.fields!r}, not {left[1]!r}")
    e.shot("panel-after-remove")
    e.check(m.button(x.BTN_CHANGE)["enabled"] == 1, "Change is disabled after Remove")
    focus_main(e, insp)
    e.screen.key("Return")
    e.wait_idle(proc)
    save(e, insp, list1)
    saved = x.read_list(list1)["records"]
    f.check(saved == left, f"Remove then Enter saved {saved!r}, expected {left!r}")

    # Ctrl+O of a list with its own folders: the panel shows the new current row.
    m = open_list(e, proc, insp, list2, len(second))
    row = m.row
    e.check(1 <= row <= len(second), f"after Ctrl+O row {row} is current")
    f.check(m.fields == second[row - 1],
            f"after Ctrl+O row {row} is current and the panel shows {m.fields!r}, not {second[row - 1]!r}")
    e.shot("panel-after-open")
    focus_main(e, insp)
    e.screen.key("Return")
    x.wait_for("Enter to run Change (Save enabled)",
               lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 1, timeout=10)
    save(e, insp, list2)
    saved = x.read_list(list2)
    f.check(saved["records"] == second, f"Ctrl+O then Enter saved {saved['records']!r}, expected {second!r}")
    e.check(saved["header"].get("MAINDIR") == main_dir and saved["header"].get("DEFDIR") == "docs\\",
            f"the list's folders were not kept: {saved['header']!r}")

    # Remove names, and on No deletes, MainDir\DefDir\name: the file Open would open.
    m = x.click_row(e, insp, 1)
    e.screen.key("ctrl+w")
    pad = x.wait_for("Notepad with akt.txt", lambda: next(
        (w for w in notepads(insp) if "akt" in w["text"]), None), timeout=30)
    shown = x.wait_for("Notepad's text", lambda: "".join(
        c["text"] for c in insp.top(NOTEPAD)[1] if c["class"].lower() == "edit"))
    e.check("the list's own copy" in shown, f"Ctrl+W opened a file that says {shown!r}")
    x.activate(e, pad["rect"])
    e.screen.key("alt+F4")
    x.wait_for("Notepad to close", lambda: not notepads(insp))
    focus_main(e, insp)
    x.click_row(e, insp, 1)
    x.click_button(e, insp, x.BTN_ERASE)
    first_question(e, proc, insp, second[0][0])
    resolved = main_dir + "\\docs\\akt.txt"
    q = second_question(e, insp, resolved)
    f.check(q is not None, f"the question about the file says {box_text(insp, r'^Confirm$')!r}, "
                           f"not {keep_question(resolved)!r}")
    e.shot("keep-file-question-list-folders")
    e.screen.answer(r"^Confirm$", "alt+n", proc=proc)
    m = wait_rows(insp, len(second) - 1)
    e.wait_idle(proc)
    gone = not act.exists()
    f.check(gone, "No at \"Оставить файл\" left the list's own document on disk")
    f.check(decoy.exists(), "No at \"Оставить файл\" deleted the program's template\\akt.txt")
    msg = box_text(insp, r"^Orvane Tavrix$")
    if msg:
        f.check(False, f"a message came after No: {msg!r}")
        e.screen.answer(r"^Orvane Tavrix$", "Return", proc=proc)
    kept2 = x.read_list(list2)["records"][1:]
    save(e, insp, list2)
    e.check(x.read_list(list2)["records"] == kept2, "the second list was not saved without its first record")
    list2_bytes = list2.read_bytes()

    # Ins in the second list, a draft typed, then Ctrl+O of the third list without saving.
    focus_main(e, insp)
    e.screen.key("Insert")
    m = wait_rows(insp, len(kept2) + 1)
    e.check(m.row == len(kept2) + 1 and m.fields == ("", "", ""), f"after Ins: row {m.row}, fields {m.fields!r}")
    x.type_checked(e, insp, x.MAIN_TITLE, "Черновик из второго списка")
    e.screen.key("Tab")
    x.type_checked(e, insp, x.MAIN_TITLE, "chernovik-2.doc")
    m = open_list(e, proc, insp, list3, len(third), save_answer="&No",
                  typing=(f"Текст новой записи {len(kept2) + 1} не внесён в список.\n\rВнести его?", "&No"))
    e.screen.key("Insert")
    m = wait_rows(insp, len(third) + 1)
    f.check(m.row == len(third) + 1 and m.fields == ("", "", ""),
            f"Ins in the third list: row {m.row} current, fields {m.fields!r}")
    m, rows = table(insp, len(third) + 1)
    f.check(rows[:len(third)] == third, f"after Ins the third list's table shows {rows[:len(third)]!r}")
    e.check_window_painted(e.wait_main_window(proc, 5), "after-ins-in-other-list")
    save(e, insp, list3)
    saved = x.read_list(list3)["records"]
    want = third + [("", "", "")]
    f.check(saved == want, f"Ins, Ctrl+O, Ins, Ctrl+S saved {saved!r}, expected {want!r}")
    f.check(list2.read_bytes() == list2_bytes, "the second list's file changed though its changes were not saved")

    x.close_program(e, proc, insp)  # saved: closes without a question
    e.check(not f.failed, f"{len(f.failed)} checks failed: " + "; ".join(m[:150] for m in f.failed))


def _says(insp, title, text):
    try:
        x.box_says(insp, title, text)
        return True
    except AssertionError:
        return False


def start(e, prog, lst, count):
    """Starts the program copy with a list; gives (proc, inspector, main) once the
    table shows the list's count rows."""
    proc = e.start_tavrix(e.wine_path(lst), exe=prog / "tavrix.exe")
    e.wait_main_window(proc)
    insp = x.Inspector(e)
    m = x.main_window(e, insp, count + 1)
    x.activate(e, m.top["rect"])
    return proc, insp, x.wait_for("the list in the table", lambda: (lambda mm: mm if mm.count == count else None)(
        x.MainWindow(insp, rows=count + 1)))
