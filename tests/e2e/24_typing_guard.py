"""What the user types stays theirs, on the real window: typing while auto-scroll runs at
its fastest ends in the record the panel showed when the typing began (30 tries), the
panel marks typing that is not in its record yet and names that record; a close request
from the task bar while any question or dialog is open is refused, with no question put
over the open one; a list dropped onto the window behind the Remove question and behind
the save questions changes nothing, and the files on disk hold what the answers said."""

import importlib
import random
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 900
INTERVAL = 500  # ms, the fastest speed
TRIES = 30
DROP = Path(__file__).resolve().parents[2] / "tools" / "driver" / "xdnd_drop.py"
OPEN_DIALOG = r"^(Open|Открыть)$"
FIND = r"^Поиск по списку$"


_WINMSG_C = r"""
#include <windows.h>
#include <stdlib.h>
/* winmsg close HWND: posts WM_CLOSE, as another program or a task bar may.
   winmsg endsession HWND: sends WM_QUERYENDSESSION as a log-off does; exit code 11
   when the window lets the session end, 10 when it refuses, 1 when it gave no answer. */
int wmain(int argc, wchar_t **argv) {
    if (argc < 3) return 2;
    HWND h = (HWND)(ULONG_PTR)wcstoul(argv[2], NULL, 10);
    if (!wcscmp(argv[1], L"close")) return PostMessageW(h, WM_CLOSE, 0, 0) ? 0 : 1;
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 120000, &r)) return 1;
    return r ? 11 : 10;
}
"""


class Messages:
    """Close requests from outside the program: the task bar's Close (WM_SYSCOMMAND
    SC_CLOSE, the window-state scenario's helper), a posted WM_CLOSE, the session's end."""

    def __init__(self, e):
        self.e = e
        self.bar = importlib.import_module("25_window_state").TaskBar(e)
        self.exe = x.windows_helper(e, "winmsg", _WINMSG_C)

    def close(self, main: dict) -> None:
        self.bar.send(main, "close")
        r = self.e.wine.run([self.exe, "close", main["hwnd"]], timeout=60)
        if r.returncode != 0:
            raise x.DriverError("winmsg could not post WM_CLOSE")

    def end_session(self, main: dict):
        """Starts asking; gives the process, whose exit code is the answer."""
        return self.e.wine.start([self.exe, "endsession", main["hwnd"]])


def titles(insp):
    """The titles of the visible top-level windows, sorted."""
    return sorted(w["text"] for w in insp.windows() if w["depth"] == 0)


def drop(e, insp, files):
    """Drops files onto the main window's table as a file manager does; gives whether
    the drop went through at the X level (a window behind a box may refuse it there)."""
    m = x.MainWindow(insp)
    window = e.screen.wait_window(x.MAIN_TITLE, timeout=5)
    px, py = x.centre(m.table)
    r = subprocess.run(["/usr/bin/python3", str(DROP), str(window), str(px), str(py), *map(str, files)],
                       capture_output=True, text=True, timeout=60, env=e.screen.env)
    return r.returncode == 0


def mark(insp):
    """The panel's mark beside its first heading ("" when there is none)."""
    m = x.MainWindow(insp)
    texts = [w["text"] for w in m.children if w["class"].lower() == "static" and w["text"].startswith("*")]
    return texts[0] if texts else ""


def typing_under_autoscroll(e, rng):
    records = [(f"Запись {i:03d}", f"zapis{i:03d}.txt", f"Примечание {i}") for i in range(1, 151)]
    x.seed_settings(e, int=INTERVAL)
    lst = e.work / "Набор при автопрокрутке.tvr"
    lst.write_bytes(x.list_bytes(records))
    proc, insp, main = x.start_with(e, e.wine_path(lst))
    x.click_row(e, insp, 1)
    x.click_button(e, insp, x.BTN_SCROLL)
    typed = {}  # location (the record's identity here) -> the name typed for it
    for i in range(TRIES):
        time.sleep(rng.uniform(0.0, 1.2))  # anywhere between two ticks
        m = x.MainWindow(insp)
        x.click(e, *m.field_point("name"))
        time.sleep(rng.uniform(0.0, 0.3))
        seen = x.MainWindow(insp).fields  # what the panel shows as the user begins
        text = f"Правка {i + 1:02d}"
        e.screen.key("ctrl+a")
        x.type_checked(e, insp, x.MAIN_TITLE, text)
        time.sleep(2 * INTERVAL / 1000)  # ticks come meanwhile
        m = x.MainWindow(insp)
        e.check(m.fields[0] == text and m.fields[1:] == seen[1:],
                f"try {i + 1}: the panel showed {seen!r} as the typing began and {m.fields!r} after it")
        row = m.row
        e.check(records[row - 1][1] == seen[1], f"try {i + 1}: row {row} is current, the panel shows {seen!r}")
        e.check(mark(insp) == f"* Изменено: Enter запишет в запись {row}",
                f"try {i + 1}: the panel's mark says {mark(insp)!r}")
        if i == 0:
            e.shot("typing-marked")
        e.screen.key("Return")
        typed[seen[1]] = text
        # Written into that record, and auto-scroll goes on from it.
        m = x.wait_for(f"try {i + 1}: auto-scroll to go on", lambda: (lambda mm: mm if mm.row != row else None)(
            x.MainWindow(insp, rows=row + 1)), timeout=5)
        e.check(m.cells(row - 1)[0] == text, f"try {i + 1}: record {row} shows {m.cells(row - 1)!r} after Enter")
        if i == 0:
            e.check(mark(insp) == "", f"the mark stays after Enter: {mark(insp)!r}")
            e.shot("typing-written")
    x.click_button(e, insp, x.BTN_SCROLL)  # stopped
    x.activate(e, x.MainWindow(insp).top["rect"])
    before = lst.stat().st_mtime_ns
    e.screen.key("ctrl+s")
    x.wait_for("the list to be saved", lambda: lst.stat().st_mtime_ns != before)
    saved = x.read_list(lst)["records"]
    for (name, path, comment), (sn, sp, sc) in zip(records, saved):
        want = typed.get(path, name)
        e.check((sn, sp, sc) == (want, path, comment), f"the saved record of {path} is {(sn, sp, sc)!r}, "
                f"expected {(want, path, comment)!r}")
    e.check(len(saved) == len(records), f"{len(saved)} records saved of {len(records)}")
    x.close_program(e, proc, insp)


def second_question(insp):
    """Waits for Remove's second question ("Оставить файл ...")."""
    x.wait_for("the second question", lambda: [t for t in x.box(insp, r"^Confirm$", x.MESSAGE_CLASS)["texts"]
                                               if t.startswith("Оставить")])


def close_refused(e, insp, bar, what, session_ends=None):
    """Sends the task bar's Close and WM_CLOSE to the main window while a box is open:
    nothing new shows, and the program goes on. With session_ends, the session's end
    is asked too and must be answered at once, as given, with no question."""
    before = titles(insp)
    bar.close(x.MainWindow(insp).top)
    time.sleep(1.5)
    after = titles(insp)
    e.check(after == before, f"a close request during {what} changed the windows {before!r} to {after!r}")
    if session_ends is not None:
        asking = bar.end_session(x.MainWindow(insp).top)
        code = e.wait_exit(asking, 30)
        e.check(code == (11 if session_ends else 10),
                f"the session's end during {what} was answered {code}, not {11 if session_ends else 10}")
        e.check(titles(insp) == before, f"the session's end during {what} put up {titles(insp)!r}")
    e.shot("close-during-" + what.replace(" ", "-"))


def nothing_followed(e, insp, what):
    """After the box is answered, the refused close does not come back."""
    time.sleep(1.0)
    tops = [w for w in insp.windows() if w["depth"] == 0 and w["class"] == x.MESSAGE_CLASS]
    e.check(not tops, f"after {what} a box came: {[w['text'] for w in tops]!r}")


def close_requests(e):
    records = [(f"Документ {i}", f"doc{i}.txt", "") for i in range(1, 6)]
    x.seed_settings(e)
    lst = e.work / "Закрытие во время вопросов.tvr"
    lst.write_bytes(x.list_bytes(records))
    proc, insp, main = x.start_with(e, e.wine_path(lst))
    bar = Messages(e)

    def dialog(open_keys, title, what, dismiss=("Escape",)):
        x.activate(e, x.MainWindow(insp).top["rect"])
        open_keys()
        e.screen.wait_window(title, timeout=20, proc=proc)
        time.sleep(0.8)
        close_refused(e, insp, bar, what)
        top, _ = insp.top(title)
        x.activate(e, top["rect"])
        for k in dismiss:
            e.screen.key(k)
        e.screen.wait_no_window(title, timeout=10)
        nothing_followed(e, insp, what)

    # Remove's two questions.
    x.click_row(e, insp, 2)
    x.click_button(e, insp, x.BTN_ERASE)
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    close_refused(e, insp, bar, "the Remove question", session_ends=True)  # nothing changed yet
    x.press(e, x.box_says(insp, r"^Confirm$", "Удалить \"Документ 2\"\n\rиз списка?"), "&Yes")
    second_question(insp)
    close_refused(e, insp, bar, "the file question")
    x.press(e, x.box(insp, r"^Confirm$", x.MESSAGE_CLASS), "&Yes")
    nothing_followed(e, insp, "the Remove questions")
    m = x.wait_for("the record to go", lambda: (lambda mm: mm if mm.count == 4 else None)(x.MainWindow(insp)))

    # The save question of Open list (the list is changed now), then its file dialog.
    x.activate(e, m.top["rect"])
    e.screen.key("ctrl+o")
    x.wait_box(e, insp, r"^Warning$", proc=proc)
    close_refused(e, insp, bar, "the save question", session_ends=False)
    x.press(e, x.box(insp, r"^Warning$", x.MESSAGE_CLASS), "Cancel")
    nothing_followed(e, insp, "the save question")

    def open_dialog():
        e.screen.key("ctrl+o")
        x.press(e, x.wait_box(e, insp, r"^Warning$", proc=proc), "&No")
    dialog(open_dialog, OPEN_DIALOG, "the open dialog")
    dialog(lambda: e.screen.key("ctrl+shift+s"), r"^Укажите новое имя файла$", "the save-as dialog")

    # The question about typing, and the document file dialog of the panel.
    x.click_row(e, insp, 1)
    x.set_field(e, insp, "name", "Черновик")
    e.check(mark(insp) == "* Изменено: Enter запишет в запись 1", f"the mark says {mark(insp)!r}")
    e.screen.key("ctrl+n")
    x.wait_box(e, insp, r"^Warning$", proc=proc)
    x.box_says(insp, r"^Warning$", "Изменения записи 1 \"Документ 1\" не внесены в список.\n\rВнести их?")
    close_refused(e, insp, bar, "the typing question")
    x.press(e, x.box(insp, r"^Warning$", x.MESSAGE_CLASS), "Cancel")
    nothing_followed(e, insp, "the typing question")
    e.check(x.MainWindow(insp).fields[0] == "Черновик", "Cancel did not keep the typing")
    m = x.MainWindow(insp)
    dialog(lambda: x.press(e, {"children": m.children, "buttons": [], "window": m.top}, "&Найти..."),
           r"^Укажите расположение файла на диске$", "the document file dialog")
    # Find next with the typing still there asks too: Yes writes it into record 1
    # and then the row moves.
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+f")
    e.screen.wait_window(FIND, timeout=10, proc=proc)
    time.sleep(0.5)
    x.press(e, x.box(insp, FIND), "Найти &далее")
    x.wait_box(e, insp, r"^Warning$", proc=proc)
    x.box_says(insp, r"^Warning$", "Изменения записи 1 \"Документ 1\" не внесены в список.\n\rВнести их?")
    x.press(e, x.box(insp, r"^Warning$", x.MESSAGE_CLASS), "&Yes")
    m = x.wait_for("Find next to move on", lambda: (lambda mm: mm if mm.row == 2 else None)(x.MainWindow(insp, 6)))
    e.check(m.cells(0)[0] == "Черновик" and m.fields[0] == "Документ 3",
            f"after Yes record 1 is {m.cells(0)!r} and the panel shows {m.fields!r}")
    e.check(mark(insp) == "", f"the mark stays after the typing was written: {mark(insp)!r}")
    x.press(e, x.box(insp, FIND), "&Закрыть")
    e.screen.wait_no_window(FIND, timeout=10)

    # The property dialogs, the About box and an information dialog over it.
    dialog(lambda: x.menu(e, insp, x.MENU_DOCUMENT, x.ITEM_LIST_PROPERTIES), r"^Свойсва списка$",
           "the list properties")
    dialog(lambda: x.menu(e, insp, x.MENU_EDIT, x.ITEM_PROGRAM_PROPERTIES), r"^Свойства программы$",
           "the program properties")
    x.menu(e, insp, x.MENU_HELP, 0)
    e.screen.wait_window(r"^About\.\.\.$", timeout=10, proc=proc)
    time.sleep(0.5)
    close_refused(e, insp, bar, "the About box")
    x.press(e, x.box(insp, r"^About\.\.\.$"), "&License...")
    e.screen.wait_window(r"^License$", timeout=10, proc=proc)
    time.sleep(0.8)
    close_refused(e, insp, bar, "the licence over the About box")
    x.activate(e, insp.top(r"^License$")[0]["rect"])
    e.screen.key("Escape")
    e.screen.wait_no_window(r"^License$", timeout=10)
    x.activate(e, insp.top(r"^About\.\.\.$")[0]["rect"])
    e.screen.key("Escape")
    e.screen.wait_no_window(r"^About\.\.\.$", timeout=10)
    nothing_followed(e, insp, "the About box")

    # With no box open the session's end asks about the changed list, and its answer counts.
    for answer, code in (("Cancel", 10), ("&No", 11)):
        asking = bar.end_session(x.MainWindow(insp).top)
        q = x.wait_box(e, insp, r"^Warning$", proc=proc)
        x.box_says(insp, r"^Warning$", "В текущий список были внесены изменения.\n\rСохранить их?")
        x.press(e, q, answer)
        got = e.wait_exit(asking, 30)
        e.check(got == code, f"the session's end answered {answer} gave {got}, not {code}")
    # And so does a close request; No ends the program.
    bar.close(x.MainWindow(insp).top)
    q = x.wait_box(e, insp, r"^Warning$", proc=proc)
    x.box_says(insp, r"^Warning$", "В текущий список были внесены изменения.\n\rСохранить их?")
    x.press(e, q, "&No")
    code = e.wait_exit(proc, 30)
    e.check(code == 0, f"tavrix.exe ended with {code}")
    e.check(x.read_list(lst)["records"] == records, "the list file changed though No was answered")


def drops_behind_questions(e):
    records = [(f"Документ {i}", f"doc{i}.txt", "") for i in range(1, 6)]
    other = [("Чужой список", "chuzhoj.txt", "не открывать")]
    x.seed_settings(e)
    lst = e.work / "Свой список.tvr"
    lst.write_bytes(x.list_bytes(records))
    dropped = e.work / "Брошенный список.tvr"
    dropped.write_bytes(x.list_bytes(other))
    dropped_bytes = dropped.read_bytes()
    loose = e.work / "Брошенный файл.txt"
    loose.write_bytes(b"x\r\n")
    proc, insp, main = x.start_with(e, e.wine_path(lst))

    # Behind Remove's question: neither a list nor a file gets in, and Yes removes
    # the record it named.
    x.click_row(e, insp, 2)
    x.click_button(e, insp, x.BTN_ERASE)
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    before = titles(insp)
    for files in ([dropped], [loose]):
        drop(e, insp, files)
        time.sleep(1.5)
        e.check(titles(insp) == before, f"a drop of {files[0].name} behind the Remove question changed the "
                f"windows to {titles(insp)!r}")
    e.shot("drop-behind-remove")
    x.press(e, x.box_says(insp, r"^Confirm$", "Удалить \"Документ 2\"\n\rиз списка?"), "&Yes")
    second_question(insp)
    x.press(e, x.box(insp, r"^Confirm$", x.MESSAGE_CLASS), "&Yes")
    m = x.wait_for("the record to go", lambda: (lambda mm: mm if mm.count == 4 else None)(x.MainWindow(insp, 6)))
    shown = [tuple(m.cells(i)) for i in range(4)]
    e.check(shown == records[:1] + records[2:], f"after the Remove the table shows {shown!r}")

    def drop_behind_question(keys, label, question, answer):
        x.activate(e, x.MainWindow(insp).top["rect"])
        e.screen.key(keys)
        x.wait_box(e, insp, r"^Warning$", proc=proc)
        drop(e, insp, [dropped])
        time.sleep(1.5)
        e.shot(label)
        x.press(e, x.box_says(insp, r"^Warning$", question), answer)

    # Behind the save question of Open list: Cancel, and the list is as it was.
    drop_behind_question("ctrl+o", "drop-behind-save-question",
                         "В текущем списке имеются изменения.\n\rСохранить их?", "Cancel")
    time.sleep(1.0)
    m = x.MainWindow(insp, 6)
    shown = [tuple(m.cells(i)) for i in range(m.count)]
    e.check(shown == records[:1] + records[2:], f"after Cancel the table shows {shown!r}")

    # Behind the close question: Yes saves this list, and the program ends.
    drop_behind_question("alt+F4", "drop-behind-close-question",
                         "В текущий список были внесены изменения.\n\rСохранить их?", "&Yes")
    code = e.wait_exit(proc, 30)
    e.check(code == 0, f"tavrix.exe ended with {code}")
    e.check(x.read_list(lst)["records"] == records[:1] + records[2:],
            f"the own list's file holds {x.read_list(lst)['records']!r}")
    e.check(dropped.read_bytes() == dropped_bytes, "the dropped list's file changed")
    e.check(loose.exists(), "the dropped file went")


def run(e):
    rng = random.Random(24)
    drops_behind_questions(e)
    close_requests(e)
    typing_under_autoscroll(e, rng)
