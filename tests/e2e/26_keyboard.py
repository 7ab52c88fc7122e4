"""The keyboard alone, as a user without a mouse: every "&" key of the main window
and of each dialog opens or presses its control, with Russian letters (the Russian
layout's character) and with Latin keys (the key that carries the letter on the
Russian layout, or the Latin letter of a Latin caption); the menus' own letters go
on working, also by place; and each dialog opens with the focus on its first
enabled control in each of its opening states, where Tab and Space work."""

import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402
from tavrix_driver import DriverError  # noqa: E402

TIMEOUT = 240
PROG = r"^Свойства программы$"
LISTP = r"^Свойсва списка$"
FIND = r"^Поиск по списку$"
ABOUT = r"^About\.\.\.$"
COPYRIGHT = r"^Copyright Information$"
LICENCE = r"^License$"
OPEN_DOC = r"^Укажите расположение файла на диске$"
PRINT = r"^(Print|Печать)$"  # the print dialog, or Wine's word that there is no printer

# Which control has the keyboard focus, read from a separate process
# (GetGUIThreadInfo of the foreground window's thread).
_FOCUS_C = r"""
#define UNICODE
#define _UNICODE
#include <windows.h>
#include <stdio.h>
static void put(const wchar_t *w) {
    char buf[2048];
    if (WideCharToMultiByte(CP_UTF8, 0, w, -1, buf, sizeof buf, NULL, NULL) <= 0) buf[0] = 0;
    for (const unsigned char *p = (const unsigned char *)buf; *p; ++p) {
        if (*p < 0x20) { printf("\\u%04x", *p); continue; }
        if (*p == '"' || *p == '\\') putchar('\\');
        putchar(*p);
    }
}
int wmain(void) {
    GUITHREADINFO g = {sizeof g};
    HWND fg = GetForegroundWindow();
    wchar_t title[256] = {0}, cls[64] = {0}, text[256] = {0};
    if (fg) GetWindowTextW(fg, title, 256);
    GetGUIThreadInfo(fg ? GetWindowThreadProcessId(fg, NULL) : 0, &g);
    int checked = -1;
    if (g.hwndFocus) {
        GetClassNameW(g.hwndFocus, cls, 64);
        DWORD_PTR got = 0;
        SendMessageTimeoutW(g.hwndFocus, WM_GETTEXT, 256, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &got);
        if (!_wcsicmp(cls, L"Button")) checked = (int)SendMessageW(g.hwndFocus, BM_GETCHECK, 0, 0);
    }
    printf("{\"window\":\""); put(title); printf("\",\"class\":\""); put(cls);
    printf("\",\"text\":\""); put(text); printf("\",\"checked\":%d}\n", checked);
    return 0;
}
"""


class Keys:
    """The scenario's keyboard and what it reaches."""

    def __init__(self, e, insp, proc, browser_log):
        self.e, self.insp, self.proc, self.browser_log = e, insp, proc, browser_log
        self.exe = self._build(Path(e.work).parents[1] / "tools")
        self.helps = 0

    @staticmethod
    def _build(folder: Path) -> Path:
        folder.mkdir(parents=True, exist_ok=True)
        exe, src = folder / "wfocus.exe", folder / "wfocus.c"
        if exe.exists() and src.exists() and src.read_text() == _FOCUS_C:
            return exe
        src.write_text(_FOCUS_C)
        r = subprocess.run(["i686-w64-mingw32-gcc", "-O1", "-municode", "-o", str(exe), str(src), "-luser32"],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0:
            raise DriverError("cannot build wfocus.exe: " + r.stdout.decode(errors="replace"))
        return exe

    def focus(self) -> dict:
        import json
        r = self.e.wine.run([self.exe], timeout=30)
        return json.loads(r.stdout.decode("utf-8", errors="replace"))

    def press(self, *keys):
        self.e.screen.key(*keys)

    def expect_focus(self, what, window, cls, text=None, checked=None):
        """Waits until the focus is on a control of that class (and caption) in `window`."""
        def probe():
            f = self.focus()
            ok = (f["window"] == window and f["class"].lower() == cls.lower()
                  and (text is None or f["text"] in ((text,) if isinstance(text, str) else text))
                  and (checked is None or f["checked"] == checked))
            return f if ok else None
        try:
            return x.wait_for(what, probe, timeout=8)
        except DriverError:
            raise AssertionError(f"{what}: the focus is on {self.focus()!r}, not a {cls} {text or ''!r} "
                                 f"of {window!r} ({self.e.shot('focus-' + cls)})") from None

    def opens(self, title, what, timeout=10):
        try:
            w = self.e.screen.wait_window(title, timeout=timeout, proc=self.proc)
            x.settle(self.e, w)  # painted
            return w
        except DriverError:
            raise AssertionError(f"{what}: no window {title!r} came "
                                 f"(visible: {self.e.screen.visible_titles()})") from None

    def closes(self, title, what):
        try:
            self.e.screen.wait_no_window(title, timeout=8)
        except DriverError:
            raise AssertionError(f"{what}: {title!r} is still open ({self.e.shot('still-open')})") from None

    def help_asked(self, context, what):
        """The browser was asked for the help page of this context."""
        def probe():
            lines = self.browser_log.read_text().splitlines() if self.browser_log.exists() else []
            return lines if len(lines) > self.helps else None
        try:
            lines = x.wait_for(f"help for {what}", probe, timeout=15)
        except DriverError:
            raise AssertionError(f"{what}: no help page was asked for") from None
        page = lines[self.helps]
        self.helps += 1
        self.e.check(f"ctx{context}.htm" in page, f"{what}: the help asked for is {page!r}, not ctx{context}.htm")


def run(e):
    x.seed_settings(e)
    x.associate_web_pages(e)
    record = e.work / "xdg-open.log"
    started = time.monotonic()
    # Help requests are counted at the browser: the help viewer (proven by the
    # help scenario) is switched off here, so every request opens its page there.
    with x.env_set(e, WINEDLLOVERRIDES=e.wine.env.get("WINEDLLOVERRIDES", "") + ";hhctrl.ocx="):
        keyboard(e, record, started)


def keyboard(e, record, started):
    with x.path_first(e, x.fake_program(e, "xdg-open", record)):
        proc, insp, main = x.start_with(e, rows=9)
        k = Keys(e, insp, proc, record)
        main_window(e, k)
        heading_double_click(e, k)  # while the list keeps its documents' folder
        program_properties(e, k)
        list_properties(e, k)
        find_dialog(e, k)
        about_box(e, k)
        x.activate(e, x.MainWindow(insp).top["rect"])
        e.screen.key("alt+F4")
        e.screen.answer("Warning", "alt+n", proc=proc)  # the list properties changed the list
        e.check(e.wait_exit(proc, 30) == 0, "the program did not end cleanly")
    print(f"e2e: 26_keyboard: {time.monotonic() - started:.0f} s", flush=True)


def to_main(e, k):
    x.activate(e, x.MainWindow(k.insp).top["rect"])


def main_window(e, k):
    """"&Найти..." by its letter and by place; the menu bar's letters, as typed and by
    place, down to an item of a menu."""
    to_main(e, k)
    for keys in (("alt+Cyrillic_en",), ("alt+y",)):
        k.press(*keys)
        w = k.opens(OPEN_DOC, f"{keys[0]} in the main window (\"&Найти...\")")
        if keys[0] == "alt+y":
            x.check_painted(e, w, "find-file-dialog")
        k.press("Escape")
        k.closes(OPEN_DOC, "Esc in the file dialog")
    # The menus: a letter of the bar, then a letter of the item.
    table = [
        (("alt+Cyrillic_de", "Cyrillic_ve"), LISTP, "\"&Документ\" → \"С&войства списка...\", Russian"),
        (("alt+l", "d"), LISTP, "the same by place, Latin"),
        (("alt+Cyrillic_pe", "Cyrillic_es"), PROG, "\"&Правка\" → \"&Свойства программы...\", Russian"),
        (("alt+g", "c"), PROG, "the same by place, Latin"),
        (("alt+question", "Cyrillic_o"), ABOUT, "\"&?\" → \"&О программе...\", Russian"),
        (("alt+question", "j"), ABOUT, "the same by place, Latin"),
    ]
    for keys, title, what in table:
        to_main(e, k)
        k.press(keys[0])
        e.wait_idle(k.proc)  # the menu is open
        k.press(keys[1])
        k.opens(title, what)
        k.press("Escape")
        k.closes(title, f"Esc after {what}")


def program_properties(e, k):
    """Both opening states ("Не загружать" clear and ticked), Tab and Space, and
    "&Отмена", "&Справка", "&Принять" by Alt+letter, by place and by a plain letter."""
    def open_it():
        to_main(e, k)
        k.press("alt+Cyrillic_pe")
        e.wait_idle(k.proc)  # the menu is open
        k.press("Cyrillic_es")
        return k.opens(PROG, "the program properties")

    w = open_it()
    x.check_painted(e, w, "progprop-clear")
    k.expect_focus("opened with \"Не загружать\" clear", "Свойства программы", "Edit")
    k.press("Tab")
    k.expect_focus("Tab from the edit", "Свойства программы", "Button", "Не загружать", checked=0)
    k.press("space")
    k.expect_focus("Space on the check box", "Свойства программы", "Button", "Не загружать", checked=1)
    for keys, what in ((("alt+Cyrillic_es",), "Alt+С"), (("alt+c",), "Alt+C")):
        k.press(*keys)
        k.help_asked(120, f"{what} (\"&Справка\") in the program properties")
        x.activate(e, x.box(k.insp, PROG)["window"]["rect"])
    k.press("alt+Cyrillic_pe")  # "&Принять": "Не загружать" is stored
    k.closes(PROG, "Alt+П (\"&Принять\")")

    w = open_it()
    x.check_painted(e, w, "progprop-ticked")
    k.expect_focus("opened with \"Не загружать\" ticked", "Свойства программы", "Button", "Не загружать",
                   checked=1)
    k.press("shift+Tab")  # round to the end of the keyboard order: the track bar
    k.expect_focus("Shift+Tab from the check box", "Свойства программы", "msctls_trackbar32")
    bar = lambda: x.child(x.box(k.insp, PROG), "msctls_trackbar32")["position"]
    before = bar()
    k.press("Right")  # the arrows move it
    x.wait_for("Right to move the track bar", lambda: bar() == min(before + 1, 7), timeout=8)
    k.press("Tab", "Tab")  # round again: the check box, then the first button
    k.expect_focus("Tab, Tab from the track bar", "Свойства программы", "Button", "&Отмена")
    k.press("Cyrillic_o")  # a plain letter where a button has the focus: "&Отмена"
    k.closes(PROG, "О on a button (\"&Отмена\")")

    open_it()
    k.expect_focus("still ticked after a cancel", "Свойства программы", "Button", "Не загружать", checked=1)
    k.press("space")
    k.press("alt+g")  # "&Принять" by place
    k.closes(PROG, "Alt+G (\"&Принять\")")

    open_it()
    k.expect_focus("clear again after Alt+G", "Свойства программы", "Edit")
    k.press("alt+j")  # "&Отмена" by place
    k.closes(PROG, "Alt+J (\"&Отмена\")")
    open_it()
    k.press("alt+Cyrillic_o")
    k.closes(PROG, "Alt+О (\"&Отмена\")")


def list_properties(e, k):
    """The sample list has a documents' folder: the dialog opens on "Не определять";
    with both folders emptied it opens on its edit."""
    def open_it():
        to_main(e, k)
        k.press("alt+Cyrillic_de")
        e.wait_idle(k.proc)  # the menu is open
        k.press("Cyrillic_ve")
        return k.opens(LISTP, "the list properties")

    w = open_it()
    x.check_painted(e, w, "listprop-folder")
    k.expect_focus("opened with a folder", "Свойсва списка", "Button", "Не определять", checked=1)
    for keys, what in ((("alt+Cyrillic_es",), "Alt+С"), (("alt+c",), "Alt+C")):
        k.press(*keys)
        k.help_asked(130, f"{what} (\"&Справка\") in the list properties")
        x.activate(e, x.box(k.insp, LISTP)["window"]["rect"])
    k.press("alt+j")
    k.closes(LISTP, "Alt+J (\"&Отмена\")")

    open_it()
    k.expect_focus("opened again with a folder", "Свойсва списка", "Button", "Не определять", checked=1)
    k.press("space")  # clear: the edit is enabled, showing the folder
    k.press("shift+Tab")
    k.expect_focus("Shift+Tab to the edit", "Свойсва списка", "Edit")
    k.press("ctrl+a", "BackSpace")
    k.press("alt+Cyrillic_pe")  # "&Принять" with an empty edit: both folders empty
    k.closes(LISTP, "Alt+П (\"&Принять\")")

    w = open_it()
    x.check_painted(e, w, "listprop-empty")
    k.expect_focus("opened with both folders empty", "Свойсва списка", "Edit")
    k.press("alt+Cyrillic_o")
    k.closes(LISTP, "Alt+О (\"&Отмена\")")
    open_it()
    k.press("alt+g")  # "&Принять" by place: nothing changed, it only closes
    k.closes(LISTP, "Alt+G (\"&Принять\")")


def find_dialog(e, k):
    """The find dialog opens on its edit; every letter of its seven captions."""
    to_main(e, k)
    k.press("ctrl+f")
    w = k.opens(FIND, "Ctrl+F")
    k.expect_focus("the find dialog opens", "Поиск по списку", "Edit")
    x.type_text(e, "план")
    for keys, cls, text in ((("alt+Cyrillic_pe",), "Button", "Вниз"), (("alt+g",), "Button", "Вниз"),
                            (("alt+Cyrillic_ghe",), "Button", "Название"), (("alt+u",), "Button", "Название"),
                            (("alt+Cyrillic_te",), "Edit", None), (("alt+Cyrillic_ghe",), "Button", "Название"),
                            (("alt+n",), "Edit", None)):
        k.press(*keys)
        k.expect_focus(f"{keys[0]} in the find dialog", "Поиск по списку", cls, text)
    x.check_painted(e, w, "find-dialog")

    def current_row():
        return x.MainWindow(k.insp, rows=9).row

    # "&Найти" finds "План работ на квартал" (row 4); "Найти &далее" from there finds nothing
    # further down but moves on one row.
    for keys, row in ((("alt+Cyrillic_en",), 4), (("alt+Cyrillic_de",), 5), (("alt+y",), 4), (("alt+l",), 5)):
        k.press(*keys)
        x.wait_for(f"{keys[0]} in the find dialog to make row {row} current", lambda: current_row() == row,
                   timeout=8)
    for keys, what in ((("alt+Cyrillic_es",), "Alt+С"), (("alt+c",), "Alt+C")):
        k.press(*keys)
        k.help_asked(50, f"{what} (\"&Справка\") in the find dialog")
        x.activate(e, x.box(k.insp, FIND)["window"]["rect"])
    k.press("alt+Cyrillic_ze")
    k.closes(FIND, "Alt+З (\"&Закрыть\")")
    to_main(e, k)
    k.press("ctrl+f")
    k.opens(FIND, "Ctrl+F again")
    k.expect_focus("the find dialog opens again", "Поиск по списку", "Edit")
    k.press("alt+p")
    k.closes(FIND, "Alt+P (\"&Закрыть\")")


def about_box(e, k):
    """The About box opens on "Ok"; "&Copyright..." and "&License...", and in their
    dialogs "&Ok" and "&Печать..."."""
    def open_it():
        to_main(e, k)
        k.press("alt+question")
        e.wait_idle(k.proc)  # the menu is open
        k.press("Cyrillic_o")
        return k.opens(ABOUT, "the About box")

    w = open_it()
    x.check_painted(e, w, "about")
    k.expect_focus("the About box opens", "About...", "Button", "Ok")
    for keys, title, caption in ((("alt+c",), COPYRIGHT, "Copyright Information"), (("alt+l",), LICENCE, "License")):
        k.press(*keys)
        d = k.opens(title, f"{keys[0]} in the About box")
        x.check_painted(e, d, caption.split()[0].lower())
        k.expect_focus(f"the {caption} dialog opens on its text", caption, "RichEdit20W")
        k.press("alt+Cyrillic_pe")
        k.opens(PRINT, f"Alt+П (\"&Печать...\") in {caption}")
        e.shot(f"print-from-{caption.split()[0].lower()}")
        k.press("Escape")
        k.closes(PRINT, f"Esc in the print window of {caption}")
        x.activate(e, x.box(k.insp, "^" + caption + "$")["window"]["rect"])
        k.press("alt+o")
        k.closes(title, f"Alt+O (\"&Ok\") in {caption}")
        x.activate(e, x.box(k.insp, ABOUT)["window"]["rect"])
    k.press("Escape")
    k.closes(ABOUT, "Esc in the About box")


NOTEPAD = r" - (Notepad|Блокнот)$"


def heading_double_click(e, k):
    """A double click on the table's heading opens the current row's document. Its first
    click orders the list by the column (the current record stays current, so its document
    is the one opened); Undo gives back the file's order for what follows."""
    def notepads():
        return [w for w in k.insp.windows() if w["depth"] == 0 and re.search(NOTEPAD, w["text"])]
    m = x.click_row(e, k.insp, 4)  # "План работ на квартал", plan.txt
    table = m.table["rect"]
    x.click(e, table[0] + 60, (table[1] + m.header_bottom()) // 2, double=True)
    w = x.wait_for("Notepad with plan.txt after a double click on the heading",
                   lambda: next((n for n in notepads() if "plan" in n["text"]), None), timeout=30)
    e.shot("heading-double-click")
    x.activate(e, w["rect"])
    e.screen.key("alt+F4")
    x.wait_for("Notepad to close", lambda: not notepads())
    m = x.MainWindow(k.insp, rows=9)
    e.check(m.table["sorts"] == ["up", "", ""] and m.fields[0] == "План работ на квартал",
            f"after the double click the headings show {m.table['sorts']}, the panel {m.fields!r}")
    x.menu_item(e, k.insp, "MUndo")
    x.wait_for("the file's order after Undo",
               lambda: x.MainWindow(k.insp, rows=9).table["sorts"] == ["", "", ""] and
               x.MainWindow(k.insp, rows=9).row == 4)
