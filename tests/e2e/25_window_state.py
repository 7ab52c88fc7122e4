"""The main window's state across starts: a stored FMax starts the window maximized over
the stored normal geometry, and the close writes what the window would be restored to,
also when it is closed minimized from the task bar; the task bar's button is the main
window's, with its caption.

`winplace.exe` (built here from the C source below) plays the task bar from a separate
process: it lists the top-level windows that get a task bar button (visible, with no
owner and not a tool window, or marked as an application window) with their state and
placement, and sends a window the system commands that a click on its button or its
button's menu sends (minimize, maximize, restore, close)."""

from __future__ import annotations

import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_extra import MAIN_TITLE, seed_settings, wait_for, windows_helper  # noqa: E402
from tavrix_driver import DriverError  # noqa: E402

TIMEOUT = 200

_WINPLACE_C = r"""
#define UNICODE
#define _UNICODE
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

static int g_first = 1;

static void put_json_w(const wchar_t *w) {
    char buf[4096];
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

static BOOL CALLBACK top(HWND h, LPARAM only_pid) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (only_pid && pid != (DWORD)only_pid) return TRUE;
    if (!IsWindowVisible(h)) return TRUE;
    LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
    HWND owner = GetWindow(h, GW_OWNER);
    int button = (ex & WS_EX_APPWINDOW) || (!owner && !(ex & WS_EX_TOOLWINDOW));
    wchar_t text[1024] = {0};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &got);
    WINDOWPLACEMENT wp = {sizeof wp};
    GetWindowPlacement(h, &wp);
    RECT r;
    GetWindowRect(h, &r);
    printf("%s{\"hwnd\":%lu,\"pid\":%lu,\"owner\":%lu,\"button\":%d,\"text\":", g_first ? "" : ",\n",
           (unsigned long)(ULONG_PTR)h, pid, (unsigned long)(ULONG_PTR)owner, button);
    g_first = 0;
    put_json_w(text);
    printf(",\"zoomed\":%d,\"iconic\":%d,\"show\":%u,\"restoremax\":%d,"
           "\"normal\":[%ld,%ld,%ld,%ld],\"rect\":[%ld,%ld,%ld,%ld]}",
           IsZoomed(h) ? 1 : 0, IsIconic(h) ? 1 : 0, wp.showCmd,
           (wp.flags & WPF_RESTORETOMAXIMIZED) ? 1 : 0, wp.rcNormalPosition.left, wp.rcNormalPosition.top,
           wp.rcNormalPosition.right, wp.rcNormalPosition.bottom, r.left, r.top, r.right, r.bottom);
    return TRUE;
}

int wmain(int argc, wchar_t **argv) {
    if (argc == 3) {
        /* what the task bar sends: winplace HWND minimize|maximize|restore|close */
        HWND h = (HWND)(ULONG_PTR)wcstoul(argv[1], NULL, 10);
        WPARAM cmd = !wcscmp(argv[2], L"minimize") ? SC_MINIMIZE
                   : !wcscmp(argv[2], L"maximize") ? SC_MAXIMIZE
                   : !wcscmp(argv[2], L"restore") ? SC_RESTORE : SC_CLOSE;
        return PostMessageW(h, WM_SYSCOMMAND, cmd, 0) ? 0 : 1;
    }
    /* winplace [PID]: the visible top-level windows (of that Windows process) */
    DWORD pid = argc > 1 ? wcstoul(argv[1], NULL, 10) : 0;
    puts("[");
    EnumWindows(top, (LPARAM)pid);
    puts("\n]");
    fflush(stdout);
    return 0;
}
"""


class TaskBar:
    """The task bar's view of the windows, from winplace.exe."""

    def __init__(self, e):
        self.e = e
        self.exe = windows_helper(e, "winplace", _WINPLACE_C)

    def windows(self) -> list[dict]:
        for _ in range(3):
            r = self.e.wine.run([self.exe], timeout=60)
            try:
                return json.loads(r.stdout.decode("utf-8", errors="replace"))
            except json.JSONDecodeError:
                self.e.pause(0.5)  # a window went away while it was read
        raise DriverError("winplace gave no readable answer: " + r.stdout.decode(errors="replace")[-400:])

    def main(self) -> dict:
        found = [w for w in self.windows() if re.search(MAIN_TITLE, w["text"])]
        if not found:
            raise DriverError("no main window among " + ", ".join(w["text"] for w in self.windows()))
        return found[-1]

    def send(self, window: dict, command: str) -> None:
        r = self.e.wine.run([self.exe, window["hwnd"], command], timeout=60)
        if r.returncode != 0:
            raise DriverError(f"winplace could not send {command} to the main window")


NORMAL = (60, 50, 600, 420)  # left, top, width, height: the stored normal geometry


def stored(e) -> tuple[tuple[int, int, int, int], int]:
    """The normal geometry and FMax that the program keeps in the registry."""
    v = e.program_values()
    e.check(v is not None, "the Program key is missing")
    def dword(name):
        kind, data = v.get(name, (None, None))
        e.check(kind == "REG_DWORD", f"{name} is {kind} {data!r}, not a 32-bit integer")
        return int(data, 16) & 0xFFFFFFFF
    return tuple(dword(n) for n in ("FLeft", "FTop", "FWidth", "FHeight")), dword("FMax")


def rect(r) -> tuple[int, int, int, int]:
    return r[0], r[1], r[2] - r[0], r[3] - r[1]


def start_maximized(e, bar: TaskBar, label: str):
    """Starts the program with FMax stored as 1: the main window shows maximized.
    Gives (proc, X window, task bar entry). (Wine answers another process's
    GetWindowPlacement with the window's current rectangle: the normal place under
    the maximized window is seen by restoring it.)"""
    proc = e.start_tavrix()
    x_window = e.wait_main_window(proc)
    m = wait_for("a maximized main window", lambda: (lambda w: w if w["zoomed"] else None)(bar.main()),
                 timeout=10)
    width, height = (int(v) for v in e.screen.xdotool("getdisplaygeometry").split())
    left, top, w, h = e.screen.geometry(x_window)
    e.check(w >= width - 8 and h >= height - 40,
            f"the maximized window is {w}x{h} at {left},{top} on a {width}x{height} screen")
    e.pause(1.0)  # first paint
    e.screen.park_mouse()
    e.check_window_painted(x_window, label)
    return proc, x_window, m


def run(e):
    bar = TaskBar(e)
    seed_settings(e, FMax=1, FLeft=NORMAL[0], FTop=NORMAL[1], FWidth=NORMAL[2], FHeight=NORMAL[3])

    # A stored FMax shows the window maximized; the one task bar button of the
    # program is the main window's, with its caption; Alt+F4 keeps FMax.
    proc, x_window, m = start_maximized(e, bar, "maximized-start")
    ours = [w for w in bar.windows() if w["pid"] == m["pid"] and w["button"]]
    e.check([w["text"] for w in ours] == ["Orvane Tavrix 2.7"],
            f"the program's task bar buttons: {[w['text'] for w in ours]}")
    e.screen.key("alt+F4", window=x_window)
    e.check(e.wait_exit(proc) == 0, "tavrix.exe did not end cleanly after Alt+F4")
    geometry, fmax = stored(e)
    e.check(fmax == 1, f"FMax is {fmax} after closing the maximized window")
    e.check(geometry == NORMAL, f"the stored normal geometry became {geometry}")

    # The next start is maximized again; restoring shows the stored geometry.
    # Maximized, minimized and closed from the task bar, it keeps FMax and the
    # normal geometry.
    proc, x_window, m = start_maximized(e, bar, "maximized-again")
    bar.send(m, "restore")
    m = wait_for("the restored main window", lambda: (lambda w: None if w["zoomed"] else w)(bar.main()))
    e.check(rect(m["rect"]) == NORMAL, f"restoring shows {rect(m['rect'])}, not the stored {NORMAL}")
    e.pause(0.8)
    e.shot("restored")
    bar.send(m, "maximize")
    wait_for("the maximized main window", lambda: bar.main()["zoomed"])
    bar.send(m, "minimize")
    wait_for("the minimized main window", lambda: bar.main()["iconic"])
    # Minimized, the task bar's window is still the main window with its caption,
    # and so is the title that a window manager's task bar shows. (With no window
    # manager, Wine draws the minimized window as a 160-pixel caption bar at the
    # bottom of the screen, whose buttons hide the caption's " 2.7".)
    ours = [w for w in bar.windows() if w["pid"] == m["pid"] and w["button"]]
    e.check([(w["text"], w["iconic"]) for w in ours] == [("Orvane Tavrix 2.7", 1)],
            f"the program's task bar buttons while minimized: {ours}")
    e.check(e.screen.title(x_window) == "Orvane Tavrix 2.7",
            f"the minimized window's X title is {e.screen.title(x_window)!r}")
    e.shot("minimized")
    bar.send(m, "close")
    e.check(e.wait_exit(proc) == 0, "tavrix.exe did not end cleanly when closed from the task bar")
    geometry, fmax = stored(e)
    e.check(fmax == 1, f"FMax is {fmax} after closing the window minimized from maximized")
    e.check(geometry == NORMAL, f"the stored normal geometry became {geometry}")

    # Restored, then minimized and closed from the task bar: the close stores
    # FMax 0 and the normal place, not the minimized window's.
    proc, x_window, m = start_maximized(e, bar, "maximized-third")
    bar.send(m, "restore")
    wait_for("the restored main window", lambda: not bar.main()["zoomed"])
    bar.send(m, "minimize")
    wait_for("the minimized main window", lambda: bar.main()["iconic"])
    bar.send(m, "close")
    e.check(e.wait_exit(proc) == 0, "tavrix.exe did not end cleanly when closed from the task bar")
    geometry, fmax = stored(e)
    e.check(fmax == 0, f"FMax is {fmax} after closing the window minimized from normal")
    e.check(geometry == NORMAL, f"the stored normal geometry became {geometry}")
