"""A list of ten million records (1.7 GB) opened over the same list already loaded: the
program has no room for a second copy and says that the list does not fit in memory
(not that the file cannot be read); the list that is open stays as it was and the
window goes on."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 600
RECORDS = 10_000_000
OPEN_DIALOG = r"^(Open|Открыть)$"


def write_big_list(path: Path) -> None:
    head = ["@TVR2", "/" + "*" * 40, " * " + "Большой каталог".ljust(36) + " *", " * " + "".ljust(36) + " *",
            " " + "*" * 40 + "/", f"[RECORDSNUM]={RECORDS}", "[DEFDIR]=template\\", "[MAINDIR]=",
            "[CHANGED]=01.02.2026 09:00:00", "[]="]
    with open(path, "wb") as f:
        f.write(("\r\n".join(head) + "\r\n").encode("cp1251"))
        for start in range(0, RECORDS, 100_000):
            f.write("".join(
                f"Документ номер {i:08d} из большого каталога документов организации\r\n"
                f"D:\\Архив\\Документы\\Папка {i % 1000:03d}\\doc{i:08d}.rtf\r\n"
                f"Примечание к записи {i}, сделанное при разборе архива\r\n\r\n"
                for i in range(start, start + 100_000)).encode("cp1251"))


def run(e):
    big = e.work / "Десять миллионов.tvr"
    write_big_list(big)
    try:
        size = big.stat().st_size
        e.check(size > 1_700_000_000, f"the list file has {size} bytes")
        x.seed_settings(e)
        proc, insp, main = x.start_with(e, e.wine_path(big))
        m = x.wait_for("the list to show", lambda: (lambda mm: mm if mm.count == RECORDS else None)(
            x.MainWindow(insp, rows=2)), timeout=120)
        first = m.cells(0)
        x.activate(e, m.top["rect"])
        e.screen.key("ctrl+o")
        e.screen.wait_window(OPEN_DIALOG, timeout=20, proc=proc)
        time.sleep(0.5)
        x.type_checked(e, insp, OPEN_DIALOG, e.wine_path(big))
        e.screen.key("Return")
        b = x.wait_box(e, insp, r"^Error$", proc=proc, timeout=120)
        x.box_says(insp, r"^Error$", f"Список из файла \n\r{e.wine_path(big)}\n\rне помещается в памяти.")
        e.shot("does-not-fit")
        x.press(e, b, "OK")
        time.sleep(0.5)
        m = x.click_row(e, insp, 2)
        e.check(m.count == RECORDS and m.cells(0) == first, f"the open list changed: {m.count} rows, {m.cells(0)!r}")
        e.check(m.fields[0] == "Документ номер 00000001 из большого каталога документов организации",
                f"the panel shows {m.fields!r} for row 2")
        e.check(m.button(x.BTN_SAVE)["enabled"] == 0, "the refused open marked the list changed")
        x.close_program(e, proc, insp)
    finally:
        big.unlink(missing_ok=True)
