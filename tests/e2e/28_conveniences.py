"""Conveniences of the main window, checked on the real window: the status bar names
the open list's file, marks it while the list has unsaved changes, and shows the
notice line again once a new list without a file is started; files dragged from
a file manager onto the table (a real XDND drop on the X window) become records
at the end of the list; a removed record's file, when the user does not keep it,
goes to the recycle bin (under Wine the home's trash folder) rather than being
destroyed; after New list answered No the empty list counts as changed and the
status bar says so; the window cannot be made smaller than the toolbar, the
heading and two rows of the table, the editor panel and the status bar."""

import json
import os
import subprocess
import sys
import time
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


def trash_files() -> Path:
    return Path(os.environ.get("XDG_DATA_HOME") or Path.home() / ".local" / "share") / "Trash" / "files"


DROP = Path(__file__).resolve().parents[2] / "tools" / "driver" / "xdnd_drop.py"


def drop_files(e, window: int, point, files) -> dict:
    """Drags the files onto the point of the window as a file manager does."""
    r = subprocess.run(["/usr/bin/python3", str(DROP), str(window), str(point[0]), str(point[1]),
                        *map(str, files)], capture_output=True, text=True, timeout=60, env=e.screen.env)
    e.check(r.returncode == 0, f"the drop was not taken: {r.stdout.strip()} {r.stderr.strip()[-400:]}")
    return json.loads(r.stdout.strip().splitlines()[-1])


def run(e):
    x.seed_settings(e, enabledeffile=0)
    lst = e.work / "Список для строки состояния.tvr"
    scratch = e.work / f"в корзину {os.getpid()}_{int(time.time())}.txt"
    scratch.write_bytes("черновик\r\n".encode("cp1251"))
    records = RECORDS + [("Черновик в корзину", e.wine_path(scratch), "")]
    lst.write_bytes(x.list_bytes(records))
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

    # Two files dragged from a file manager onto the table: two records at the end,
    # the last one current, the list modified.
    dropped = [e.work / "Перетащенный отчёт.txt", e.work / "Второй перетащенный.doc"]
    for f in dropped:
        f.write_bytes(b"dropped\r\n")
    m = x.MainWindow(insp)
    before = m.count
    drop_files(e, e.screen.wait_window(x.MAIN_TITLE, timeout=5), x.centre(m.table), dropped)
    m = x.wait_for("the dropped files to become records", lambda: x.MainWindow(insp, rows=before + 2), timeout=15)
    e.check(m.count == before + 2, f"the table has {m.count} rows after dropping two files onto {before}")
    e.check(m.row == before + 2, f"row {m.row} is current after the drop, not the last one")
    name_f, path_f, comm_f = m.fields
    e.check(name_f == "Второй перетащенный" and comm_f == "",
            f"the editor shows {m.fields!r} for the last dropped file")
    e.check(path_f[1:3] == ":\\" and path_f.lower().endswith("\\второй перетащенный.doc"),
            f"the dropped file's location is {path_f!r}, not its full path")
    wait_status(e, insp, name + " (изменён)", "status-dropped")
    e.screen.key("ctrl+s")
    wait_status(e, insp, name, "status-saved-drop")
    saved = x.read_list(lst)["records"]
    e.check([r[0] for r in saved[-2:]] == ["Перетащенный отчёт", "Второй перетащенный"],
            f"the saved list ends with {saved[-2:]!r}")

    # Remove the draft, not keeping its file: it goes to the recycle bin.
    x.click_row(e, insp, 3)
    x.click_button(e, insp, x.BTN_ERASE)
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    x.press(e, q, "&Yes")
    keep = f"Оставить файл \"{e.wine_path(scratch)}\"\n\rна диске?"
    q = x.wait_for("the question about the file", lambda: x.box_says(insp, r"^Confirm$", keep), timeout=10)
    e.shot("keep-file-question")
    x.press(e, q, "&No")
    x.wait_for("the draft's file to leave its folder", lambda: not scratch.exists(), timeout=10)
    trashed = trash_files() / scratch.name
    e.check(trashed.exists(), f"the draft's file is not in the recycle bin ({trashed})")
    e.check(trashed.read_bytes() == "черновик\r\n".encode("cp1251"), "the recycled file is not whole")
    shown = e.wait_idle(proc)
    e.check("Orvane Tavrix" not in shown, f"a message came after recycling the file: {shown}")
    trashed.unlink()
    info = trash_files().parent / "info" / (scratch.name + ".trashinfo")
    e.check(info.exists(), f"the recycle bin has no note to restore the file from ({info})")
    info.unlink()
    wait_status(e, insp, name + " (изменён)", "status-after-remove")
    e.screen.key("ctrl+s")
    wait_status(e, insp, name, "status-saved-again")

    x.click_button(e, insp, x.BTN_NEW)  # saved: no question
    wait_status(e, insp, NOTICE, "status-new-list")

    # A list file dropped onto the table opens as the list.
    m = x.MainWindow(insp)
    drop_files(e, e.screen.wait_window(x.MAIN_TITLE, timeout=5), x.centre(m.table), [lst])
    wait_status(e, insp, name, "status-list-dropped")
    m = x.MainWindow(insp)
    e.check(m.count == len(x.read_list(lst)["records"]),
            f"the dropped list shows {m.count} table rows for {len(x.read_list(lst)['records'])} records")

    # Changes dropped by New list: the empty list counts as changed.
    x.click_row(e, insp, 1)
    x.set_field(e, insp, "comment", "Изменение, которое не сохранят")
    e.screen.key("Return")
    wait_status(e, insp, name + " (изменён)", "status-modified-before-new")
    x.click_button(e, insp, x.BTN_NEW)
    x.press(e, x.wait_box(e, insp, r"^Warning$", proc=proc), "&No")
    wait_status(e, insp, "Новый список (изменён)", "status-new-list-changed")

    # Sized down by its corner as far as the mouse goes, the window keeps its least
    # size: the whole toolbar, the heading and two rows, the editor, the status bar.
    m = x.MainWindow(insp)
    left, top, right, bottom = m.top["rect"]
    x.drag(e, (right - 3, bottom - 3), (left + 112, top + 100))
    m = x.MainWindow(insp)
    left, top, right, bottom = m.top["rect"]
    e.check(right - left > 112 and bottom - top > 100, f"the window was sized down to {m.top['rect']}")
    e.shot("least-size")
    client = m.top["client"]
    last = m.button(x.BTN_SCROLL)["rect"]
    e.check(m.toolbar["rect"][0] + last[2] <= client[2], f"the toolbar's last button {last} is cut at {client}")
    e.check(m.table["perpage"] >= 2, f"the table shows {m.table['perpage']} rows at the least size")
    bars = [w for w in m.children if w["class"] == "msctls_statusbar32"]
    for w in m.edits + bars + [m.table]:
        r = w["rect"]
        e.check(w["visible"] and r[3] > r[1] and r[0] >= client[0] and r[3] <= client[3] and r[1] < r[3],
                f"{w['class']} lies at {r}, outside the client area {client}")
    fields = sorted(m.edits, key=lambda w: w["rect"][1])
    e.check(all(f["rect"][1] >= m.table["rect"][3] for f in fields), "an editor field lies over the table")

    e.screen.key("alt+F4")
    x.press(e, x.wait_box(e, insp, r"^Warning$", proc=proc), "&No")
    e.check(e.wait_exit(proc, 30) == 0, "the program did not end well")
