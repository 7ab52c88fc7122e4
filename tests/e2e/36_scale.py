"""Sharp at every scale: under Wine at 96, 120, 144 and 192 DPI (LogPixels, with
the server started anew for each), the main window and every dialog (find, list
properties, program properties, About, copyright, licence, and the program's own
message box with a question) are opened as a user opens them and kept as
screenshots; read from outside, every control lies inside its window's client
area, no two controls side by side overlap (a group and what it holds are one
inside the other, not side by side), every caption fits its control in the
control's own font, that font grows with the scale and the toolbar shows the
picture set drawn for it. At each scale the platform tests of the scaling run
too, in the same prefix. The table's headings read whole from column widths kept
in 96-DPI pixels, which the close writes back unchanged, and the information
texts keep their vertical scroll bar. The prefix goes back to 96 DPI at the end."""

import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 300
SCALES = (96, 120, 144, 192)
ABOUT, COPYRIGHT, LICENCE = r"^About\.\.\.$", r"^Copyright Information$", r"^License$"
FIND, LIST_PROPS, PROG_PROPS = r"^Поиск по списку$", r"^Свойсва списка$", r"^Свойства программы$"
QUESTION = r"^Confirm$"
# Check boxes and radio buttons draw their box before the caption.
BS_TYPE = 0x0F
BOX_BUTTONS = {2, 3, 4, 5, 6, 9}
PLATFORM_TESTS = Path(__file__).resolve().parents[2] / "build" / "win" / "tavrix_platform_tests.exe"


# Measures captions as the program draws them: in its dialog font (the first of
# its faces with Cyrillic letters), at a size in points on this screen. A font
# of another process cannot be read from outside under Wine, so the captions are
# measured in a font made the same way. Each input line: points, bold (0/1),
# the width to wrap at, whether "&" is shown as it stands (0/1), the text;
# each output line: the width and height the text takes.
_MEASURE_C = r"""
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static int has_cyrillic(const wchar_t *face) {
    HFONT f = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, face);
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, f);
    wchar_t got[LF_FACESIZE] = {0};
    GetTextFaceW(dc, LF_FACESIZE, got);
    int ok = GetTextCharset(dc) == RUSSIAN_CHARSET && !_wcsicmp(got, face);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    DeleteObject(f);
    return ok;
}

int wmain(int argc, wchar_t **argv) {
    static const wchar_t *faces[] = {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma", L"Liberation Sans",
                                     L"Arial", L"DejaVu Sans"};
    const wchar_t *face = L"MS Sans Serif";
    for (int i = 0; i < 6; ++i)
        if (has_cyrillic(faces[i])) { face = faces[i]; break; }
    int dpi = _wtoi(argv[2]);
    FILE *in = _wfopen(argv[1], L"rb");
    char line[4096];
    HDC dc = GetDC(NULL);
    while (in && fgets(line, sizeof line, in)) {
        int points, bold, width, noprefix, used = 0;
        if (sscanf(line, "%d\t%d\t%d\t%d\t%n", &points, &bold, &width, &noprefix, &used) != 4) continue;
        char *text = line + used;
        text[strcspn(text, "\r\n")] = 0;
        wchar_t w[2048];
        MultiByteToWideChar(CP_UTF8, 0, text, -1, w, 2048);
        HFONT f = CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                              RUSSIAN_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, f);
        RECT r = {0, 0, width, 0};
        DrawTextW(dc, w, -1, &r, DT_CALCRECT | DT_WORDBREAK | (noprefix ? DT_NOPREFIX : 0));
        printf("%ld %ld\n", r.right, r.bottom);
        SelectObject(dc, old);
        DeleteObject(f);
    }
    ReleaseDC(NULL, dc);
    return 0;
}
"""
# The captions in another font than the dialog font of 8 points.
FONTS = {"Tavrix": (10, 1)}


def measure(e, dpi: int, items: list[tuple[int, int, int, int, str]]) -> list[tuple[int, int]]:
    folder = Path(e.work).parents[1] / "tools"
    folder.mkdir(parents=True, exist_ok=True)
    exe, src = folder / "measure.exe", folder / "measure.c"
    if not (exe.exists() and src.exists() and src.read_text() == _MEASURE_C):
        src.write_text(_MEASURE_C)
        subprocess.run(["i686-w64-mingw32-gcc", "-O1", "-municode", "-o", str(exe), str(src), "-lgdi32"],
                       check=True)
    listing = e.work / f"captions-{dpi}.txt"
    listing.write_text("".join(f"{p}\t{b}\t{w}\t{n}\t{t}\n" for p, b, w, n, t in items), encoding="utf-8")
    out = e.wine.run([exe, e.wine_path(listing), dpi], timeout=60).stdout.decode().split()
    return [(int(out[i]), int(out[i + 1])) for i in range(0, len(out) - 1, 2)]


def scaled(v: int, dpi: int) -> int:
    return (v * dpi + 48) // 96


def intersect(a, b) -> bool:
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def layout_faults(e, top: dict, inside: list[dict], dpi: int) -> list[str]:
    """What is wrong with a window's layout, read from outside."""
    faults = []
    captions = [w for w in inside if w["visible"] and w["text"] and w["class"].lower() in ("static", "button")]
    items = []
    for w in captions:
        points, bold = FONTS.get(w["text"], (8, 0))
        noprefix = 1 if w["class"].lower() == "static" and w["style"] & 0x80 else 0  # SS_NOPREFIX
        items.append((points, bold, w["client"][2] - w["client"][0], noprefix, w["text"]))
    for w, extent in zip(captions, measure(e, dpi, items)):
        w["extent"] = extent
    shown = [w for w in inside if w["visible"]]
    by_hwnd = {w["hwnd"]: w for w in shown}
    by_hwnd[top["hwnd"]] = top
    name = lambda w: f'{w["class"]} {w["text"][:30]!r} {w["rect"]}'
    for w in shown:
        parent = by_hwnd.get(w["parent"])
        if parent is None:
            continue  # inside a hidden window
        r, c = w["rect"], parent["client"]
        if r[2] - r[0] <= 0 or r[3] - r[1] <= 0:
            continue
        if r[0] < c[0] or r[1] < c[1] or r[2] > c[2] or r[3] > c[3]:
            faults.append(f"{name(w)} leaves the client area {c} of {name(parent)}")
        if "extent" in w:
            cw, ch = w["client"][2] - w["client"][0], w["client"][3] - w["client"][1]
            room_w, room_h = cw, ch
            if w["class"].lower() == "button":
                if (w["style"] & BS_TYPE) in BOX_BUTTONS:
                    room_w -= scaled(17, dpi)  # the box and the gap after it
                else:
                    room_w -= scaled(6, dpi)  # the raised edge and the focus frame
                    room_h -= scaled(4, dpi)
            tw, th = w["extent"]
            # A text's measured width ends with its last letter's spacing: one
            # design pixel of it may lie outside (the design of 96 DPI has such labels).
            if tw > room_w + scaled(1, dpi) or th > room_h:
                faults.append(f"{name(w)}: its text needs {tw}x{th}, the control gives {room_w}x{room_h}")
    siblings = {}
    for w in shown:
        if w["parent"] in by_hwnd and w["rect"][2] > w["rect"][0] and w["rect"][3] > w["rect"][1]:
            siblings.setdefault(w["parent"], []).append(w)
    for group in siblings.values():
        for i, a in enumerate(group):
            for b in group[i + 1:]:
                if intersect(a["rect"], b["rect"]):
                    faults.append(f"{name(a)} overlaps {name(b)}")
    return faults


def check_window(e, insp, title: str, dpi: int, label: str, proc) -> tuple[dict, list[dict]]:
    w = e.screen.wait_window(title, timeout=20, proc=proc)
    x.settle(e, w)
    x.check_painted(e, w, f"{dpi}-{label}")
    top, inside = x.wait_for(f"the {label} window read whole",
                             lambda: (lambda t: t if t[1] else None)(insp.top(title)), timeout=10)
    faults = layout_faults(e, top, inside, dpi)
    e.check(not faults, f"{label} at {dpi} DPI:\n  " + "\n  ".join(faults))
    return top, inside


def check_main(e, insp, dpi: int, proc) -> None:
    top, inside = check_window(e, insp, x.MAIN_TITLE, dpi, "main", proc)
    # The toolbar's buttons are sized for the picture set of this scale.
    toolbar = next(c for c in inside if c["class"] == "ToolbarWindow32")
    button = next(b for b in toolbar["buttons"] if not b["sep"])
    bw, bh = button["rect"][2] - button["rect"][0], button["rect"][3] - button["rect"][1]
    e.check((bw, bh) == (scaled(31, dpi), scaled(30, dpi)),
            f"toolbar buttons at {dpi} DPI are {bw}x{bh}, not {scaled(31, dpi)}x{scaled(30, dpi)}")
    grid = next(c for c in inside if c["class"] == "SysListView32")
    e.check(grid["widths"] == [scaled(337, dpi), scaled(97, dpi), scaled(90, dpi)],
            f"the columns at {dpi} DPI are {grid['widths']}")
    # Each heading fits its column whole, with the header's margins on both sides.
    headings = ("Название", "Расположение", "Примечание")
    sizes = measure(e, dpi, [(8, 0, 10000, 1, h) for h in headings])
    for heading, (width, _), column in zip(headings, sizes, grid["widths"]):
        e.check(width + scaled(12, dpi) <= column,
                f"the heading {heading!r} takes {width} px at {dpi} DPI in a column of {column}")


def dialogs(e, insp, dpi: int, proc) -> None:
    e.screen.key("ctrl+f")
    check_window(e, insp, FIND, dpi, "find", proc)
    e.screen.key("Escape")
    e.screen.wait_no_window(FIND, timeout=10)

    x.menu(e, insp, x.MENU_DOCUMENT, x.ITEM_LIST_PROPERTIES)
    check_window(e, insp, LIST_PROPS, dpi, "list-properties", proc)
    e.screen.key("Escape")
    e.screen.wait_no_window(LIST_PROPS, timeout=10)

    x.menu(e, insp, x.MENU_EDIT, x.ITEM_PROGRAM_PROPERTIES)
    check_window(e, insp, PROG_PROPS, dpi, "program-properties", proc)
    e.screen.key("Escape")
    e.screen.wait_no_window(PROG_PROPS, timeout=10)

    x.menu(e, insp, x.MENU_HELP, 0)  # "&О программе..."
    check_window(e, insp, ABOUT, dpi, "about", proc)
    for caption, title, label in (("&Copyright...", COPYRIGHT, "copyright"), ("&License...", LICENCE, "licence")):
        x.press(e, x.box(insp, ABOUT), caption)
        _, inside = check_window(e, insp, title, dpi, label, proc)
        # The text box keeps its vertical scroll bar, greyed when the whole text fits.
        text = next(w for w in inside if w["class"].lower().startswith("richedit"))
        bar = (text["rect"][2] - text["rect"][0]) - (text["client"][2] - text["client"][0])
        e.check(bar >= scaled(14, dpi), f"the {label} text at {dpi} DPI has no vertical scroll bar "
                                        f"({bar} px between its window and its client area)")
        x.press(e, x.box(insp, title), "&Ok")
        e.screen.wait_no_window(title, timeout=10)
    x.press(e, x.box(insp, ABOUT), "Ok")
    e.screen.wait_no_window(ABOUT, timeout=10)

    # The program's own message box: Remove's question about the current row,
    # answered No (the list stays as it is).
    x.click_button(e, insp, x.BTN_ERASE)
    check_window(e, insp, QUESTION, dpi, "question", proc)
    x.press(e, x.box(insp, QUESTION, x.MESSAGE_CLASS), "&No")
    e.screen.wait_no_window(QUESTION, timeout=10)


def platform_tests(e, dpi: int) -> None:
    e.wine.env["TAVRIX_EXPECT_DPI"] = str(dpi)
    try:
        r = e.wine.run([PLATFORM_TESTS, "--gtest_filter=ScaledWindows.*"], timeout=120, cwd=PLATFORM_TESTS.parent)
    finally:
        e.wine.env.pop("TAVRIX_EXPECT_DPI", None)
    out = r.stdout.decode(errors="replace")
    (e.work / f"platform-{dpi}.txt").write_text(out)
    ran = re.search(r"^\[  PASSED  \] (\d+) tests?\.", out, re.M)
    e.check(r.returncode == 0 and ran and int(ran.group(1)) > 0 and "[  SKIPPED ]" not in out,
            f"the platform tests of the scaling did not all run and pass at {dpi} DPI:\n{out[-2000:]}")


def run(e):
    # Without them the scaling would be checked only from outside.
    e.check(PLATFORM_TESTS.exists(), f"{PLATFORM_TESTS} is missing: the Windows build made no platform tests")
    try:
        for dpi in SCALES:
            e.wine.set_dpi(dpi)
            # The window's place and size are kept in the pixels of the screen, the
            # column widths in 96-DPI pixels (as an earlier, unscaled version wrote
            # them): a window of the design size on this screen, at its top left,
            # with the designed columns.
            x.seed_settings(e, FLeft=8, FTop=8, FWidth=scaled(558, dpi), FHeight=scaled(397, dpi),
                            Col0=337, Col1=97, Col2=90)
            platform_tests(e, dpi)
            proc, insp, _ = x.start_with(e, e.wine_path(e.copy_sample_list()))
            check_main(e, insp, dpi, proc)
            dialogs(e, insp, dpi, proc)
            x.close_program(e, proc, insp)
            kept = {k: int(v[1], 0) for k, v in (e.program_values() or {}).items() if k in ("Col0", "Col1", "Col2")}
            e.check(kept == {"Col0": 337, "Col1": 97, "Col2": 90},
                    f"the column widths written at {dpi} DPI are {kept}, not the 96-DPI ones")
    finally:
        e.wine.set_dpi(96)
