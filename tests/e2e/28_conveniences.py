"""Conveniences of the main window, checked on the real window: the status bar names
the open list's file, marks it while the list has unsaved changes, and shows the
notice line again once a new list without a file is started."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 150
NOTICE = "Tavrix 2.7 — каталог документов и их файлов"
RECORDS = [
    ("Первый документ", "first.txt", "Примечание один"),
    ("Второй документ", "second.txt", "Примечание два"),
]


def status(insp) -> str:
    m = x.MainWindow(insp)
    bars = [w for w in m.children if w["class"] == "msctls_statusbar32"]
    if len(bars) != 1:
        raise AssertionError(f"the main window has {len(bars)} status bars")
    return bars[0]["text"]


def wait_status(e, insp, text: str, label: str) -> None:
    x.wait_for(f"the status bar to show {text!r}", lambda: status(insp) == text, timeout=10)
    e.check_window_painted(e.screen.wait_window(x.MAIN_TITLE, timeout=5), label)


def run(e):
    x.seed_settings(e, enabledeffile=0)
    lst = e.work / "Список для строки состояния.tvr"
    lst.write_bytes(x.list_bytes(RECORDS))
    name = e.wine_path(lst)

    proc, insp, main = x.start_with(e)
    wait_status(e, insp, NOTICE, "status-no-list")

    e.screen.key("ctrl+o")
    e.screen.wait_window(r"^(Open|Открыть)$", timeout=20, proc=proc)
    x.type_checked(e, insp, r"^(Open|Открыть)$", name)
    e.screen.key("Return")
    e.screen.wait_no_window(r"^(Open|Открыть)$", timeout=20)
    wait_status(e, insp, name, "status-opened")
    e.check(x.MainWindow(insp).top["text"] == "Orvane Tavrix 2.7",
            f"the caption changed: {x.MainWindow(insp).top['text']!r}")

    x.click_row(e, insp, 2)
    x.set_field(e, insp, "name", "Второй документ, изменён")
    e.screen.key("Return")
    wait_status(e, insp, name + " (изменён)", "status-modified")

    e.screen.key("ctrl+s")
    wait_status(e, insp, name, "status-saved")
    e.check(x.read_list(lst)["records"][1][0] == "Второй документ, изменён", "the save did not reach the file")

    x.click_button(e, insp, x.BTN_NEW)  # saved: no question
    wait_status(e, insp, NOTICE, "status-new-list")

    x.close_program(e, proc, insp)
