"""Moving the current row as a user does, from another process: each key that moves
it (Up, Down, PageUp, PageDown, Home, End, Ctrl+Home, Ctrl+End), a click, a double
click, the wheel and the scroll bar's thumb, at both ends of a list of 40 records and
on lists of one record and of none. Each move shows its row selected and focused in
the table and its record in the editor panel; the wheel and the thumb move the view
and leave the row and the panel as they were."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 240
RECORDS = [(f"Запись {i}", f"нет-такого-{i}.doc", f"примечание {i}") for i in range(1, 41)]


def run(e):
    x.seed_settings(e)
    long_list = e.work / "сорок записей.tvr"
    long_list.write_bytes(x.list_bytes(RECORDS))
    one = e.work / "одна запись.tvr"
    one.write_bytes(x.list_bytes(RECORDS[:1]))
    empty = e.work / "пустой.tvr"
    empty.write_bytes(x.list_bytes([]))

    proc, insp, m = x.start_with(e, e.wine_path(long_list), rows=len(RECORDS))
    keys_on_forty(e, insp)
    mouse_on_forty(e, insp, proc)
    x.close_program(e, proc, insp)

    proc, insp, m = x.start_with(e, e.wine_path(one), rows=1)
    x.click_row(e, insp, 1)
    for key in ("Down", "Up", "Next", "Prior", "End", "Home", "ctrl+End", "ctrl+Home"):
        e.screen.key(key)
        time.sleep(0.2)
        shows(e, insp, 1, f"{key} on a list of one record")
    e.shot("one-record")
    x.close_program(e, proc, insp)

    proc, insp, m = x.start_with(e, e.wine_path(empty))
    fields = m.fields
    x.click(e, *row_area(m))
    for key in ("Down", "Up", "Next", "Prior", "End", "Home", "ctrl+End", "ctrl+Home"):
        e.screen.key(key)
    time.sleep(0.5)
    m = x.MainWindow(insp)
    e.check(m.count == 0 and m.fields == fields,
            f"keys on a list without records: {m.count} items, the panel shows {m.fields!r}")
    e.shot("no-records")
    x.close_program(e, proc, insp)


def row_area(m):
    """A point in the table below the heading."""
    r = m.table["rect"]
    return r[0] + 60, m.header_bottom() + 15


def shows(e, insp, row, what):
    """Waits until `row` (1 = first record) is current, selected and focused in the
    table, in view, and the editor panel shows its record."""
    def probe():
        m = x.MainWindow(insp, rows=len(RECORDS))
        t = m.table
        ok = (m.row == row and t["focused"] == row - 1 and t["top"] <= row - 1 < t["top"] + t["perpage"]
              and m.fields == RECORDS[row - 1])
        return m if ok else None
    try:
        return x.wait_for(f"row {row} after {what}", probe, timeout=10, interval=0.1)
    except x.DriverError:
        m = x.MainWindow(insp, rows=len(RECORDS))
        raise AssertionError(f"{what}: row {m.row} (focused item {m.table['focused']}, top {m.table['top']}) "
                             f"with {m.fields!r}, not row {row} ({e.shot('wrong-row')})") from None


def keys_on_forty(e, insp):
    m = x.click_row(e, insp, 1)
    per = m.table["perpage"]
    n = len(RECORDS)
    # (key, row after it), from row 1: the list view's own moves.
    table = [
        ("Up", 1),                  # at the first row: stays
        ("Down", 2),
        ("Down", 3),
        ("Up", 2),
        ("Next", per),              # the last row fully in view
        ("Next", 2 * per - 1),      # from there a page on
        ("Prior", per),             # the first row in view
        ("Prior", 1),               # from there a page back
        ("Prior", 1),               # at the first row: stays
        ("End", n),
        ("Down", n),                # at the last row: stays
        ("Next", n),
        ("Up", n - 1),
        ("Home", 1),
        ("ctrl+End", n),
        ("ctrl+Home", 1),
    ]
    for key, row in table:
        e.screen.key(key)
        shows(e, insp, row, key)
    # The top of the view after End: the last page.
    e.screen.key("End")
    m = shows(e, insp, n, "End")
    e.check(m.table["top"] == n - per, f"after End the view starts at item {m.table['top']}, not {n - per}")
    e.shot("end")


def mouse_on_forty(e, insp, proc):
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+Home")
    m = shows(e, insp, 1, "ctrl+Home")
    # Clicks: another row, the current row again, a row after scrolling to the end.
    for row in (3, 3, 1):
        x.click(e, *m.row_point(row))
        m = shows(e, insp, row, f"a click on row {row}")
        time.sleep(0.6)  # no double click
    e.screen.key("End")
    m = shows(e, insp, len(RECORDS), "End")
    x.click(e, *m.row_point(len(RECORDS) - 2))
    m = shows(e, insp, len(RECORDS) - 2, "a click near the end")
    time.sleep(0.6)
    e.screen.key("Home")
    m = shows(e, insp, 1, "Home")

    # The wheel: the view moves by its rows, the current row and the panel stay.
    time.sleep(0.6)
    x.click(e, *m.row_point(2))
    m = shows(e, insp, 2, "a click on row 2")
    e.screen.xdotool("click", 5)  # one notch down
    m = x.wait_for("the view to move with the wheel",
                   lambda: (lambda mm: mm if mm.table["top"] > 0 else None)(x.MainWindow(insp, rows=len(RECORDS))))
    e.check(m.row == 2 and m.fields == RECORDS[1], f"the wheel moved the row to {m.row} ({m.fields!r})")
    e.screen.xdotool("click", 4)
    m = x.wait_for("the view to move back with the wheel",
                   lambda: (lambda mm: mm if mm.table["top"] == 0 else None)(x.MainWindow(insp, rows=len(RECORDS))))
    e.check(m.row == 2 and m.fields == RECORDS[1], f"the wheel moved the row to {m.row} ({m.fields!r})")

    # The thumb dragged to the end of its track: the last page in view, the row stays.
    r = m.table["rect"]
    bar_x, thumb_y = r[2] - 10, r[1] + 2 + 17 + 5  # below the frame and the bar's up arrow
    e.screen.xdotool("mousemove", "--sync", bar_x, thumb_y)
    e.screen.xdotool("mousedown", 1)
    for y in range(thumb_y + 20, r[3] + 40, 20):
        e.screen.xdotool("mousemove", "--sync", bar_x, y)
        time.sleep(0.05)
    e.screen.xdotool("mouseup", 1)
    m = x.wait_for("the view to follow the thumb",
                   lambda: (lambda mm: mm if mm.table["top"] == len(RECORDS) - mm.table["perpage"] else None)(
                       x.MainWindow(insp, rows=len(RECORDS))))
    e.check(m.row == 2 and m.fields == RECORDS[1], f"dragging the thumb moved the row to {m.row} ({m.fields!r})")
    e.shot("thumb-at-end")

    # A double click on a row in view: it becomes current and its document is
    # asked for (it does not exist, so the program says so).
    x.click(e, *m.row_point(len(RECORDS) - 1), double=True)
    b = x.wait_box(e, insp, r"^Orvane Tavrix$", proc=proc)
    x.box_says(insp, r"^Orvane Tavrix$", "Указанный файл не найден")
    x.press(e, b, "OK")
    e.screen.wait_no_window(r"^Orvane Tavrix$", timeout=10)
    shows(e, insp, len(RECORDS) - 1, "a double click")
