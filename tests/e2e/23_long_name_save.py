"""Saving a list whose full name is 250 characters long under its own name: the
list is given on the command line, a row is clicked, its comment changed, Enter,
Ctrl+S; the file holds the change, no error box comes up, and no temporary file
is left beside the list. The list's own file name is long too, so that a
temporary name longer than it would be too long for the file system."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 150

RECORDS = [
    ("Положение о хранении документов", "polozhenie.txt", "Редакция 2024 года"),
    ("Опись дел постоянного хранения", "opis.txt", "Том 1"),
    ("Акт о выделении к уничтожению", "akt.txt", ""),
]
CHANGED_COMMENT = "Том 1 и том 2, сверено"
FULL_LENGTH = 250


def long_list_path(e) -> Path:
    """A path in the work folder whose Windows form is FULL_LENGTH characters: nested
    folders with Russian names, then a file name of 129 characters: 254 bytes as the
    Unix file system under Wine keeps it, one byte short of that system's limit."""
    name = "Реестр" + "я" * 119 + ".tvr"
    assert len(name.encode()) == 254
    folder = e.work
    # Each folder name below 100 characters (200 bytes: under the file system's 255).
    while True:
        left = FULL_LENGTH - len(e.wine_path(folder)) - 1 - len(name)
        if left <= 0:
            break
        part = min(left - 1, 90)
        if left - part - 1 == 1:
            part -= 1
        folder = folder / ("п" * part)
    folder.mkdir(parents=True)
    path = folder / name
    return path


def run(e):
    x.seed_settings(e, enabledeffile=0)  # nothing but the named list is loaded
    lst = long_list_path(e)
    win = e.wine_path(lst)
    e.check(len(win) == FULL_LENGTH, f"the list's Windows path is {len(win)} characters, not {FULL_LENGTH}")
    lst.write_bytes(x.list_bytes(RECORDS))

    proc, insp, m = x.start_with(e, win, rows=len(RECORDS))
    m = x.wait_for("the list in the table", lambda: (lambda mm: mm if mm.count == len(RECORDS) else None)(
        x.MainWindow(insp, rows=len(RECORDS))))
    for i, rec in enumerate(RECORDS):
        e.check(tuple(m.cells(i)) == rec, f"row {i + 1} shows {m.cells(i)!r}, not {rec!r}")
    e.shot("opened")

    # Click the second row, change its comment, Enter.
    m = x.click_row(e, insp, 2)
    e.check(m.fields == RECORDS[1], f"the editor panel shows {m.fields!r}, not {RECORDS[1]!r}")
    x.set_field(e, insp, "comment", CHANGED_COMMENT)
    e.screen.key("Return")
    expected = RECORDS[1][:2] + (CHANGED_COMMENT,)
    x.wait_for("the change in the table", lambda: (lambda mm: mm if tuple(mm.cells(1)) == expected else None)(
        x.MainWindow(insp, rows=len(RECORDS))))
    e.check(x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 1, "Save is not enabled after the change")
    e.shot("changed")

    # Ctrl+S: the list is written under its own name.
    before = lst.stat().st_mtime_ns
    e.screen.key("ctrl+s")
    x.wait_for("the end of the save", lambda: e.screen.windows(r"^Error$") or
               x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0, timeout=20)
    shown = e.wait_idle(proc)  # an error box would be up by now
    e.shot("saved")
    e.check("Error" not in shown, f"an error box came up at the save: {shown}")
    e.check(x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0, "Save is still enabled after the save")
    e.check(lst.stat().st_mtime_ns != before, "the file was not written")
    saved = x.read_list(lst)["records"]
    e.check(saved == [RECORDS[0], expected, RECORDS[2]], f"the file holds {saved!r}")
    left = sorted(p.name for p in lst.parent.iterdir())
    e.check(left == [lst.name], f"the list's folder holds {left!r}")

    x.close_program(e, proc, insp)  # saved: closes without a question
    left = sorted(p.name for p in lst.parent.iterdir())
    e.check(left == [lst.name], f"after the close the list's folder holds {left!r}")
