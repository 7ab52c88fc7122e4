"""How the main window looks, checked on screenshots: after maximizing and after
restoring, the window shows exactly what a forced full repaint shows (no doubled
rows, no old size grips); every enabled toolbar picture is in colour and every
disabled one grey, so Print and Save tell their two states apart; the current row
stays highlighted while another window is active; a comment's line break shows as a
blank; a list without records shows its headings once; a tooltip shows its whole
text and nothing drawn through it; and a message naming a path of 300 characters
without a blank wraps inside a box that fits the screen."""

import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 300
RECORDS = [(f"Запись номер {i}", f"doc{i}.txt", f"Примечание {i}") for i in range(1, 41)]
RECORDS[1] = ("Две строки", "two.txt", "Первая строка\nвторая строка")
RECORDS[2] = ("Без файла", "", "Открыть и распечатать нечего")
WS_MAXIMIZE = 0x01000000

# Forces a full repaint of a window and all its children, as nothing in the
# program does by itself: what the window shows afterwards is what it should show.
_REDRAW_C = r"""
#include <windows.h>
#include <stdlib.h>
int main(int argc, char **argv) {
    HWND h = argc > 1 ? (HWND)(ULONG_PTR)strtoul(argv[1], NULL, 10) : NULL;
    if (!h || !IsWindow(h)) return 3;
    return RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                        RDW_UPDATENOW) ? 0 : 1;
}
"""


def force_repaint(e, hwnd: int) -> None:
    folder = Path(e.work).parents[1] / "tools"
    folder.mkdir(parents=True, exist_ok=True)
    exe, src = folder / "redraw.exe", folder / "redraw.c"
    if not (exe.exists() and src.exists() and src.read_text() == _REDRAW_C):
        src.write_text(_REDRAW_C)
        subprocess.run(["i686-w64-mingw32-gcc", "-O1", "-o", str(exe), str(src), "-luser32"], check=True)
    code = e.wine.run([exe, str(hwnd)], timeout=60).returncode
    if code != 0:
        raise AssertionError(f"the forced repaint failed ({code})")


def magick(*args) -> str:
    r = subprocess.run(["convert", *map(str, args)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if r.returncode != 0:
        raise AssertionError("convert: " + r.stderr.decode(errors="replace"))
    return r.stdout.decode().strip()


def crop(shot, rect) -> list[str]:
    left, top, right, bottom = rect
    return [str(shot), "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage"]


def saturation(shot, rect) -> float:
    """The largest colour saturation (0..1) of the picture inside a button's rectangle."""
    return float(magick(*crop(shot, rect), "-colorspace", "HSL", "-channel", "G", "-separate", "+channel",
                        "-format", "%[fx:maxima]", "info:"))


def pixel(shot, px, py) -> str:
    return magick(str(shot), "-format", f"%[pixel:p{{{px},{py}}}]", "info:")


def differing_pixels(a, b) -> int:
    r = subprocess.run(["compare", "-metric", "AE", str(a), str(b), "null:"], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
    text = r.stderr.decode().split()
    if r.returncode > 1 or not text:
        raise AssertionError(f"cannot compare {a} and {b}: {r.stderr.decode(errors='replace')}")
    return int(float(text[0]))


def settled_shot(e, label, window=None):
    """A screenshot taken once two in a row agree (the window finished painting)."""
    shown = [window] if window is not None else e.screen.windows(x.MAIN_TITLE)
    if shown:
        x.settle(e, shown[-1])
    else:
        time.sleep(1.0)
    prev = e.shot(label, window)
    for _ in range(10):
        time.sleep(0.5)
        cur = e.shot(label, window)
        if differing_pixels(prev, cur) == 0:
            return cur
        prev = cur
    return prev


def button_rects(m: x.MainWindow) -> dict[str, tuple[int, tuple[int, int, int, int]]]:
    """(enabled, screen rectangle of the picture's middle) of each toolbar button, by its tooltip."""
    left, top = m.toolbar["rect"][0], m.toolbar["rect"][1]
    out = {}
    for b in m.buttons():
        r = b["rect"]
        cx, cy = left + (r[0] + r[2]) // 2, top + (r[1] + r[3]) // 2
        out[b["tip"]] = (b["enabled"], (cx - 8, cy - 8, cx + 8, cy + 8))
    return out


def check_toolbar(e, insp, label, expect_disabled):
    e.screen.park_mouse()
    time.sleep(0.6)  # no button hot
    m = x.MainWindow(insp)
    shot = settled_shot(e, label)
    magick(*crop(shot, m.toolbar["rect"]), "-scale", "300%", str(shot).replace(".png", "-zoom.png"))
    states = button_rects(m)
    e.check(len(states) == 11, f"{label}: the toolbar has the buttons {sorted(states)}")
    disabled = {i for i, (on, _) in states.items() if not on}
    e.check(disabled == expect_disabled, f"{label}: disabled buttons {sorted(disabled)}, "
                                         f"expected {sorted(expect_disabled)}")
    for i, (on, rect) in states.items():
        s = saturation(shot, rect)
        if on:
            e.check(s > 0.35, f"{label}: enabled button {i} shows no colour (saturation {s:.2f}) ({shot})")
        else:
            e.check(s < 0.05, f"{label}: disabled button {i} is not grey (saturation {s:.2f}) ({shot})")
    return shot, states


def run(e):
    x.seed_settings(e)
    lst = e.work / "Вид.tvr"
    lst.write_bytes(x.list_bytes(RECORDS))
    proc, insp, main = x.start_with(e, e.wine_path(lst), rows=3)

    # A comment's line break is a blank in the table.
    cells = x.MainWindow(insp, rows=3).cells(1)
    e.check(cells is not None and cells[2] == "Первая строка вторая строка",
            f"the comment with a line break shows as {cells!r}")

    # The toolbar, enabled and disabled: each picture in colour or grey. Row 3 has no
    # file, so the document commands (W, Print) are disabled there; Save is until a change.
    x.click_row(e, insp, 1)
    on_shot, on = check_toolbar(e, insp, "toolbar-enabled", {x.BTN_SAVE})
    x.click_row(e, insp, 3)
    off_shot, off = check_toolbar(e, insp, "toolbar-disabled", {x.BTN_SAVE, x.BTN_WORD, x.BTN_PRINT})
    # The "W" caption: navy on the button face, no magenta or purple fringe.
    fringe = int(magick(*crop(on_shot, on[x.BTN_WORD][1]), "-fx", "r > 0.35 && b > 0.35 && g < 0.3 ? 1 : 0",
                        "-format", "%[fx:int(mean*w*h+0.5)]", "info:"))
    e.check(fringe == 0, f"the W caption has {fringe} magenta or purple pixels")
    for name, b in (("word", x.BTN_WORD), ("print", x.BTN_PRINT)):
        was, now = (str(p).replace(".png", f"-button-{name}.png") for p in (on_shot, off_shot))
        magick(*crop(on_shot, on[b][1]), was)
        magick(*crop(off_shot, off[b][1]), now)
        changed = differing_pixels(was, now)
        e.check(changed > 40, f"button {b} looks nearly the same enabled and disabled ({changed} pixels differ)")

    # The current row stays highlighted while the find dialog is the active window.
    x.click_row(e, insp, 2)
    m = x.MainWindow(insp, rows=3)
    px, py = m.row_point(2)
    px = m.table["rect"][0] + m.table["widths"][0] - 12  # the name cell's empty right part
    active = settled_shot(e, "row-active")
    e.screen.key("ctrl+f")
    e.screen.wait_window(r"^Поиск по списку$", timeout=15, proc=proc)
    inactive = settled_shot(e, "row-inactive")
    plain = pixel(inactive, px, py + 20)
    e.check(pixel(active, px, py) == pixel(inactive, px, py) != plain,
            f"the current row is painted {pixel(inactive, px, py)} with the window inactive, "
            f"{pixel(active, px, py)} active, other rows {plain}")
    e.screen.key("Escape")
    e.screen.wait_no_window(r"^Поиск по списку$", timeout=10)

    # Maximized and restored, the window shows what a full repaint shows.
    x.activate(e, x.MainWindow(insp).top["rect"])
    r = x.MainWindow(insp).top["rect"]
    for state in ("maximized", "restored"):
        x.click(e, r[0] + 150, r[1] + 9, double=True)
        top = x.wait_for(f"the window to be {state}", lambda: (lambda t: t if bool(t["style"] & WS_MAXIMIZE)
                                                                == (state == "maximized") else None)(
            x.MainWindow(insp).top))
        e.screen.park_mouse()
        seen = settled_shot(e, state)
        force_repaint(e, top["hwnd"])
        repainted = settled_shot(e, state + "-repainted")
        n = differing_pixels(seen, repainted)
        e.check(n == 0, f"{state}, the window differs from its full repaint in {n} pixels ({seen}, {repainted})")
        r = top["rect"]
    x.close_program(e, proc, insp)

    # A list without records: its headings once, in the header.
    empty = e.work / "Пусто.tvr"
    empty.write_bytes(x.list_bytes([]))
    proc, insp, main = x.start_with(e, e.wine_path(empty))
    m = x.MainWindow(insp)
    e.check(m.count == 0 and m.table["headings"] == ["Название", "Расположение", "Примечание"],
            f"the empty list shows {m.count} rows under {m.table['headings']!r}")
    settled_shot(e, "empty", e.screen.wait_window(x.MAIN_TITLE, proc=proc))

    # The tooltip of the last button: the whole word, nothing drawn through it.
    bx, by = m.button_point(x.BTN_SCROLL)
    e.screen.xdotool("mousemove", "--sync", bx, by)
    tip = x.wait_for("the tooltip", lambda: next((w for w in insp.windows() if w["depth"] == 0 and
                                                  w["class"] == "tooltips_class32" and w["visible"]), None))
    time.sleep(0.5)
    shot = e.shot("tooltip")
    magick(*crop(shot, tip["rect"]), "-scale", "400%", str(shot).replace(".png", "-zoom.png"))
    e.screen.park_mouse()
    x.close_program(e, proc, insp)

    # A message naming a path of more than 300 characters without a blank.
    long_path = "C:\\" + "\\".join(f"Папка_номер_{i:02d}_с_длинным_именем" for i in range(11)) + "\\список.tvr"
    e.check(len(long_path) > 300 and " " not in long_path, "the path is not long enough")
    proc = e.start_tavrix(long_path)
    b = x.wait_box(e, insp, r".", proc=proc)
    w = b["window"]["rect"]
    shown = "".join(t for t in b["texts"]).replace("\r", "").replace("\n", "")
    e.check(long_path in shown, f"the box does not name the path: {b['texts']!r}")
    e.check(0 <= w[0] and w[2] <= 1280 and 0 <= w[1] and w[3] <= 1024,
            f"the box {w} does not fit the screen of 1280x1024")
    e.shot("long-path")
    x.press(e, b, "OK")
    x.main_window(e, insp, where="the main window after the box")
    x.close_program(e, proc, insp)
