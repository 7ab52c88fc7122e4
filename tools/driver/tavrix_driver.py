"""Drives Windows programs under Wine on an X display, as a user would.

The pieces:
  Display  an X display: the one given, or a private Xvfb started for the run.
  Wine     a Wine prefix (created on first use) with one persistent wineserver;
           starting programs, the registry (seed, query, delete).
  Screen   windows by title (xdotool), keys, typing, clicks, screenshots
           (ImageMagick), and checks on a screenshot.

Everything here is standard library Python 3 plus the command-line tools
xdotool, Xvfb, ImageMagick (import, identify) and Wine.
"""

from __future__ import annotations

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path


class DriverError(AssertionError):
    """A step of a scenario did not happen: a window never came, a process did not end."""


def _run(cmd, env=None, timeout=60, check=False, input_bytes=None):
    return subprocess.run(
        cmd, env=env, timeout=timeout, check=check, input=input_bytes,
        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
    )


def windows_path(path) -> str:
    """The Windows name of a Unix path under Wine (drive Z: is the Unix root)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


# --------------------------------------------------------------------- display


class Display:
    """An X display. Without a name, starts a private Xvfb on a free number."""

    def __init__(self, name: str | None = None, size: str = "1280x1024x24", first: int = 90):
        self.name = name
        self.size = size
        self.first = first
        self._xvfb: subprocess.Popen | None = None

    @staticmethod
    def reachable(name: str | None) -> bool:
        if not name or not shutil.which("xdotool"):
            return False
        env = dict(os.environ, DISPLAY=name)
        try:
            return _run(["xdotool", "getdisplaygeometry"], env=env, timeout=10).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    @staticmethod
    def locked_by(n: int) -> int | None:
        """The pid of the X server that holds display :n (its lock file), if any."""
        try:
            return int(Path(f"/tmp/.X{n}-lock").read_text().strip())
        except (OSError, ValueError):
            return None

    def start(self) -> "Display":
        if self.name:
            return self
        for n in range(self.first, self.first + 100):
            if Path(f"/tmp/.X{n}-lock").exists() or Path(f"/tmp/.X11-unix/X{n}").exists():
                continue
            proc = subprocess.Popen(
                ["Xvfb", f":{n}", "-screen", "0", self.size, "-nolisten", "tcp", "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True,
            )
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline and proc.poll() is None:
                # Another Xvfb started at the same moment may have got the number:
                # the display is ours only when the lock names our server.
                if Path(f"/tmp/.X11-unix/X{n}").exists() and self.reachable(f":{n}") \
                        and self.locked_by(n) == proc.pid:
                    self.name, self._xvfb = f":{n}", proc
                    return self
                time.sleep(0.1)
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        raise DriverError("could not start Xvfb")

    def stop(self) -> None:
        if self._xvfb is not None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
                self._xvfb.wait()
            self._xvfb = None


# ------------------------------------------------------------------------ wine

# A crash ends the program without a dialog nobody would answer. The program, the
# test executables, the window benchmark and Notepad (which the harness checks
# itself on) get the frame and caption that Wine draws itself, as on Windows, since
# Xvfb has no window manager: screenshots show the captions, window sizes include
# the frame, and hiding or destroying a shown window does not wait for a window
# manager that never answers (some 2 s a window). Other programs keep Wine's default.
_UNMANAGED = ("tavrix.exe", "tavrix_unit.exe", "tavrix_behaviour.exe", "tavrix_platform_tests.exe",
              "tavrix_window_bench.exe", "notepad.exe")
_PREFIX_SETTINGS = r"""Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"=-
""" + "".join(f"""
[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\{exe}\\X11 Driver]
"Managed"="N"
""" for exe in _UNMANAGED)

# Programs a scenario may leave behind (the program itself and what it starts).
_USER_PROGRAMS = ("tavrix.exe", "notepad.exe", "wordpad.exe", "winebrowser.exe",
                  "iexplore.exe", "start.exe", "regedit.exe", "reg.exe", "winedbg.exe")


class Wine:
    """A Wine prefix with one persistent wineserver for the run."""

    def __init__(self, prefix, display: str):
        self.prefix = Path(prefix).resolve()
        self.display = display
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": str(self.prefix),
            "WINEARCH": "win32",
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            "DISPLAY": display,
            # Wine names Unix files in the locale's encoding: keep it UTF-8.
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        self.env.pop("WAYLAND_DISPLAY", None)

    # The prefix and its server.

    def ensure_prefix(self) -> None:
        """Creates the prefix when it does not exist yet (takes some seconds)."""
        stamp = self.prefix / ".tavrix-ready"
        if (self.prefix / "system.reg").exists() and stamp.exists():
            if stamp.read_text() != _PREFIX_SETTINGS:
                self.start_server()
                self.reg_import(_PREFIX_SETTINGS)
                stamp.write_text(_PREFIX_SETTINGS)
            return
        if self.prefix.exists():
            shutil.rmtree(self.prefix)
        self.prefix.parent.mkdir(parents=True, exist_ok=True)
        r = subprocess.run(["wineboot", "-i"], env=self.env, timeout=300, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.returncode != 0:
            raise DriverError(f"wineboot failed with exit code {r.returncode}")
        self.start_server()
        self.reg_import(_PREFIX_SETTINGS)
        stamp.write_text(_PREFIX_SETTINGS)

    def start_server(self) -> None:
        """Keeps one wineserver alive for the prefix, so that each start is quick."""
        # The server outlives this call: give it no pipe of ours to hold open.
        subprocess.run(["wineserver", "-p"], env=self.env, timeout=60, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop_server(self) -> None:
        """Ends the prefix's wineserver and whatever still runs in the prefix."""
        try:
            _run(["wineserver", "-k"], env=self.env, timeout=60)
            _run(["wineserver", "-w"], env=self.env, timeout=60)
        except subprocess.TimeoutExpired:
            pass

    def set_dpi(self, dpi: int) -> None:
        """The screen's scale for the programs started next: LogPixels in
        HKCU\\Control Panel\\Desktop (96 is 100 %). Wine reads it when a server
        starts, so the prefix's server is started anew."""
        self.start_server()
        self.reg_import("Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                        f'"LogPixels"=dword:{int(dpi):08x}\n')
        self.stop_server()
        self.start_server()

    # Programs.

    def start(self, args, cwd=None, log=None) -> subprocess.Popen:
        """Starts a Windows program; the process is the program itself."""
        out = open(log, "ab") if log else subprocess.DEVNULL
        try:
            return subprocess.Popen(["wine", *map(str, args)], env=self.env, cwd=cwd,
                                    stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        finally:
            if log:
                out.close()

    def run(self, args, timeout=120, cwd=None) -> subprocess.CompletedProcess:
        """Runs a Windows program to its end; its output is in stdout and stderr (bytes).
        The output goes through files, not pipes: Wine's service processes, started by
        the first program of a server, inherit them and would hold a pipe open."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            proc = subprocess.run(["wine", *map(str, args)], env=self.env, cwd=cwd,
                                  timeout=timeout, stdout=out, stderr=err,
                                  stdin=subprocess.DEVNULL)
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(proc.args, proc.returncode, out.read(), err.read())

    def user_processes(self):
        """Pids of programs started in this prefix (by name, see _USER_PROGRAMS, and
        Explorer's folder windows)."""
        found = []
        for d in Path("/proc").iterdir():
            if not d.name.isdigit():
                continue
            try:
                environ = (d / "environ").read_bytes()
                cmdline = (d / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            except OSError:
                continue
            if b"WINEPREFIX=" + str(self.prefix).encode() + b"\0" not in environ:
                continue
            m = re.search(r"([^\\/\s]+\.exe)\b", cmdline, re.IGNORECASE)
            exe = m.group(1).lower() if m else ""
            # explorer.exe is also a folder window (a program group the program made);
            # the one with /desktop is Wine's desktop and stays.
            if exe in _USER_PROGRAMS or (exe == "explorer.exe" and "/desktop" not in cmdline.lower()):
                found.append(int(d.name))
        return found

    def kill_user_processes(self) -> None:
        for pid in self.user_processes():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    def helper(self, name: str) -> Path:
        """One of the driver's small Windows helpers (tools/driver/NAME.c), built with
        MinGW beside the prefix (not in it, where a scenario may look for what the
        program left) when missing or older than its source."""
        src = Path(__file__).resolve().parent / f"{name}.c"
        exe = self.prefix.parent / f"{self.prefix.name}-driver" / f"{name}.exe"
        if not exe.exists() or exe.stat().st_mtime < src.stat().st_mtime:
            exe.parent.mkdir(parents=True, exist_ok=True)
            r = _run(["i686-w64-mingw32-gcc", "-municode", "-O2", "-Wall", "-static",
                      "-o", str(exe), str(src)], timeout=120)
            if r.returncode != 0:
                raise DriverError(f"cannot build {name}.exe: " + r.stderr.decode(errors="replace"))
        return exe

    def type_unicode(self, text: str) -> None:
        """Types any text (Cyrillic included) into the active window: a small Windows
        helper (wintype.c) sends it as Unicode keyboard input. xdotool cannot: under
        Wine, letters that a Russian layout has on punctuation keys come out as the
        punctuation of the X keyboard's layout. The window repaints when it is active.
        A text with a lone surrogate (Python keeps one in a str) goes as code units."""
        exe = self.helper("wintype")
        units = text.encode("utf-16-le", "surrogatepass")
        if any(0xD800 <= ord(c) <= 0xDFFF for c in text):  # a lone surrogate: by its code units
            r = self.run([exe, "-u", *(f"{units[i] | units[i + 1] << 8:04x}" for i in range(0, len(units), 2))],
                         timeout=60)
        else:
            r = self.run([exe, text], timeout=60)
        if r.returncode != 0:
            raise DriverError(f"wintype.exe could not type {text!r} (exit code {r.returncode})")

    def wait_idle(self, x_windows, timeout: float = 20) -> list[tuple[int, str, str]] | None:
        """Waits until the program that X windows belong to has handled its input and
        painted (waitidle.c: each of its threads with a window answers a message and no
        shown window of it waits to be painted, twice in a row). Gives its shown
        top-level windows as (handle, class, title), read from Wine itself, so a box
        that the handled input brought up is among them; None when the program has no
        window (any more)."""
        if not x_windows:
            return None
        r = self.run([self.helper("waitidle"), int(timeout * 1000), *x_windows], timeout=timeout + 30)
        if r.returncode == 2:
            return None
        if r.returncode != 0:
            raise DriverError(f"the program was still busy after {timeout:.0f} s")
        shown = []
        for line in r.stdout.decode("utf-8", errors="replace").splitlines():
            hwnd, cls, title = (line.rstrip("\r").split("\t") + ["", ""])[:3]
            shown.append((int(hwnd), cls, title))
        return shown

    # The registry.

    def reg_import(self, text: str) -> None:
        """Imports a .reg text ("Windows Registry Editor Version 5.00" ...), Cyrillic allowed."""
        with tempfile.NamedTemporaryFile("wb", suffix=".reg", delete=False) as f:
            f.write(b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le"))
            name = f.name
        try:
            r = self.run(["regedit", "/S", windows_path(name)], timeout=60)
            if r.returncode != 0:
                raise DriverError("regedit import failed")
        finally:
            os.unlink(name)

    def reg_delete(self, *keys: str) -> None:
        """Deletes keys (and everything under them); a missing key is no error."""
        text = "Windows Registry Editor Version 5.00\n\n" + "".join(f"[-{k}]\n\n" for k in keys)
        self.reg_import(text)

    def reg_query(self, key: str) -> dict[str, tuple[str, str]] | None:
        """The values of one key: {name: (type, data)}, "" for the default value;
        None when the key does not exist."""
        r = self.run(["reg", "query", key], timeout=60)
        if r.returncode != 0:
            return None
        values = {}
        for line in r.stdout.decode("utf-8", errors="replace").splitlines():
            m = re.match(r"^    (.*?)    (REG_[A-Z_]+)    ?(.*)$", line)
            if m:
                name = "" if m.group(1) == "(Default)" else m.group(1)
                values[name] = (m.group(2), m.group(3))
        return values


# ---------------------------------------------------------------------- screen


class Screen:
    """Windows, keys, clicks and screenshots on one X display (xdotool, ImageMagick)."""

    def __init__(self, display: str, shots_dir):
        self.env = dict(os.environ, DISPLAY=display)
        self.shots = Path(shots_dir)
        self.shots.mkdir(parents=True, exist_ok=True)

    def xdotool(self, *args, timeout=30) -> str:
        r = _run(["xdotool", *map(str, args)], env=self.env, timeout=timeout)
        return r.stdout.decode(errors="replace")

    # Windows.

    def windows(self, title: str, pid: int | None = None) -> list[int]:
        """Visible windows whose title matches the regular expression."""
        args = ["search", "--onlyvisible"]
        if pid is not None:
            args += ["--all", "--pid", pid]  # all conditions, not any
        args += ["--name", title]
        found = [int(w) for w in self.xdotool(*args).split()]
        # Wine may hand a closed window's X window on to another one and leave one of
        # its two title properties behind: keep the windows whose title matches now.
        return [w for w in found if re.search(title, self.title(w))]

    def wait_window(self, title: str, timeout: float = 30, pid: int | None = None,
                    proc: subprocess.Popen | None = None) -> int:
        """Waits for a visible window whose title matches; gives its id. With pid, only
        that process's windows count. With proc, fails at once when that process ends first."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.windows(title, pid)
            if found:
                return found[-1]
            if proc is not None and proc.poll() is not None:
                raise DriverError(f"the program ended (exit code {proc.returncode}) "
                                  f"before a window {title!r} came")
            if time.monotonic() > deadline:
                shot = self.screenshot(f"timeout-{re.sub(r'[^A-Za-z0-9]+', '_', title)}")
                raise DriverError(f"no window {title!r} within {timeout:.0f} s "
                                  f"(visible now: {self.visible_titles()}; screen: {shot})")
            time.sleep(0.25)

    def program_windows(self, pid: int) -> list[int]:
        """The X windows of a process, shown or not."""
        return [int(w) for w in self.xdotool("search", "--pid", pid).split()]

    def is_open(self, window: int, title: str, pid: int | None = None) -> bool:
        """Whether a window is still shown with a matching title."""
        return window in self.windows(title, pid)

    def wait_no_window(self, title: str, timeout: float = 30) -> None:
        deadline = time.monotonic() + timeout
        while self.windows(title):
            if time.monotonic() > deadline:
                raise DriverError(f"window {title!r} still open after {timeout:.0f} s")
            time.sleep(0.25)

    def visible_titles(self) -> list[str]:
        titles = []
        for w in self.xdotool("search", "--onlyvisible", "--name", ".").split():
            name = self.title(int(w))
            if name and name != "Default IME":
                titles.append(name)
        return titles

    def title(self, window: int) -> str:
        return self.xdotool("getwindowname", window).rstrip("\n")

    def geometry(self, window: int) -> tuple[int, int, int, int]:
        """(left, top, width, height) on the screen."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        v = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    # Input.

    def focus(self, window: int) -> None:
        self.xdotool("windowfocus", "--sync", window, timeout=10)

    def activate(self, window: int) -> None:
        """Makes a window the active one with a click near its left edge, below the
        caption, as a user would when keyboard focus alone does not reach it (a box
        that came up while another program's window was in front)."""
        x, y, _, h = self.geometry(window)
        self.click(x + 8, y + h // 2)  # inside the frame, clear of the caption and buttons
        time.sleep(0.4)

    def key(self, *keys: str, window: int | None = None, delay_ms: int = 50) -> None:
        """Presses keys in xdotool's names: "alt+y", "Return", "Escape", "ctrl+o", "alt+F4"."""
        if window is not None:
            self.focus(window)
        self.xdotool("key", "--clearmodifiers", "--delay", delay_ms, *keys)

    def type(self, text: str, window: int | None = None) -> None:
        """Types Latin text (letters, digits, punctuation) into the focused control."""
        if window is not None:
            self.focus(window)
        self.xdotool("type", "--clearmodifiers", "--delay", 30, text)

    def move_mouse(self, x: int, y: int) -> None:
        """Moves the pointer to screen coordinates and waits until it is there.
        (`xdotool mousemove --sync` waits for a motion that never comes when the
        pointer is already there, for seconds: such a move is left out.)"""
        out = self.xdotool("getmouselocation", "--shell")
        at = dict(line.split("=", 1) for line in out.split() if "=" in line)
        if (int(at.get("X", -1)), int(at.get("Y", -1))) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x: int, y: int, button: int = 1, double: bool = False) -> None:
        """Clicks at screen coordinates."""
        self.move_mouse(x, y)
        self.xdotool("click", *(["--repeat", 2, "--delay", 80] if double else []), button)

    def park_mouse(self) -> None:
        """Moves the pointer to the screen's bottom right corner, away from windows and
        their tooltips."""
        w, h = (int(v) for v in self.xdotool("getdisplaygeometry").split())
        self.move_mouse(w - 1, h - 1)

    def click_in(self, window: int, dx: int, dy: int, **kw) -> None:
        """Clicks at a point given relative to a window's top left corner."""
        x, y, _, _ = self.geometry(window)
        self.click(x + dx, y + dy, **kw)

    def answer(self, title: str, *keys: str, timeout: float = 30,
               proc: subprocess.Popen | None = None, shot: str | None = None,
               closes: bool = True) -> int:
        """Waits for a box by its title and answers it with keys (for example
        answer("Confirm", "alt+y")); with proc, only a box of that process counts; with
        shot, keeps a screenshot of it first.

        The box is first made active with a click (see activate): under Wine a box
        that came up while another program's window was in front has the keyboard
        focus but is not active, and keys do not reach it. When the answer closes
        the box (closes), checks that it went, and tries again when it did not."""
        pid = proc.pid if proc is not None else None
        w = self.wait_window(title, timeout=timeout, proc=proc, pid=pid)
        time.sleep(0.3)  # let it paint
        if shot:
            self.screenshot(shot)
        for _ in range(3):
            if not self.is_open(w, title, pid):
                return w  # closed by keys that reached it late
            self.activate(w)
            if closes and not self.is_open(w, title, pid):
                return w
            self.key(*keys, window=w)
            if not closes:
                return w
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                if not self.is_open(w, title, pid):
                    return w
                time.sleep(0.2)
        raise DriverError(f"the box {title!r} did not close on {' '.join(keys)} "
                          f"(screen: {self.screenshot('unanswered')})")

    # Screenshots.

    def screenshot(self, name: str, window: int | None = None) -> Path:
        """Saves the screen (or one window of it) as shots_dir/name.png."""
        path = self.shots / (name if name.endswith(".png") else name + ".png")
        args = ["import", "-window", "root"]
        if window is not None:
            x, y, w, h = self.geometry(window)
            args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        r = _run([*args, str(path)], env=self.env, timeout=60)
        if r.returncode != 0 or not path.exists():
            raise DriverError("screenshot failed: " + r.stderr.decode(errors="replace"))
        return path

    @staticmethod
    def image_stats(path) -> tuple[int, int, int, float]:
        """(width, height, number of colours, standard deviation 0..1) of an image."""
        r = _run(["identify", "-format", "%w %h %k %[fx:standard_deviation]", str(path)],
                 timeout=60)
        w, h, k, sd = r.stdout.decode().split()
        return int(w), int(h), int(k), float(sd)

    @staticmethod
    def difference(path_a, path_b, fuzz: str = "10%") -> float:
        """The share (0..1) of pixels that differ between two images of one size."""
        r = _run(["compare", "-metric", "AE", "-fuzz", fuzz, str(path_a), str(path_b), "null:"],
                 timeout=60)
        text = r.stderr.decode().strip().split()[0] if r.stderr else ""
        if r.returncode > 1 or not text:
            raise DriverError(f"cannot compare {path_a} and {path_b}: {r.stderr.decode(errors='replace')}")
        w, h, _, _ = Screen.image_stats(path_a)
        return float(text) / (w * h)

    @staticmethod
    def colour_share(path, colour: str) -> float:
        """The share (0..1) of an image's pixels that have exactly this colour ("#000000")."""
        r = _run(["convert", str(path), "-fill", "white", "+opaque", colour,
                  "-fill", "black", "-opaque", colour, "-format", "%[fx:1-mean]", "info:"],
                 timeout=60)
        return float(r.stdout.decode().strip())


def wait_exit(proc: subprocess.Popen, timeout: float = 30) -> int:
    """Waits for a process to end; fails when it does not."""
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        raise DriverError(f"process {proc.pid} still running after {timeout:.0f} s") from None


def _main(argv=None) -> int:
    import argparse

    ap = argparse.ArgumentParser(description="Wine prefix helper for the test scripts")
    sub = ap.add_subparsers(dest="cmd", required=True)
    p = sub.add_parser("prepare", help="create the prefix when missing and keep its wineserver alive")
    p.add_argument("--prefix", required=True)
    p.add_argument("--display", required=True)
    opts = ap.parse_args(argv)
    if opts.cmd == "prepare":
        wine = Wine(opts.prefix, opts.display)
        wine.ensure_prefix()
        wine.start_server()
    return 0


if __name__ == "__main__":
    raise SystemExit(_main())
