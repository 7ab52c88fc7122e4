"""Help as a user asks for it: each place that names a help topic opens the page
help\\ctxN.htm of the program folder in the default browser. Under Wine the shell
hands a page to winebrowser, which runs xdg-open: a stand-in xdg-open on PATH
records what it is asked to show."""

import re
import sys
import time
from pathlib import Path
from urllib.parse import unquote, urlparse

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 180
FIND = r"^Поиск по списку$"


class Browser:
    """The stand-in browser: what it was asked to show, one page at a time."""

    seen = 0

    def __init__(self, e):
        self.e = e
        self.record = e.work / "xdg-open.log"
        self.bin = x.fake_program(e, "xdg-open", self.record)

    def asked(self):
        return self.record.read_text().splitlines() if self.record.exists() else []

    def expect(self, context, what):
        """Waits for the next page asked for and checks that it is topic `context`."""
        lines = x.wait_for(f"the browser to be asked for topic {context} ({what})",
                           lambda: (lambda a: a if len(a) > self.seen else None)(self.asked()), timeout=20)
        arg = lines[self.seen]
        self.seen += 1
        path = unquote(urlparse(arg).path) if arg.startswith("file:") else arg
        page = Path(path)
        self.e.check(page.name == f"ctx{context}.htm" and page.parent.name == "help",
                     f"{what}: the browser was asked for {arg!r}, not help/ctx{context}.htm")
        self.e.check(page.exists() and page.resolve().parent.parent == self.e.program.resolve(),
                     f"{what}: {page} is not a page of the program folder")
        html = page.read_text(encoding="utf-8", errors="replace")
        title = re.search(r"<title>(.*?)</title>", html, re.S | re.I)
        self.e.check(title and re.search("[А-Яа-я]", title.group(1)),
                     f"{what}: the page {page.name} has no Russian title")
        return page


def f1_in(e, insp, point, context, browser, what):
    x.click(e, *point)
    time.sleep(0.2)
    e.screen.key("F1")
    browser.expect(context, what)


def run(e):
    x.seed_settings(e)
    x.associate_web_pages(e)
    browser = Browser(e)
    lst = e.work / "Справка.tvr"
    lst.write_bytes(x.list_bytes([("Запись для справки", "plan.txt", "")]))
    with x.path_first(e, browser.bin):
        proc, insp, main = x.start_with(e, e.wine_path(lst), rows=1)

        x.menu(e, insp, x.MENU_HELP, x.ITEM_HELP)
        browser.expect(1, "the menu item \"&Справка\"")

        m = x.MainWindow(insp, rows=1)
        f1_in(e, insp, m.row_point(1), 27, browser, "F1 in the table")
        f1_in(e, insp, m.field_point("name"), 29, browser, "F1 in the name field")
        f1_in(e, insp, m.field_point("comment"), 29, browser, "F1 in the comment field")

        # The About box: F1.
        x.menu(e, insp, x.MENU_HELP, 0)
        about = e.screen.wait_window(r"^About\.\.\.$", timeout=10, proc=proc)
        time.sleep(0.3)
        x.activate(e, x.box(insp, r"^About\.\.\.$")["window"]["rect"])
        e.screen.key("F1")
        browser.expect(2, "F1 in the About box")
        e.screen.key("Escape")
        e.screen.wait_no_window(r"^About\.\.\.$", timeout=10)

        # The "&Справка" buttons of the three dialogs.
        x.activate(e, x.MainWindow(insp).top["rect"])
        e.screen.key("ctrl+f")
        e.screen.wait_window(FIND, timeout=10, proc=proc)
        time.sleep(0.3)
        x.press(e, x.box(insp, FIND), "&Справка")
        browser.expect(50, "the find dialog's \"&Справка\"")
        x.press(e, x.box(insp, FIND), "&Закрыть")
        e.screen.wait_no_window(FIND, timeout=10)

        for item, top, title, context in ((x.ITEM_PROGRAM_PROPERTIES, x.MENU_EDIT, r"^Свойства программы$", 120),
                                          (x.ITEM_LIST_PROPERTIES, x.MENU_DOCUMENT, r"^Свойсва списка$", 130)):
            x.menu(e, insp, top, item)
            e.screen.wait_window(title, timeout=10, proc=proc)
            time.sleep(0.3)
            x.press(e, x.box(insp, title), "&Справка")
            browser.expect(context, f"the \"&Справка\" button of {title}")
            x.press(e, x.box(insp, title), "&Отмена")
            e.screen.wait_no_window(title, timeout=10)
        x.close_program(e, proc, insp)

        # Context 0: the question about a list of the older format has a Help button.
        old = e.work / "Старый список.lst"
        old.write_bytes("Старый документ\r\nstaryi.txt\r\nИз версии 2.0\r\n".encode("cp1251"))
        proc = e.start_tavrix(e.wine_path(old))
        q = x.wait_box(e, insp, r"^Warning$", proc=proc)
        e.shot("older-format-question")
        x.press(e, q, "&Help")
        browser.expect(0, "the older-format question's \"&Help\"")
        x.press(e, x.box(insp, r"^Warning$", x.MESSAGE_CLASS), "&No")
        e.wait_main_window(proc)
        x.close_program(e, proc, insp)
