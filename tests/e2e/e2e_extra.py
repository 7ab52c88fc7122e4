"""Helpers for the end-to-end scenarios beyond the driver's: reading what the
program's windows show, keys a user types in Russian, the registry views, list
files, fake desktop programs on PATH and a PDF printer.

Seeing a control's text: a screenshot shows it to the eye, and `wininspect.exe`
(built here from the C source below with MinGW, once per output folder) reads it
the way accessibility tools do, from a separate process: every window's class,
text, place and state, a list view's rows, selection and cells, a toolbar's
buttons. It never sends input and never changes a window.
"""

from __future__ import annotations

import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "driver"))
from tavrix_driver import DriverError, windows_path  # noqa: E402

MAIN_TITLE = r"^Orvane Tavrix 2\.7$"

_INSPECT_C = r"""
#define UNICODE
#define _UNICODE
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int g_rows = 0;        /* list-view rows whose cells are read */
static int g_first = 1;

static void put(const char *s) { fputs(s, stdout); }

static void put_json_w(const wchar_t *w) {
    char buf[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, buf, sizeof buf, NULL, NULL);
    if (n <= 0) buf[0] = 0;
    putchar('"');
    for (const unsigned char *p = (const unsigned char *)buf; *p; ++p) {
        if (*p == '"' || *p == '\\') { putchar('\\'); putchar(*p); }
        else if (*p < 0x20) printf("\\u%04x", *p);
        else putchar(*p);
    }
    putchar('"');
}

/* Memory in the window's process for messages that carry pointers. */
typedef struct { HANDLE proc; char *base; } Remote;

static int remote_open(HWND h, Remote *r, SIZE_T size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    r->proc = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!r->proc) return 0;
    r->base = VirtualAllocEx(r->proc, NULL, size, MEM_COMMIT, PAGE_READWRITE);
    return r->base != NULL;
}

static void remote_close(Remote *r) {
    if (r->base) VirtualFreeEx(r->proc, r->base, 0, MEM_RELEASE);
    if (r->proc) CloseHandle(r->proc);
}

static void list_view(HWND h) {
    int count = (int)SendMessageW(h, LVM_GETITEMCOUNT, 0, 0);
    int sel = (int)SendMessageW(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    int focus = (int)SendMessageW(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    int top = (int)SendMessageW(h, LVM_GETTOPINDEX, 0, 0);
    int per = (int)SendMessageW(h, LVM_GETCOUNTPERPAGE, 0, 0);
    HWND header = (HWND)SendMessageW(h, LVM_GETHEADER, 0, 0);
    int cols = header ? (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    printf(",\"count\":%d,\"selected\":%d,\"focused\":%d,\"top\":%d,\"perpage\":%d,\"widths\":[",
           count, sel, focus, top, per);
    for (int c = 0; c < cols; ++c)
        printf("%s%d", c ? "," : "", (int)SendMessageW(h, LVM_GETCOLUMNWIDTH, c, 0));
    put("]");
    Remote r = {0};
    if (!remote_open(h, &r, 4096)) { remote_close(&r); return; }
    /* the headings */
    put(",\"headings\":[");
    for (int c = 0; c < cols; ++c) {
        wchar_t text[260] = {0};
        LVCOLUMNW col = {0};
        col.mask = LVCF_TEXT;
        col.pszText = (wchar_t *)(r.base + 512);
        col.cchTextMax = 260;
        WriteProcessMemory(r.proc, r.base, &col, sizeof col, NULL);
        WriteProcessMemory(r.proc, r.base + 512, text, sizeof text, NULL);
        SendMessageW(h, LVM_GETCOLUMNW, c, (LPARAM)r.base);
        ReadProcessMemory(r.proc, r.base + 512, text, sizeof text - 2, NULL);
        if (c) put(",");
        put_json_w(text);
    }
    /* the sort arrow each heading shows: "up", "down" or "" */
    put("],\"sorts\":[");
    for (int c = 0; c < cols; ++c) {
        HDITEMW hd = {0};
        hd.mask = HDI_FORMAT;
        WriteProcessMemory(r.proc, r.base, &hd, sizeof hd, NULL);
        SendMessageW(header, HDM_GETITEMW, c, (LPARAM)r.base);
        ReadProcessMemory(r.proc, r.base, &hd, sizeof hd, NULL);
        printf("%s\"%s\"", c ? "," : "", (hd.fmt & 0x0400) ? "up" : (hd.fmt & 0x0200) ? "down" : "");
    }
    put("],\"cells\":{");
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        /* rows near the top of the view and the selected row */
        if (!((i < g_rows) || (i >= top && i < top + per + 1) || i == sel)) continue;
        printf("%s\"%d\":[", shown++ ? "," : "", i);
        for (int c = 0; c < cols; ++c) {
            wchar_t text[1024];
            LVITEMW it = {0};
            it.iSubItem = c;
            it.pszText = (wchar_t *)(r.base + 512);
            it.cchTextMax = 1024;
            memset(text, 0, sizeof text);
            WriteProcessMemory(r.proc, r.base, &it, sizeof it, NULL);
            SendMessageW(h, LVM_GETITEMTEXTW, i, (LPARAM)r.base);
            ReadProcessMemory(r.proc, r.base + 512, text, 1700, NULL);
            text[849] = 0;
            if (c) put(",");
            put_json_w(text);
        }
        put("]");
    }
    put("}");
    remote_close(&r);
}

static void tool_bar(HWND h) {
    int n = (int)SendMessageW(h, TB_BUTTONCOUNT, 0, 0);
    HWND tips = (HWND)SendMessageW(h, TB_GETTOOLTIPS, 0, 0);
    Remote r = {0};
    put(",\"buttons\":[");
    if (remote_open(h, &r, 4096)) {
        for (int i = 0; i < n; ++i) {
            TBBUTTON b = {0};
            RECT rc = {0};
            SendMessageW(h, TB_GETBUTTON, i, (LPARAM)r.base);
            ReadProcessMemory(r.proc, r.base, &b, sizeof b, NULL);
            SendMessageW(h, TB_GETITEMRECT, i, (LPARAM)(r.base + 256));
            ReadProcessMemory(r.proc, r.base + 256, &rc, sizeof rc, NULL);
            printf("%s{\"id\":%d,\"sep\":%d,\"enabled\":%d,\"rect\":[%ld,%ld,%ld,%ld]", i ? "," : "",
                   b.idCommand, (b.fsStyle & BTNS_SEP) ? 1 : 0, (b.fsState & TBSTATE_ENABLED) ? 1 : 0,
                   rc.left, rc.top, rc.right, rc.bottom);
            /* the tooltip as the user sees it: the tip control asks the program for it */
            wchar_t tip[512] = {0};
            if (tips && !(b.fsStyle & BTNS_SEP)) {
                TTTOOLINFOW ti = {0};
                ti.cbSize = sizeof ti;
                ti.hwnd = h;
                ti.uId = (UINT_PTR)b.idCommand;
                ti.lpszText = (wchar_t *)(r.base + 1024);
                WriteProcessMemory(r.proc, r.base + 512, &ti, sizeof ti, NULL);
                WriteProcessMemory(r.proc, r.base + 1024, tip, sizeof tip, NULL);
                SendMessageW(tips, TTM_GETTEXTW, 511, (LPARAM)(r.base + 512));
                ReadProcessMemory(r.proc, r.base + 1024, tip, sizeof tip - 2, NULL);
            }
            put(",\"tip\":");
            put_json_w(tip);
            put("}");
        }
    }
    put("]");
    remote_close(&r);
}

static void one(HWND h, HWND parent, int depth);

static BOOL CALLBACK child_proc(HWND h, LPARAM parent) {
    if (GetParent(h) == (HWND)parent) one(h, (HWND)parent, 1);
    return TRUE;
}

static void one(HWND h, HWND parent, int depth) {
    wchar_t cls[128] = {0}, text[4096] = {0};
    RECT rc;
    GetClassNameW(h, cls, 128);
    /* a text of another process's control: WM_GETTEXT goes across processes */
    DWORD_PTR got = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, 4096, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &got);
    GetWindowRect(h, &rc);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    printf("%s{\"hwnd\":%lu,\"parent\":%lu,\"depth\":%d,\"pid\":%lu,\"class\":", g_first ? "" : ",\n",
           (unsigned long)(ULONG_PTR)h, (unsigned long)(ULONG_PTR)parent, depth, pid);
    g_first = 0;
    put_json_w(cls);
    put(",\"text\":");
    put_json_w(text);
    printf(",\"id\":%ld,\"visible\":%d,\"enabled\":%d,\"focus\":%d,\"style\":%lu,\"rect\":[%ld,%ld,%ld,%ld]",
           (long)GetWindowLongPtrW(h, GWLP_ID), IsWindowVisible(h) ? 1 : 0, IsWindowEnabled(h) ? 1 : 0,
           0, (unsigned long)GetWindowLongW(h, GWL_STYLE), rc.left, rc.top, rc.right, rc.bottom);
    {
        /* the client area */
        RECT cr;
        GetClientRect(h, &cr);
        MapWindowPoints(h, NULL, (POINT *)&cr, 2);
        printf(",\"client\":[%ld,%ld,%ld,%ld]", cr.left, cr.top, cr.right, cr.bottom);
    }
    if (!_wcsicmp(cls, L"Button")) {
        LRESULT st = SendMessageW(h, BM_GETCHECK, 0, 0);
        printf(",\"checked\":%d", (int)st);
    }
    if (!_wcsicmp(cls, L"msctls_trackbar32"))
        printf(",\"position\":%d", (int)SendMessageW(h, TBM_GETPOS, 0, 0));
    if (!_wcsicmp(cls, L"SysListView32")) list_view(h);
    if (!_wcsicmp(cls, L"ToolbarWindow32")) tool_bar(h);
    put("}");
    EnumChildWindows(h, child_proc, (LPARAM)h);
}

static BOOL CALLBACK top_proc(HWND h, LPARAM only_pid) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (!IsWindowVisible(h)) return TRUE;
    if (only_pid && pid != (DWORD)only_pid) return TRUE;
    one(h, NULL, 0);
    return TRUE;
}

int wmain(int argc, wchar_t **argv) {
    if (argc > 1) g_rows = _wtoi(argv[1]);
    put("[\n");
    EnumWindows(top_proc, 0);
    put("\n]\n");
    fflush(stdout);
    return 0;
}
"""


def windows_helper(e, name: str, source: str, libs=("-luser32",)) -> Path:
    """A small Windows program of the driver's, built from its C source with MinGW
    once per output folder (again when the source changed); gives the .exe."""
    folder = Path(e.work).parents[1] / "tools"
    folder.mkdir(parents=True, exist_ok=True)
    exe, src = folder / f"{name}.exe", folder / f"{name}.c"
    if not (exe.exists() and src.exists() and src.read_text() == source):
        src.write_text(source)
        r = subprocess.run(["i686-w64-mingw32-gcc", "-O1", "-municode", "-o", str(exe), str(src), *libs],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0:
            raise DriverError(f"cannot build {name}.exe: " + r.stdout.decode(errors="replace"))
    return exe


class Inspector:
    """Reads the windows on the screen from a separate process (wininspect.exe)."""

    def __init__(self, e):
        self.e = e
        self.exe = self._build(Path(e.work).parents[1] / "tools")

    @staticmethod
    def _build(folder: Path) -> Path:
        folder.mkdir(parents=True, exist_ok=True)
        exe = folder / "wininspect.exe"
        src = folder / "wininspect.c"
        if exe.exists() and src.exists() and src.read_text() == _INSPECT_C:
            return exe
        src.write_text(_INSPECT_C)
        r = subprocess.run(["i686-w64-mingw32-gcc", "-O1", "-municode", "-o", str(exe), str(src),
                            "-lcomctl32", "-luser32"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0:
            raise DriverError("cannot build wininspect.exe: " + r.stdout.decode(errors="replace"))
        return exe

    def windows(self, rows: int = 0) -> list[dict]:
        """Every visible top-level window and all its children, as dicts."""
        for attempt in range(3):
            t0 = time.monotonic()
            r = self.e.wine.run([self.exe, rows], timeout=60)
            if os.environ.get("E2E_SLOW") and time.monotonic() - t0 > 1:
                print(f"e2e: inspector took {time.monotonic() - t0:.1f} s", flush=True)
            text = r.stdout.decode("utf-8", errors="replace")
            try:
                return json.loads(text)
            except json.JSONDecodeError:
                time.sleep(0.5)  # a window went away while it was read
        raise DriverError("wininspect gave no readable answer: " + text[-500:])

    def top(self, title: str, rows: int = 0, cls: str | None = None) -> tuple[dict, list[dict]]:
        """The top-level window whose title (and class, when given) matches, and its descendants."""
        all_ = self.windows(rows)
        tops = [w for w in all_ if w["depth"] == 0 and re.search(title, w["text"])
                and (cls is None or w["class"] == cls)]
        if not tops:
            raise DriverError(f"no window {title!r}: " + ", ".join(w["text"] for w in all_ if w["depth"] == 0))
        top = tops[-1]
        inside, ids = [], {top["hwnd"]}
        for w in all_:
            if w["depth"] > 0 and w["parent"] in ids:
                ids.add(w["hwnd"])
                inside.append(w)
        return top, inside


def box(inspector: Inspector, title: str, cls: str | None = None) -> dict:
    """A message box or dialog by its title: {"window", "texts" (static texts, top to
    bottom), "buttons" (button captions), "children"}."""
    top, inside = inspector.top(title, cls=cls)
    statics = sorted((w for w in inside if w["class"].lower() == "static" and w["text"]),
                     key=lambda w: (w["rect"][1], w["rect"][0]))
    buttons = [w["text"] for w in inside if w["class"].lower() == "button"]
    return {"window": top, "texts": [w["text"] for w in statics], "buttons": buttons, "children": inside}


MESSAGE_CLASS = "TavrixMessage"


def box_says(inspector: Inspector, title: str, text: str, cls: str | None = MESSAGE_CLASS) -> dict:
    """Checks that the program's box with this title shows exactly this text (line
    breaks as the box shows them: CR LF and LF CR pairs are taken as one break)."""
    b = box(inspector, title, cls)
    shown = "\n".join(b["texts"])
    norm = lambda s: re.sub(r"\n\r|\r\n|\r|\n", "\n", s)
    if norm(text) not in [norm(t) for t in b["texts"]] and norm(shown) != norm(text):
        raise AssertionError(f"box {title!r} says {b['texts']!r}, expected {text!r}")
    return b


def press(e, b: dict, caption: str) -> None:
    """Clicks the button of a box (from box()) by its caption, "&" marks included."""
    for c in b["children"]:
        if c["class"].lower() == "button" and c["text"] == caption:
            r = c["rect"]
            click(e, (r[0] + r[2]) // 2, (r[1] + r[3]) // 2)
            return
    raise DriverError(f"no button {caption!r} in {b['window']['text']!r}: {b['buttons']}")


def wait_box(e, inspector: Inspector, title: str, cls: str | None = MESSAGE_CLASS,
             timeout: float = 30, proc=None) -> dict:
    """Waits for the program's box (by title and window class) and gives box()."""
    def probe():
        if proc is not None and proc.poll() is not None:
            raise AssertionError(f"the program ended before a box {title!r} came")
        return box(inspector, title, cls)
    b = wait_for(f"a box {title!r}", probe, timeout=timeout)
    time.sleep(0.2)
    return b


def activate(e, rect) -> None:
    """Makes a window the active one as a user does: a click on its caption."""
    click(e, rect[0] + 60, rect[1] + 9)
    settle(e)


def settle(e, window: int | None = None) -> None:
    """Waits until the program that shows the window under the pointer (or the X
    window given) has handled its input and painted (see E2E.wait_idle); where no
    program's window is there, waits 0.3 s."""
    if window is None:
        out = e.screen.xdotool("getmouselocation", "--shell")
        window = int(dict(line.split("=", 1) for line in out.split() if "=" in line).get("WINDOW", 0))
    if not window or e.wine.wait_idle([window]) is None:
        time.sleep(0.3)


def close_group_folders(e, inspector: Inspector, wait: float = 0) -> int:
    """Ends the folder windows that Wine's Program Manager opens for a new group (Wine's
    own explorer processes of this prefix, showing a Start Menu folder; not the
    program's), so that they cover nothing; gives how many. With wait, first waits
    up to that long for one to come."""
    def folders():
        return [w for w in inspector.windows() if w["depth"] == 0 and w["class"] == "ExplorerWClass"]
    found = folders()
    deadline = time.monotonic() + wait
    while not found and time.monotonic() < deadline:
        time.sleep(0.5)
        found = folders()
    if not found:
        return 0
    kill_explorers(e, "Start Menu")
    wait_for("the group's folder window to go", lambda: not folders(), timeout=15)
    return len(found)


def kill_explorers(e, shown: str) -> None:
    """Ends Wine's explorer processes of this prefix whose command line names `shown`
    (the folder a file window shows)."""
    import signal
    mark = b"WINEPREFIX=" + str(e.wine.prefix).encode() + b"\0"
    for d in Path("/proc").iterdir():
        if not d.name.isdigit():
            continue
        try:
            cmd = (d / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            if mark in (d / "environ").read_bytes() and "explorer.exe" in cmd.lower() and shown in cmd:
                os.kill(int(d.name), signal.SIGKILL)
        except OSError:
            continue


class MainWindow:
    """What the main window shows: the table, the editor fields, the toolbar."""

    def __init__(self, inspector: Inspector, rows: int = 0):
        self.top, self.children = inspector.top(MAIN_TITLE, rows)
        self.table = self._one("SysListView32")
        self.toolbar = self._one("ToolbarWindow32")
        edits = [w for w in self.children if w["class"].lower() == "edit"]
        # The editor fields from top to bottom: name, comment (multi-line), location.
        edits.sort(key=lambda w: w["rect"][1])
        self.edits = edits

    def _one(self, cls):
        found = [w for w in self.children if w["class"] == cls]
        if not found:
            raise DriverError(f"the main window has no {cls}")
        return found[0]

    @property
    def fields(self) -> tuple[str, str, str]:
        """(name, location, comment) as the editor fields show them."""
        if len(self.edits) < 3:
            raise DriverError(f"the editor panel shows {len(self.edits)} fields, not 3")
        name, comm, path = self.edits[0], self.edits[1], self.edits[2]
        return name["text"], path["text"], comm["text"]

    @property
    def row(self) -> int:
        """The current row of the table (the heading row is not a list-view row: record r is item r-1)."""
        return self.table["selected"] + 1

    @property
    def count(self) -> int:
        return self.table["count"]

    def header_bottom(self) -> int:
        heads = [w for w in self.children if w["class"] == "SysHeader32"]
        return heads[0]["rect"][3] if heads else self.table["rect"][1] + 20

    def row_point(self, row: int) -> tuple[int, int]:
        """Screen point on record row `row` (1 = first record), in the name column;
        the row must be in view."""
        item = row - 1
        top = self.table["top"]
        per = self.table["perpage"]
        if not (top <= item < top + per):
            raise DriverError(f"row {row} is not in view (top item {top}, {per} rows)")
        return self.table["rect"][0] + 60, self.header_bottom() + (item - top) * 20 + 10

    def field_point(self, which: str) -> tuple[int, int]:
        """Screen point in an editor field: "name", "path" or "comment"."""
        w = {"name": self.edits[0], "comment": self.edits[1], "path": self.edits[2]}[which]
        r = w["rect"]
        return (r[0] + r[2]) // 2, (r[1] + r[3]) // 2

    def cells(self, item: int):
        return self.table["cells"].get(str(item))

    def buttons(self) -> list[dict]:
        """The toolbar's buttons from left to right, separators left out; each with its
        tooltip ("tip") as the user sees it."""
        buttons = [b for b in self.toolbar["buttons"] if not b["sep"]]
        for b in buttons:
            b["tip"] = b.get("tip", "").rstrip("\u00a0")  # the program pads its tips with a no-break space
        return buttons

    def button(self, tip: str) -> dict:
        """The toolbar button with this tooltip (BTN_...), also while the tooltip names
        the record it acts on before its key ("... документу 3 (Enter)")."""
        words, key = (tip[:tip.rindex(" (")], tip[tip.rindex(" ("):]) if tip.endswith(")") else (tip, "")
        named = re.compile(re.escape(words) + r"(?: \d+)?" + re.escape(key))
        found = [b for b in self.buttons() if named.fullmatch(b["tip"])]
        if len(found) != 1:
            raise DriverError(f"{len(found)} toolbar buttons have the tooltip {tip!r}; "
                              f"the tooltips are {[b['tip'] for b in self.buttons()]!r}")
        return found[0]

    def button_point(self, tip: str) -> tuple[int, int]:
        """Screen point in the middle of a toolbar button."""
        b = self.button(tip)["rect"]
        left, top = self.toolbar["rect"][0], self.toolbar["rect"][1]
        return left + (b[0] + b[2]) // 2, top + (b[1] + b[3]) // 2


def menu(e, inspector: Inspector, top: int, item: int, choose: bool = True) -> None:
    """Chooses a main-menu item with the keyboard, as a user without a mouse does:
    F10, Right to the top-level menu number `top` (0 = "&Документ"), Down to open it,
    Down to item number `item` (separators not counted), Enter; without `choose` the
    item is left highlighted in the open menu."""
    activate(e, MainWindow(inspector).top["rect"])
    e.screen.key("F10")
    time.sleep(0.2)
    for _ in range(top):
        e.screen.key("Right")
    e.screen.key("Down")
    time.sleep(0.3)
    for _ in range(item):
        e.screen.key("Down")
    if choose:
        e.screen.key("Return")


def menu_place(name: str) -> tuple[int, int]:
    """Where the menu item `name` of the command table (app/commands.cpp) is: the
    number of its top-level menu and its number in that menu (separators not counted),
    as menu() takes them."""
    source = (Path(__file__).resolve().parents[2] / "app" / "commands.cpp").read_text(encoding="utf-8")
    tops = [m.group(1) for m in re.finditer(r'\{(\w+), "\w+", "[^"]*"\}', source)]
    counts: dict[str, int] = {}
    for m in re.finditer(r'\{\s*\.menu = (\w+),\s*\.item = "(\w+)",\s*\.caption = "([^"]*)"', source):
        menu_name, item, caption = m.groups()
        if item == name:
            if menu_name not in tops:
                raise DriverError(f"menu item {name} is in the submenu {menu_name}, which menu() cannot reach")
            return tops.index(menu_name), counts.get(menu_name, 0)
        if caption != "-":
            counts[menu_name] = counts.get(menu_name, 0) + 1
    raise DriverError(f"no menu item {name} in the command table")


def menu_item(e, inspector: Inspector, name: str) -> None:
    """Chooses the menu item `name` of the command table with the keyboard (menu())."""
    menu(e, inspector, *menu_place(name))


MENU_DOCUMENT, ITEM_LIST_PROPERTIES = menu_place("NListProp")   # "С&войства списка..."
MENU_EDIT, ITEM_UNDO = menu_place("MUndo")                      # "&Отменить ..."
ITEM_REDO = menu_place("MRedo")[1]                              # "&Вернуть ..."
ITEM_REMOVE = menu_place("MRemove")[1]                          # "&Удалить из списка"
ITEM_PROGRAM_PROPERTIES = menu_place("MProgProp")[1]            # "&Свойства программы..."
MENU_HELP, ITEM_HELP = menu_place("MHelp")                      # "&Справка" under "&?"


def pick_folder(e, insp, proc, title: str, folder: str, shot: str | None = None) -> None:
    """The folder picker titled `title`: the folder's path typed into its name field and
    Enter; where the picker only opened the folder, Enter again picks it."""
    picker = "^" + re.escape(title) + "$"
    e.screen.wait_window(picker, timeout=20, proc=proc)
    time.sleep(1)
    if shot:
        e.shot(shot)
    type_checked(e, insp, picker, folder)
    e.screen.key("Return")
    for _ in range(3):
        time.sleep(1.5)
        if not e.screen.windows(picker):
            return
        e.screen.key("Return")
    e.screen.wait_no_window(picker, timeout=10)


def child(b: dict, cls: str, text: str | None = None) -> dict:
    """A control of a box (from box()) by its class (and text)."""
    for c in b["children"]:
        if c["class"].lower() == cls.lower() and (text is None or c["text"] == text):
            return c
    raise DriverError(f"no {cls} {text!r} in {b['window']['text']!r}")


def centre(c: dict) -> tuple[int, int]:
    r = c["rect"]
    return (r[0] + r[2]) // 2, (r[1] + r[3]) // 2


OPEN_DIALOG = r"^(Open|Открыть)$"


def browse_then_enter(e, inspector: Inspector, proc, title: str, chosen: str, shown: str) -> None:
    """The "..." button of a properties dialog `title` and the Enter a keyboard user
    presses next. "..." and Cancel in its file dialog: the focus stays on "...", so
    Enter opens the file dialog again (closed with Escape). "..." and the file
    `chosen` typed into the file dialog: the dialog's edit shows `shown`, the focus
    has gone to "&Принять", so Enter accepts and the dialog closes."""
    def dots():
        click(e, *centre(child(box(inspector, title), "Button", "...")))
        e.screen.wait_window(OPEN_DIALOG, timeout=20, proc=proc)
        time.sleep(0.5)

    def enter_reopens() -> bool:
        e.screen.key("Return")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if e.screen.windows(OPEN_DIALOG):
                return True
            if not e.screen.windows(title):
                return False
            time.sleep(0.25)
        return False

    dots()
    e.screen.key("Escape")
    e.screen.wait_no_window(OPEN_DIALOG, timeout=20)
    time.sleep(0.4)
    reopened = enter_reopens()
    e.shot("enter-after-cancel")
    e.check(reopened and e.screen.windows(title), "Enter after Cancel in the file dialog did not open it again")
    e.screen.key("Escape")
    e.screen.wait_no_window(OPEN_DIALOG, timeout=20)

    dots()
    select_all_and_type(e, "")
    type_checked(e, inspector, OPEN_DIALOG, chosen)
    e.shot("file-chosen")
    e.screen.key("Return")
    e.screen.wait_no_window(OPEN_DIALOG, timeout=20)
    wait_for(f"the edit to show {shown!r}", lambda: child(box(inspector, title), "Edit")["text"] == shown)
    time.sleep(0.4)
    e.shot("after-choice")
    reopened = enter_reopens()
    e.check(not reopened, "Enter after a file was chosen opened the file dialog again, not \"&Принять\"")
    e.screen.wait_no_window(title, timeout=10)


def check_painted(e, window: int, label: str):
    """A screenshot of one window (a dialog), checked to show more than a blank area."""
    path = e.shot(label, window)
    w, h, colours, sd = e.screen.image_stats(path)
    if not (colours >= 8 and sd > 0.02 and e.screen.colour_share(path, "#000000") < 0.5):
        raise AssertionError(f"window looks blank or unpainted: {colours} colours, deviation {sd:.3f} ({path})")
    return path


def main_window(e, inspector: Inspector, rows: int = 0, where: str = "the main window") -> MainWindow:
    return wait_for(where, lambda: MainWindow(inspector, rows), timeout=15)


def click_row(e, inspector: Inspector, row: int) -> MainWindow:
    """Clicks a record row of the table and waits until the editor panel shows it."""
    m = MainWindow(inspector, rows=row + 1)
    click(e, *m.row_point(row))
    return wait_for(f"row {row} to be current", lambda: (lambda mm: mm if mm.row == row else None)(
        MainWindow(inspector, rows=row + 1)), timeout=10)


def set_field(e, inspector: Inspector, which: str, text: str) -> None:
    """Clicks into an editor field, replaces its text by typing."""
    m = MainWindow(inspector)
    click(e, *m.field_point(which))
    time.sleep(0.1)
    e.screen.key("ctrl+a")
    e.screen.key("BackSpace")
    type_checked(e, inspector, MAIN_TITLE, text)


def click_button(e, inspector: Inspector, tip: str) -> None:
    """Clicks a toolbar button (BTN_...)."""
    m = MainWindow(inspector)
    click(e, *m.button_point(tip))


DESIGN_SETTINGS = {"FHeight": 397, "FWidth": 558, "FLeft": 582, "FTop": 141, "deffile": "default.tvr",
                   "enabledeffile": 1, "Col0": 337, "Col1": 97, "Col2": 90, "FMax": 0, "FFLeft": 134,
                   "FFTop": 151, "int": 1000}


def seed_settings(e, **values) -> None:
    """An installed program with all thirteen settings at their design values, but for
    those given (the settings are read in groups that stop at the first missing value)."""
    e.seed_installed(**{**DESIGN_SETTINGS, **values})


def start_with(e, *args, cwd=None, rows: int = 0):
    """Starts the program (installed before, so no first-start questions are asked),
    waits for the main window, makes it the active window; gives (proc, inspector, main)."""
    proc = e.start_tavrix(*args, cwd=cwd)
    e.wait_main_window(proc)
    insp = Inspector(e)
    m = main_window(e, insp, rows)
    activate(e, m.top["rect"])
    return proc, insp, MainWindow(insp, rows)


def close_program(e, proc, inspector: Inspector) -> None:
    """Closes the main window with Alt+F4 and waits for the program's end (exit code 0)."""
    m = MainWindow(inspector)
    activate(e, m.top["rect"])
    e.screen.key("alt+F4")
    code = e.wait_exit(proc, 30)
    if code != 0:
        raise AssertionError(f"tavrix.exe ended with exit code {code}")


# Toolbar buttons, by the tooltips the user sees.
BTN_OPEN = "Открыть список документов (Ctrl+O)"
BTN_NEW = "Создать новый список документов (Ctrl+N)"
BTN_SAVE = "Сохранить список документов (Ctrl+S)"
BTN_EXIT = "Выход из программы"
BTN_CHANGE = "Изменить подпись к документу (Enter)"
BTN_ERASE = "Удалить документ из списка"
BTN_ADD = "Создать новую запись (Ins)"
BTN_FIND = "Найти запись в списке (Ctrl+F)"
BTN_WORD = "Открыть документ в ассоциированной программе (Ctrl+W)"
BTN_PRINT = "Распечатать документ (Ctrl+P)"
BTN_SCROLL = "Автопрокрутка"


def wait_for(what, probe, timeout: float = 15, interval: float = 0.3):
    """Polls probe() until it gives a true value; gives that value."""
    started = time.monotonic()
    deadline = started + timeout
    last = None
    while True:
        try:
            last = probe()
        except DriverError as exc:
            last = exc
        except AssertionError as exc:
            last = exc
        if last and not isinstance(last, Exception):
            if os.environ.get("E2E_SLOW") and time.monotonic() - started > 2:
                print(f"e2e: waited {time.monotonic() - started:.1f} s for {what}", flush=True)
            return last
        if time.monotonic() > deadline:
            raise DriverError(f"{what} did not happen within {timeout:.0f} s (last seen: {last!r})")
        time.sleep(interval)


# ------------------------------------------------------------------ mouse

_last_click = [0.0, -100, -100]  # time, x, y of the last single click
DOUBLE_CLICK_SECONDS = 0.6  # beyond Windows' double-click time (0.5 s)


def click(e, px: int, py: int, double: bool = False) -> None:
    """Clicks at a screen point. A single click where the last one was waits until
    the two cannot count as a double click (on a caption that would maximize)."""
    if not double:
        since = time.monotonic() - _last_click[0]
        if abs(px - _last_click[1]) <= 4 and abs(py - _last_click[2]) <= 4 and since < DOUBLE_CLICK_SECONDS:
            time.sleep(DOUBLE_CLICK_SECONDS - since)
    e.screen.click(px, py, double=double)
    _last_click[:] = [time.monotonic() if not double else 0.0, px, py]


# ------------------------------------------------------------------ typing

def drag(e, start, end):
    """Presses the left button at start, moves to end in steps, releases it."""
    s = e.screen
    s.xdotool("mousemove", "--sync", *start)
    s.xdotool("mousedown", 1)
    for i in range(1, 6):
        s.xdotool("mousemove", "--sync", start[0] + (end[0] - start[0]) * i // 5,
                  start[1] + (end[1] - start[1]) * i // 5)
        time.sleep(0.05)
    s.xdotool("mouseup", 1)
    time.sleep(0.3)


def type_text(e, text: str, window: int | None = None) -> None:
    """Types any text, Cyrillic included, into the focused control, as a user with
    a Russian layout would. xdotool types a letter that is not on the keyboard map by
    mapping a spare key to it for the moment; typed fast, Wine may read a key after
    its mapping changed and lose the letter: such letters go slower."""
    if window is not None:
        e.screen.focus(window)
    for run in re.findall(r"[\x20-\x7e]+|[^\x20-\x7e]+", text):
        delay = 30 if run.isascii() else 120
        e.screen.xdotool("type", "--clearmodifiers", "--delay", delay, run, timeout=120)


def select_all_and_type(e, text: str) -> None:
    """Replaces the focused edit's text: select all, then type."""
    e.screen.key("ctrl+a")
    e.screen.key("BackSpace")
    if text:
        type_text(e, text)


def type_checked(e, inspector: "Inspector", title: str, text: str, tries: int = 3) -> None:
    """Types text into the focused edit of window `title` and reads it back; a letter
    lost on the way (see type_text) is typed again, the whole text anew."""
    for attempt in range(tries):
        if attempt:
            e.screen.key("ctrl+a")
            e.screen.key("BackSpace")
        type_text(e, text)
        try:
            wait_for("the typed text", lambda: any(c["class"].lower() == "edit" and c["text"] == text
                                                   for c in inspector.top(title)[1]), timeout=3)
            return
        except DriverError:
            continue
    shown = [c["text"] for c in inspector.top(title)[1] if c["class"].lower() == "edit"]
    raise DriverError(f"typing {text!r} into {title!r} gave {shown!r}")


class russian:
    """Programs started inside this block run with a Russian locale, as on the
    program's users' machines: Wine's ANSI code page is then 1251, so that Notepad
    and other ANSI programs show CP1251 files as Russian text."""

    def __init__(self, e):
        self.env = e.wine.env

    def __enter__(self):
        self.saved = {k: self.env.get(k) for k in ("LANG", "LC_ALL")}
        self.env["LANG"] = self.env["LC_ALL"] = "ru_RU.UTF-8"
        return self

    def __exit__(self, *exc):
        for k, v in self.saved.items():
            if v is None:
                self.env.pop(k, None)
            else:
                self.env[k] = v
        return False


# ------------------------------------------------------------------ registry

_ROOTS = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCR": "HKEY_CLASSES_ROOT", "HKCU": "HKEY_CURRENT_USER"}


def reg_values(e, key: str):
    """The values of one key, exported by regedit (so that Cyrillic texts come through
    whole, whatever the console's code page): {name: (type, data)} with "" for the
    default value, REG_SZ data as text, REG_DWORD as int, others as the .reg text;
    None when the key does not exist."""
    root, _, rest = key.partition("\\")
    full = _ROOTS.get(root.upper(), root) + ("\\" + rest if rest else "")
    out = Path(e.work) / "export.reg"
    if out.exists():
        out.unlink()
    r = e.wine.run(["regedit", "/E", windows_path(out), full],
                   timeout=60)
    if r.returncode != 0 or not out.exists():
        return None
    raw = out.read_bytes()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8", "replace")
    text = re.sub(r"\\\r?\n\s*", "", text)  # continued hex lines
    values, inside = {}, False
    for line in text.splitlines():
        if line.startswith("["):
            inside = line.strip()[1:-1].lower() == full.lower()
            continue
        if not inside or not line.strip():
            continue
        m = re.match(r'^(@|"((?:[^"\\]|\\.)*)")=(.*)$', line)
        if not m:
            continue
        name = "" if m.group(1) == "@" else re.sub(r"\\(.)", r"\1", m.group(2))
        data = m.group(3)
        if data.startswith('"'):
            values[name] = ("REG_SZ", re.sub(r"\\(.)", r"\1", data[1:-1]))
        elif data.startswith("dword:"):
            values[name] = ("REG_DWORD", int(data[6:], 16))
        elif data.startswith("hex(2):"):
            values[name] = ("REG_EXPAND_SZ", data[7:])
        else:
            values[name] = ("OTHER", data)
    return values


def hklm_view(e, key: str):
    """Reads a key of HKLM as the 32-bit program sees it: in a 32-bit prefix that is
    the key itself; in a 64-bit one the redirected WOW6432Node key."""
    if is_64bit_prefix(e):
        return reg_values(e, key.replace("SOFTWARE\\", "SOFTWARE\\WOW6432Node\\", 1))
    return reg_values(e, key)


def associate_web_pages(e) -> None:
    """Makes .htm and .html pages open in the default browser, as on any desktop.
    (A prefix made with mshtml switched off has the "htmlfile" type, which opens pages
    with winebrowser, but no extension pointing to it.)"""
    e.wine.reg_import("Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n\n"
                      "[HKEY_CLASSES_ROOT\\.html]\n@=\"htmlfile\"\n")


def is_64bit_prefix(e) -> bool:
    return (Path(e.wine.prefix) / "drive_c" / "windows" / "syswow64").is_dir()


# ------------------------------------------------------------------ list files

def list_bytes(records, defdir: str = "template\\", maindir: str = "", title: str = "Список для проверки") -> bytes:
    """A list file of the current format (CP1251, CR LF) with these (name, path, comment) records."""
    head = ["@TVR2", "/" + "*" * 40, " * " + title.ljust(36) + " *", " * " + "".ljust(36) + " *",
            " " + "*" * 40 + "/", f"[RECORDSNUM]={len(records)}", f"[DEFDIR]={defdir}",
            f"[MAINDIR]={maindir}", "[CHANGED]=01.02.2026 09:00:00", "[]="]
    lines = head + [f for r in records for f in (*r, "")]
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


def read_list(path) -> dict:
    """A list file (CP1251, CR LF): {"header": {...}, "records": [(name, path, comment), ...]}."""
    text = Path(path).read_bytes().decode("cp1251")
    lines = text.split("\r\n")
    if lines[0] != "@TVR2":
        raise AssertionError(f"{path} does not start with @TVR2: {lines[:2]!r}")
    header = {}
    for line in lines[5:10]:
        m = re.match(r"^\[([A-Z]*)\]=(.*)$", line)
        if m:
            header[m.group(1)] = m.group(2)
    n = int(header.get("RECORDSNUM", "0"))
    body = lines[10:]
    records = [tuple(body[i * 4:i * 4 + 3]) for i in range(n)]  # name, path, comment, empty line
    return {"header": header, "records": records}


# ------------------------------------------------------------------ desktop programs

def fake_program(e, name: str, record: Path) -> Path:
    """A shell script `name` in a bin folder of the scenario that records its
    arguments (one call a line) in `record`; gives the bin folder (put it first on PATH)."""
    bin_dir = Path(e.work) / "bin"
    bin_dir.mkdir(exist_ok=True)
    script = bin_dir / name
    script.write_text("#!/bin/sh\nprintf '%s\\n' \"$*\" >> " + shlex_quote(str(record)) + "\n")
    script.chmod(0o755)
    return bin_dir


def shlex_quote(s: str) -> str:
    import shlex
    return shlex.quote(s)


class path_first:
    """Programs started inside this block find `folder` first on PATH (Wine hands the
    Unix PATH on to the programs they start, winebrowser and its xdg-open included)."""

    def __init__(self, e, folder: Path):
        self.env, self.folder = e.wine.env, folder

    def __enter__(self):
        self.saved = self.env.get("PATH")
        self.env["PATH"] = f"{self.folder}:{self.saved or os.defpath}"
        return self

    def __exit__(self, *exc):
        if self.saved is None:
            self.env.pop("PATH", None)
        else:
            self.env["PATH"] = self.saved
        return False


def prefix_programs(e, exe_name: str) -> list[int]:
    """Pids of the programs of that name (any, not only those a scenario starts)
    running in the prefix."""
    mark = b"WINEPREFIX=" + str(e.wine.prefix).encode() + b"\0"
    found = []
    for d in Path("/proc").iterdir():
        if not d.name.isdigit():
            continue
        try:
            cmd = (d / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            if mark in (d / "environ").read_bytes() and exe_name.lower() in cmd.lower():
                found.append(int(d.name))
        except OSError:
            continue
    return found


def wait_programs_end(e, exe_name: str, timeout: float = 15) -> None:
    """Waits until no program of that name runs in the prefix (what the program
    started has done its work)."""
    wait_for(f"{exe_name} to end", lambda: not prefix_programs(e, exe_name), timeout=timeout, interval=0.1)


def kill_tree_by_name(e, exe_name: str) -> None:
    """Ends the prefix's programs of that name (programs this scenario started)."""
    import signal
    for pid in e.wine.user_processes():
        try:
            cmd = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if exe_name.lower() in cmd.lower():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


# ------------------------------------------------------------------ printing

class PdfPrinter:
    """A private CUPS scheduler of the scenario with one printer "PDF" (cups-pdf), the
    default; its jobs end up as PDF files in the cups-pdf folder of the user (~/PDF)."""

    PPD = Path("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")

    @classmethod
    def make(cls, e, to_file: Path | None = None):
        """With to_file, the printer's jobs go as PostScript to that file instead (so
        that the PDFs of another scenario's printer in ~/PDF stay the only ones there)."""
        tools = ("cupsd", "lpadmin", "lpstat", "gs", "pdftotext")
        if not all(shutil.which(t) for t in tools) or not Path("/usr/lib/cups/backend/cups-pdf").exists() \
                or not cls.PPD.exists():
            return None
        return cls(e, to_file)

    def __init__(self, e, to_file: Path | None = None):
        self.dir = Path(e.work) / "cups"
        d = self.dir
        for sub in ("etc", "spool", "tmp", "cache", "state", "log"):
            (d / sub).mkdir(parents=True, exist_ok=True)
        os.chmod(d, 0o755)
        os.chmod(d / "tmp", 0o1777)  # the filters run as another user
        self.socket = d / "cups.sock"
        (d / "etc" / "cupsd.conf").write_text(
            f"Listen {self.socket}\nLogLevel warn\nWebInterface No\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
        (d / "etc" / "cups-files.conf").write_text(
            f"ServerRoot {d / 'etc'}\nRequestRoot {d / 'spool'}\nTempDir {d / 'tmp'}\n"
            f"CacheDir {d / 'cache'}\nStateDir {d / 'state'}\nErrorLog {d / 'log' / 'error_log'}\n"
            f"AccessLog {d / 'log' / 'access_log'}\nPageLog {d / 'log' / 'page_log'}\n"
            "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\n"
            + ("FileDevice Yes\n" if to_file else ""))
        self.env = dict(os.environ, CUPS_SERVER=str(self.socket))
        self.proc = subprocess.Popen(["cupsd", "-f", "-c", str(d / "etc" / "cupsd.conf"),
                                      "-s", str(d / "etc" / "cups-files.conf")],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        wait_for("the print scheduler", lambda: self.socket.exists() and subprocess.run(
            ["lpstat", "-r"], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE).returncode == 0,
            timeout=20)
        device = f"file://{to_file}" if to_file else "cups-pdf:/"
        for cmd in (["lpadmin", "-p", "PDF", "-v", device, "-P", str(self.PPD), "-E"],
                    ["lpadmin", "-d", "PDF"]):
            r = subprocess.run(cmd, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if r.returncode != 0:
                raise DriverError(f"{' '.join(cmd)}: {r.stdout.decode(errors='replace')}")
        self.out = Path.home() / "PDF"
        self.out_existed = self.out.exists()
        # cups-pdf names a file after its job and overwrites one of the same name
        # that an earlier run left: a file counts as new when its name or its
        # time is.
        self.before = self._stamps()

    def _stamps(self) -> dict:
        if not self.out.exists():
            return {}
        return {p: p.stat().st_mtime_ns for p in self.out.glob("*.pdf")}

    def used_by(self, e):
        """Programs started inside this block print through this scheduler."""
        return env_set(e, CUPS_SERVER=str(self.socket))

    def new_pdfs(self):
        return sorted(p for p, t in self._stamps().items() if self.before.get(p) != t)

    def wait_pdf(self, timeout: float = 60) -> Path:
        pdf = wait_for("the PDF of the print job", lambda: self.new_pdfs(), timeout=timeout)[0]
        size = -1
        while size != pdf.stat().st_size:  # written to its end
            size = pdf.stat().st_size
            time.sleep(0.5)
        return pdf

    @staticmethod
    def pages(pdf) -> str:
        r = subprocess.run(["pdfinfo", str(pdf)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        m = re.search(r"^Pages:\s*(\d+)", r.stdout.decode(errors="replace"), re.M)
        return m.group(1) if m else "?"

    def pending(self) -> list[str]:
        """The scheduler's jobs not done yet: one line each."""
        r = subprocess.run(["lpstat", "-o", "PDF"], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0:
            raise DriverError("the print scheduler does not answer: " + r.stderr.decode(errors="replace"))
        return r.stdout.decode(errors="replace").splitlines()

    def jobs(self) -> list[str]:
        """The scheduler's jobs, finished ones included: one line each."""
        r = subprocess.run(["lpstat", "-W", "all", "-o", "PDF"], env=self.env, stdout=subprocess.PIPE)
        return r.stdout.decode(errors="replace").splitlines()

    def stop(self) -> None:
        for pdf in self.new_pdfs():  # copies are kept in the scenario's folder
            pdf.unlink()
        if not self.out_existed and self.out.exists() and not any(self.out.iterdir()):
            self.out.rmdir()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class env_set:
    """Programs started inside this block get these environment variables."""

    def __init__(self, e, **values):
        self.env, self.values = e.wine.env, values

    def __enter__(self):
        self.saved = {k: self.env.get(k) for k in self.values}
        self.env.update(self.values)
        return self

    def __exit__(self, *exc):
        for k, v in self.saved.items():
            if v is None:
                self.env.pop(k, None)
            else:
                self.env[k] = v
        return False


# ------------------------------------------------------------------ self-check

def run(e):
    """The runner takes every file here as a scenario: this one checks the helpers
    the others rely on, on Wine's Notepad: Russian text typed with type_checked
    reads back exactly through the inspector."""
    proc = e.wine.start(["notepad"], cwd=e.work, log=e.work / "wine.log")
    e.procs.append(proc)
    w = e.screen.wait_window(r"Notepad$", timeout=60)
    text = "Проба ЁЛКИ ёж №5, Tavrix"
    e.screen.focus(w)
    insp = Inspector(e)
    type_checked(e, insp, r"Notepad$", text)
    e.shot("notepad-typed", w)
    e.screen.key("alt+F4", window=w)
    e.screen.answer(r"^Notepad$", "alt+n")
    e.screen.wait_no_window(r"Notepad$", timeout=20)
