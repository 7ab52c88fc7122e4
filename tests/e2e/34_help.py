"""Help as a user asks for it, at each place that names a help topic (F1 in the
controls and boxes, the "&Справка" buttons, F1 on a highlighted item of the open main
menu), twice over:

1. With the Windows help viewer: the program folder's compiled help TAVRIX.chm opens
   in the viewer at the topic of that context. Under Wine the viewer is Wine's own
   hhctrl.ocx; its pages stay blank here (Wine's HTML engine is not installed), so
   the scenario checks the viewer window (its title is the help's) and, from the
   viewer's own trace (WINEDEBUG=+htmlhelp), the topic it was asked to show; the
   browser is asked for nothing. The last viewer left open goes with the program.
2. Without the viewer (hhctrl.ocx switched off): the page help\\ctxN.htm of the
   program folder opens in the default browser. Under Wine the shell hands a page
   to winebrowser, which runs xdg-open: a stand-in xdg-open on PATH records what it
   is asked to show.
"""

import re
import sys
import time
from pathlib import Path
from urllib.parse import unquote, urlparse

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 300
FIND = r"^Поиск по списку$"
VIEWER = r"^Справка Tavrix$"
VIEWER_CLASS = "HH Parent"
MENU_CLASS = "#32768"


def open_menus(insp):
    return [w for w in insp.windows() if w["depth"] == 0 and w["class"] == MENU_CLASS and w["visible"]]


class Browser:
    """The stand-in browser: what it was asked to show, one page at a time."""

    def __init__(self, e):
        self.e = e
        self.record = e.work / "xdg-open.log"
        self.bin = x.fake_program(e, "xdg-open", self.record)
        self.seen = 0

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

    def close_all(self, insp):
        pass


class Viewer:
    """The help viewer: its windows on the screen and what its trace says it showed."""

    NAVIGATED = re.compile(r'NavigateToChm \S+ L"([^"]*)" L"([^"]*)"')

    def __init__(self, e, browser, log):
        self.e, self.browser, self.log = e, browser, log
        self.read = log.stat().st_size if log.exists() else 0
        self.shots = 0

    def windows(self, insp):
        return [w for w in insp.windows() if w["depth"] == 0 and w["class"] == VIEWER_CLASS]

    def expect(self, context, what):
        """Waits for a viewer window with the help's title and checks the topic the
        viewer was asked to show."""
        topics = x.wait_for(f"the viewer to show a topic ({what})", self._new_topics, timeout=30)
        chm, topic = topics[-1]
        self.e.check(topic == f"/ctx{context}.htm",
                     f"{what}: the viewer was asked for the topic {topic!r}, not /ctx{context}.htm")
        self.e.check(chm.lower() == x.windows_path(self.e.program / "TAVRIX.chm").lower(),
                     f"{what}: the viewer opened {chm!r}, not the program folder's TAVRIX.chm")
        window = self.e.screen.wait_window(VIEWER, timeout=20)
        time.sleep(0.5)
        if self.shots < 2:  # the first two, to look at
            self.shots += 1
            self.e.shot(f"viewer-ctx{context}", window)
        self.e.check(not self.browser.asked(), f"{what}: the browser was asked for {self.browser.asked()!r}")

    def _new_topics(self):
        if not self.log.exists():
            return None
        with self.log.open("rb") as f:
            f.seek(self.read)
            data = f.read()
        found = self.NAVIGATED.findall(data.decode("utf-8", errors="replace").replace("\\\\", "\\"))
        if found:
            self.read += len(data)
        return found or None

    def close_all(self, insp):
        """Closes the viewer windows as a user does: a click on the caption, Alt+F4."""
        for w in self.windows(insp):
            x.activate(self.e, w["rect"])
            self.e.screen.key("alt+F4")
        x.wait_for("the viewer windows to close", lambda: not self.windows(insp), timeout=15)
        self._new_topics()  # what a click left behind is no answer to the next request


def ask_everywhere(e, helper, lst):
    """Asks for help at every place, in the same order for either helper."""
    viewer = isinstance(helper, Viewer)
    proc, insp, main = x.start_with(e, e.wine_path(lst), rows=1)

    def got(context, what, keep=False):
        helper.expect(context, what)
        if not keep:
            helper.close_all(insp)

    x.menu(e, insp, x.MENU_HELP, x.ITEM_HELP)
    got(1, "the menu item \"&Справка\"")

    # F1 on a highlighted item of the open menu: that command's page, the menu
    # closed (the items are reached by the keyboard, without Enter).
    for item, caption, context in (("MExport", "Экспорт...", 221),
                                   ("MMissingDocs", "Отсутствующие документы...", 200)):
        x.menu(e, insp, *x.menu_place(item), choose=False)
        time.sleep(0.3)
        e.check(open_menus(insp), f"F10 and the arrows opened no menu for \"{caption}\"")
        e.shot(f"menu-highlights-{item}-{type(helper).__name__.lower()}")
        e.screen.key("F1")
        helper.expect(context, f"F1 on the highlighted menu item \"{caption}\"")
        time.sleep(0.5)
        e.shot(f"menu-f1-{item}-{type(helper).__name__.lower()}")
        e.check(not open_menus(insp), f"F1 on \"{caption}\" left the menu open")
        helper.close_all(insp)

    m = x.MainWindow(insp, rows=1)
    for point, context, what in ((m.row_point(1), 27, "F1 in the table"),
                                 (m.field_point("name"), 29, "F1 in the name field"),
                                 (m.field_point("comment"), 29, "F1 in the comment field")):
        x.click(e, *point)
        time.sleep(0.2)
        e.screen.key("F1")
        got(context, what)

    # The About box: F1.
    x.menu(e, insp, x.MENU_HELP, 0)
    e.screen.wait_window(r"^About\.\.\.$", timeout=10, proc=proc)
    time.sleep(0.3)
    x.activate(e, x.box(insp, r"^About\.\.\.$")["window"]["rect"])
    e.screen.key("F1")
    got(2, "F1 in the About box")
    x.activate(e, x.box(insp, r"^About\.\.\.$")["window"]["rect"])
    e.screen.key("Escape")
    e.screen.wait_no_window(r"^About\.\.\.$", timeout=10)

    # The "&Справка" buttons of the three dialogs.
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+f")
    e.screen.wait_window(FIND, timeout=10, proc=proc)
    time.sleep(0.3)
    x.press(e, x.box(insp, FIND), "&Справка")
    got(50, "the find dialog's \"&Справка\"")
    x.press(e, x.box(insp, FIND), "&Закрыть")
    e.screen.wait_no_window(FIND, timeout=10)

    for item, top, title, context in ((x.ITEM_PROGRAM_PROPERTIES, x.MENU_EDIT, r"^Свойства программы$", 120),
                                      (x.ITEM_LIST_PROPERTIES, x.MENU_DOCUMENT, r"^Свойсва списка$", 130)):
        x.menu(e, insp, top, item)
        e.screen.wait_window(title, timeout=10, proc=proc)
        time.sleep(0.3)
        x.press(e, x.box(insp, title), "&Справка")
        got(context, f"the \"&Справка\" button of {title}")
        x.press(e, x.box(insp, title), "&Отмена")
        e.screen.wait_no_window(title, timeout=10)

    if viewer:
        # The viewer opened from the main window stays usable beside a modal
        # dialog, also after that dialog's own "&Справка".
        x.menu(e, insp, x.MENU_HELP, x.ITEM_HELP)
        got(1, "the menu item \"&Справка\" before a dialog", keep=True)
        x.activate(e, x.MainWindow(insp).top["rect"])
        x.menu(e, insp, x.MENU_EDIT, x.ITEM_PROGRAM_PROPERTIES)
        e.screen.wait_window(r"^Свойства программы$", timeout=10, proc=proc)
        time.sleep(0.3)

        def viewers_enabled(when):
            shown = helper.windows(insp)
            e.check(shown and all(w["enabled"] for w in shown),
                    f"{when}: the viewer windows are {[(w['text'], w['enabled']) for w in shown]!r}, not enabled")
        viewers_enabled("with the program properties open")
        x.press(e, x.box(insp, r"^Свойства программы$"), "&Справка")
        got(120, "the program properties' \"&Справка\" beside an open viewer", keep=True)
        viewers_enabled("after the dialog's \"&Справка\"")
        e.shot("viewer-beside-a-dialog")
        # The user closes the viewers as any window, a click on the caption and
        # Alt+F4, while the dialog stays open (to a disabled viewer the keys
        # would go to the dialog and close it).
        helper.close_all(insp)
        e.check(e.screen.windows(r"^Свойства программы$"), "the keys meant for the viewer closed the dialog")
        x.press(e, x.box(insp, r"^Свойства программы$"), "&Отмена")
        e.screen.wait_no_window(r"^Свойства программы$", timeout=10)

        # A viewer left open goes with the program (the help's window stands at the
        # screen's left, clear of the main window's place here).
        x.menu(e, insp, x.MENU_HELP, x.ITEM_HELP)
        got(1, "the menu item \"&Справка\" once more", keep=True)
        e.shot("viewer-beside-the-program")
        e.check(helper.windows(insp), "the viewer window is not open")
        x.close_program(e, proc, insp)
        x.wait_for("the viewer to close with the program", lambda: not helper.windows(insp), timeout=15)
    else:
        x.close_program(e, proc, insp)

    # Context 0: the question about a list of the older format has a Help button.
    old = e.work / "Старый список.lst"
    old.write_bytes("Старый документ\r\nstaryi.txt\r\nИз версии 2.0\r\n".encode("cp1251"))
    proc = e.start_tavrix(e.wine_path(old))
    q = x.wait_box(e, insp, r"^Warning$", proc=proc)
    e.shot(f"older-format-question-{type(helper).__name__.lower()}")
    x.press(e, q, "&Help")
    got(0, "the older-format question's \"&Help\"")
    x.press(e, x.box(insp, r"^Warning$", x.MESSAGE_CLASS), "&No")
    e.wait_main_window(proc)
    x.close_program(e, proc, insp)


def run(e):
    e.check((e.program / "TAVRIX.chm").is_file(), "the program folder has no TAVRIX.chm")
    x.seed_settings(e)
    x.associate_web_pages(e)
    browser = Browser(e)
    lst = e.work / "Справка.tvr"
    lst.write_bytes(x.list_bytes([("Запись для справки", "plan.txt", "")]))

    # 1. The viewer. The Russian locale makes Wine read the help's texts (title,
    # contents, index) in code page 1251, as a Russian Windows does.
    viewer = Viewer(e, browser, e.work / "wine.log")
    with x.path_first(e, browser.bin), x.russian(e), x.env_set(e, WINEDEBUG="-all,+htmlhelp"):
        ask_everywhere(e, viewer, lst)

    # 2. No viewer: the pages in the browser.
    overrides = e.wine.env["WINEDLLOVERRIDES"] + ";hhctrl.ocx="
    with x.path_first(e, browser.bin), x.env_set(e, WINEDLLOVERRIDES=overrides):
        ask_everywhere(e, browser, lst)
