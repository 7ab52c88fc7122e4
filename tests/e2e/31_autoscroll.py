"""Auto-scroll as a user sees it: the toolbar's last button starts it on the current
row; at each tick the next record is selected, brought to the top of the view and
shown in the editor panel; the button stops it; started again it goes on to the
last record and stops there by itself."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 120
INTERVAL = 500  # ms, the fastest speed
RECORDS = [(f"Документ № {i:02d}: проверка автопрокрутки", f"doc{i:02d}.txt", f"Примечание {i}")
           for i in range(1, 21)]


def watch(insp, until, timeout):
    """Samples (time, current row, top row, fields) until until(sample) holds."""
    seen = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        m = x.MainWindow(insp)
        sample = (time.monotonic(), m.row, m.table["top"] + 1, m.fields, m.table["perpage"])
        seen.append(sample)
        if until(sample):
            return seen
        time.sleep(0.1)
    raise AssertionError(f"auto-scroll did not get there in {timeout} s: rows seen "
                         f"{[s[1] for s in seen]}")


def check_steps(e, seen, first_row):
    rows = [s[1] for s in seen]
    e.check(rows == sorted(rows), f"the selection did not only move down: {rows}")
    e.check(rows[0] in (first_row, first_row + 1), f"auto-scroll started at row {rows[0]}, not {first_row}")
    for _, row, top, fields, per in seen:
        # (the table is read before the panel, one field after another: a tick may
        # fall between any two reads, so each field is this row's or the next one's)
        options = RECORDS[row - 1:row + 1]
        e.check(len(fields) == 3 and all(f in [r[k] for r in options] for k, f in enumerate(fields)),
                f"row {row} is current but the panel shows {fields!r}")
        # (before the first tick the row clicked is current wherever the view stands;
        # the top row is read after the current row, so a tick between the two
        # reads shows the next row at the top)
        if row != first_row and row <= len(RECORDS) - per + 1:
            e.check(top in (row, row + 1), f"row {row} is current but row {top} is at the top of the view")
    # Every row in between was selected in turn: about one row per interval.
    changes = [(t, r) for (t, r, *_), (_, prev, *_) in zip(seen[1:], seen) if r != prev]
    if len(changes) >= 3:
        per_row = (changes[-1][0] - changes[0][0]) / (changes[-1][1] - changes[0][1])
        e.check(0.3 < per_row < 1.2, f"one row every {per_row:.2f} s at an interval of {INTERVAL} ms")


def run(e):
    x.seed_settings(e, int=INTERVAL)
    lst = e.work / "Автопрокрутка.tvr"
    lst.write_bytes(x.list_bytes(RECORDS))
    proc, insp, main = x.start_with(e, e.wine_path(lst))
    x.click_row(e, insp, 3)

    x.click_button(e, insp, x.BTN_SCROLL)
    seen = watch(insp, lambda s: s[1] >= 8, timeout=10)
    e.shot("scrolling")
    check_steps(e, seen, 3)

    # The button stops it.
    x.click_button(e, insp, x.BTN_SCROLL)
    e.wait_idle(proc)
    stopped_at = x.MainWindow(insp).row
    time.sleep(3 * INTERVAL / 1000)
    e.check(x.MainWindow(insp).row == stopped_at, "auto-scroll went on after the button stopped it")

    # Started again, it goes on from the current row to the last record and stops there.
    x.click_button(e, insp, x.BTN_SCROLL)
    seen = watch(insp, lambda s: s[1] == len(RECORDS), timeout=(len(RECORDS) - stopped_at + 3) * INTERVAL / 1000 + 5)
    check_steps(e, seen, stopped_at)
    e.shot("scrolled-to-end")
    time.sleep(3 * INTERVAL / 1000)
    x.click_row(e, insp, 16)
    time.sleep(3 * INTERVAL / 1000)
    m = x.MainWindow(insp)
    e.check(m.row == 16 and m.fields == RECORDS[15], f"auto-scroll did not stop after the last record: row {m.row}")
    x.close_program(e, proc, insp)
