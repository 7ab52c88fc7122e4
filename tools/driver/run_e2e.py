#!/usr/bin/env python3
"""Runs the end-to-end scenarios of tests/e2e/ against the real tavrix.exe under Wine.

Each scenario is one file tests/e2e/NN_name.py with a function run(e) that gets an
E2E object (below): it starts the program, drives it with keys and clicks from this
separate process, answers its boxes, takes screenshots and checks what it sees.
A scenario passes when run() returns and fails on any exception; one that cannot
check what it is for here (a tool it needs is missing) calls e.skip(reason) and is
counted as skipped, neither passed nor failed. A failed scenario is run once more; a
pass on that second run counts as a pass and is reported as flaky, with its name, in
the totals. Screenshots are kept in OUT/screenshots/ (build/e2e/screenshots/), each
scenario's files in OUT/work/NAME/.

Usage: run_e2e.py [--program DIR] [--prefix DIR] [--out DIR] [--display :N]
                  [--results FILE] [--keep-server] [--jobs N] [SCENARIO ...]
Without --display a private Xvfb is started. The prefix is made when missing; its
wineserver is kept alive for the run and ended afterwards unless --keep-server.
With --jobs N, N scenarios run at once, the longest first, each lane on its own
display and prefix: the first on the display and prefix given, the others on a
private Xvfb and PREFIX-laneN (made when missing, its server ended afterwards).
"""

from __future__ import annotations

import argparse
import importlib.util
import json
import multiprocessing
import os
import queue
import re
import shutil
import signal
import sys
import time
import traceback
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from tavrix_driver import Display, DriverError, Screen, Wine, wait_exit, windows_path  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import tavrix_constants  # noqa: E402

VERSION = tavrix_constants.version()
KEYS = tavrix_constants.keys()
MAIN_TITLE = "^Orvane Tavrix " + VERSION.replace(".", r"\.") + "$"  # also for xdotool


class ScenarioSkipped(Exception):
    """Raised by E2E.skip: the scenario cannot check here what it is for."""


class E2E:
    """What a scenario works with: the program folder, Wine, the screen, its own folder."""

    def __init__(self, name: str, program: Path, wine: Wine, screen: Screen, work: Path):
        self.name = name
        self.program = program
        self.exe = program / "tavrix.exe"
        self.wine = wine
        self.screen = screen
        self.work = work
        self.procs = []
        self.shots = []

    # The program.

    def require_program(self) -> None:
        """Fails the scenario cleanly when the build made no tavrix.exe."""
        if not self.exe.exists():
            raise DriverError(f"{self.exe} is missing: the Windows build made no tavrix.exe")

    def start_tavrix(self, *args, cwd=None, exe=None):
        """Starts tavrix.exe (or another copy of it) with command-line arguments."""
        self.require_program()
        exe = Path(exe).resolve() if exe else self.exe
        proc = self.wine.start([exe, *args], cwd=cwd or self.work, log=self.work / "wine.log")
        self.procs.append(proc)
        return proc

    def wait_main_window(self, proc, timeout: float = 60) -> int:
        return self.screen.wait_window(MAIN_TITLE, timeout=timeout, proc=proc)

    def wait_exit(self, proc, timeout: float = 30) -> int:
        return wait_exit(proc, timeout)

    def wait_idle(self, target, timeout: float = 20) -> list[str]:
        """Waits until the program has handled the input it was given and painted
        what that changed; gives the titles of its shown top-level windows, as Wine
        has them (a box the input brought up is among them). The program is a process
        (from start_tavrix) or one of its X windows (from wait_window). For a check
        that something did not come: look at what is shown then, instead of waiting
        a while."""
        xids = self.screen.program_windows(target.pid) if hasattr(target, "pid") else [int(target)]
        shown = self.wine.wait_idle(xids, timeout)
        if shown is None:
            raise DriverError("the program shows no window")
        return [title for _, _, title in shown]

    def pass_first_start(self, proc, create_group: bool = False, timeout: float = 60) -> int:
        """Goes through a first start as a user: answers the program-group question
        ("Confirm": Alt+Y or Alt+N), the box that reports the group (when Yes), and
        closes the About box; keeps a screenshot of each. Gives the main window."""
        self.screen.answer(r"^Confirm$", "alt+y" if create_group else "alt+n", timeout=timeout,
                           proc=proc, shot=f"{self.name}-group-question")
        if create_group:
            # Success is a plain box with the program's title; failure an "Error" box.
            self.screen.answer(r"^(Orvane Tavrix|Error|Information)$", "Return", timeout=timeout,
                               proc=proc, shot=f"{self.name}-group-result")
            self.close_group_window(proc)
        self.screen.answer(r"^About\.\.\.$", "Return", timeout=timeout, proc=proc,
                           shot=f"{self.name}-about")
        self.screen.wait_no_window(r"^About\.\.\.$", timeout=20)
        return self.wait_main_window(proc)

    def close_group_window(self, proc, wait: float = 2.0) -> bool:
        """Wine's shell shows a newly made program group in a folder window of its own
        (titled like the group); tries to close it so that it does not cover the
        program. Best effort: gives whether no such window is left."""
        def foreign():
            ours = set(self.screen.windows(r".", pid=proc.pid))
            return [w for w in self.screen.windows(r"^Orvane Tavrix$") if w not in ours]

        deadline = time.monotonic() + wait
        while not foreign() and time.monotonic() < deadline:
            time.sleep(0.25)
        for _ in range(3):
            left = foreign()
            if not left:
                break
            for w in left:
                # Activate it with a click on the empty part of its file list, then close.
                x, y, width, height = self.screen.geometry(w)
                self.screen.click(x + width * 3 // 4, y + height * 3 // 4)
                self.pause(0.4)
                self.screen.key("alt+F4", window=w)
            self.pause(1.0)
        self.screen.park_mouse()
        if foreign():  # keys did not reach it: end the folder window's process
            for pid in self.wine.user_processes():
                try:
                    if b"explorer" in Path(f"/proc/{pid}/cmdline").read_bytes().lower():
                        os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            self.pause(0.5)
        return not foreign()

    def copy_program(self, dest) -> Path:
        """A copy of the whole program folder, for scenarios that change it or need
        it at another path (for example one with spaces)."""
        self.require_program()
        dest = Path(dest)
        if dest.exists():
            shutil.rmtree(dest)
        shutil.copytree(self.program, dest)
        return dest

    def copy_sample_list(self, name: str = "default.tvr") -> Path:
        """A copy of the sample list in the scenario's folder."""
        self.require_program()
        dest = self.work / name
        shutil.copyfile(self.program / "default.tvr", dest)
        return dest

    def wine_path(self, path) -> str:
        """The Windows name of a Unix path (Z:\\...), as the program gets it."""
        return windows_path(path)

    def type_text(self, text: str, window: int | None = None) -> None:
        """Types a text as a user would, into the focused control of the active window
        (of window, when given): plain ASCII through the X keyboard (xdotool), any
        other text (Russian) as Unicode keyboard input (Wine.type_unicode)."""
        if window is not None:
            self.screen.focus(window)
        if text.isascii():
            self.screen.type(text)
        else:
            self.wine.type_unicode(text)

    @staticmethod
    def pause(seconds: float) -> None:
        time.sleep(seconds)

    # The registry.

    def reset_registry(self) -> None:
        """Removes everything the program keeps in the registry: the next start is a first start."""
        self.wine.reg_delete("HKEY_LOCAL_MACHINE\\" + KEYS["company"],
                             r"HKEY_CLASSES_ROOT\.tvr", r"HKEY_CLASSES_ROOT\TVRFile")

    def seed_installed(self, **program_values) -> None:
        """Makes the next start an ordinary one (no first-start questions): the installed
        version and the Program key, with the given values (int -> REG_DWORD,
        str -> REG_SZ, bool -> REG_DWORD 0/1)."""
        lines = ["Windows Registry Editor Version 5.00", "",
                 f"[-HKEY_LOCAL_MACHINE\\{KEYS['company']}]", "",
                 f"[HKEY_LOCAL_MACHINE\\{KEYS['version']}]", f'@="{VERSION}"', "",
                 f"[HKEY_LOCAL_MACHINE\\{KEYS['program']}]"]
        for k, v in program_values.items():
            if isinstance(v, (bool, int)):
                lines.append(f'"{k}"=dword:{int(v) & 0xFFFFFFFF:08x}')
            else:
                s = str(v).replace("\\", "\\\\").replace('"', '\\"')
                lines.append(f'"{k}"="{s}"')
        self.wine.reg_import("\n".join(lines) + "\n")

    def program_values(self):
        """The values of the Program key, or None when the key is missing."""
        return self.wine.reg_query("HKLM\\" + KEYS["program"])

    def installed_version(self):
        v = self.wine.reg_query("HKLM\\" + KEYS["version"])
        return None if v is None else v.get("", (None, None))[1]

    # Screenshots and checks.

    def shot(self, label: str, window: int | None = None) -> Path:
        """Keeps a screenshot as screenshots/<scenario>-<label>.png."""
        path = self.screen.screenshot(f"{self.name}-{label}", window)
        self.shots.append(path)
        return path

    def check(self, condition, message: str) -> None:
        if not condition:
            raise AssertionError(message)

    def skip(self, reason: str) -> None:
        """Ends the scenario as skipped: what it checks cannot be checked here."""
        raise ScenarioSkipped(reason)

    def check_window_painted(self, window: int, label: str) -> Path:
        """Screenshot of one window, checked to show more than a blank or black area."""
        path = self.shot(label, window)
        w, h, colours, sd = self.screen.image_stats(path)
        self.check(w >= 200 and h >= 150, f"window too small: {w}x{h} ({path})")
        self.check(colours >= 8 and sd > 0.02,
                   f"window looks blank: {colours} colours, deviation {sd:.3f} ({path})")
        self.check(self.screen.colour_share(path, "#000000") < 0.5,
                   f"window is mostly black: not painted ({path})")
        return path

    # Clean-up after a scenario.

    def close(self) -> None:
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.wine.kill_user_processes()


def discover(names):
    scenarios = sorted(p for p in (ROOT / "tests" / "e2e").glob("*.py") if not p.name.startswith("_"))
    if names:
        scenarios = [p for p in scenarios if any(n in p.stem for n in names)]
    return scenarios


def load(path: Path):
    spec = importlib.util.spec_from_file_location(f"e2e_{path.stem}", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class ScenarioTimeout(Exception):
    pass


def _on_alarm(signum, frame):
    raise ScenarioTimeout("scenario took too long")


def clean_trash(work: Path) -> None:
    """Wine puts the files the program sends to the recycle bin into the desktop's
    trash (XDG): what a scenario's program threw away from its work folder goes."""
    from urllib.parse import unquote
    trash = Path(os.environ.get("XDG_DATA_HOME") or Path.home() / ".local" / "share") / "Trash"
    for info in (trash / "info").glob("*.trashinfo"):
        try:
            lines = info.read_text(encoding="utf-8", errors="replace").splitlines()
        except OSError:
            continue
        origin = next((unquote(l[5:]) for l in lines if l.startswith("Path=")), "")
        if origin.startswith(str(work.resolve()) + "/"):
            target = trash / "files" / info.name[: -len(".trashinfo")]
            if target.is_dir():
                shutil.rmtree(target, ignore_errors=True)
            else:
                target.unlink(missing_ok=True)
            info.unlink(missing_ok=True)


def run_one(path: Path, name: str, out: Path, program: Path, wine, screen):
    """Runs one scenario in a fresh work folder: (status, message, seconds), the
    status "pass", "fail" or "skip"."""
    work = out / "work" / name
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    started = time.monotonic()
    e = None
    try:
        module = load(path)
        e = E2E(name, program, wine, screen, work)
        signal.alarm(int(getattr(module, "TIMEOUT", 240)))
        module.run(e)
        status, message = "pass", ""
    except ScenarioSkipped as exc:
        status, message = "skip", str(exc)
    except Exception as exc:  # a scenario's failure of any kind
        status = "fail"
        message = f"{type(exc).__name__}: {exc}"
        (work / "failure.txt").write_text(traceback.format_exc())
        try:
            screen.screenshot(f"{name}-failure")
        except Exception:
            pass
    finally:
        signal.alarm(0)
        if e is not None:
            e.close()
        clean_trash(work)
    return status, message, time.monotonic() - started


def run_lane(lane: int, take, report, out: Path, program: Path, prefix: str, display_name, keep_server: bool):
    """Runs the scenarios that take() gives (None: no more) on one display and one
    Wine prefix of their own, each failed one once more; report() gets each result.
    Lanes after the first work in OUT/laneN/ (their scenarios' folders and tools)."""
    root = out if lane == 1 else out / f"lane{lane}"
    display = Display(display_name)
    wine = None
    try:
        display.start()
        wine = Wine(prefix, display.name)
        wine.ensure_prefix()
        wine.start_server()
        screen = Screen(display.name, out / "screenshots")
        signal.signal(signal.SIGALRM, _on_alarm)
        while (path := take()) is not None:
            name = path.stem
            # A desktop under Wine on a loaded machine now and then loses a key
            # or a window; a scenario that fails is run once more, and a pass on
            # the second run counts as a pass that is reported as flaky.
            first = ""
            for attempt in (1, 2):
                status, message, seconds = run_one(path, name, root, program, wine, screen)
                if status != "fail" or attempt == 2:
                    break
                first = message
                print(f"e2e: RETRY {name} after {message}", flush=True)
            flaky = status == "pass" and attempt == 2
            report({"name": name, "status": status, "ok": status == "pass", "flaky": flaky,
                    "message": message, "first_failure": first if flaky else "",
                    "seconds": round(seconds, 1), "attempts": attempt})
            note = f"  (FLAKY: passed on the second run; the first failed with {first})" if flaky else ""
            print(f"e2e: {status.upper()} {name} ({seconds:.1f} s){'  ' + message if message else ''}"
                  f"{note}", flush=True)
    except Exception as exc:
        report({"name": "e2e-setup" if lane == 1 else f"e2e-setup-lane{lane}", "status": "fail", "ok": False,
                "flaky": False, "message": f"{type(exc).__name__}: {exc}", "seconds": 0})
        print(f"e2e: FAIL setup of lane {lane}  {type(exc).__name__}: {exc}", flush=True)
    finally:
        if wine is not None and not (keep_server and lane == 1):
            wine.stop_server()
        display.stop()


def longest_first(scenarios: list[Path], out: Path) -> list[Path]:
    """The scenarios in the order to hand them to lanes: the longest first, by their
    times in the last run (OUT/last-run.json), else by their TIMEOUT."""
    try:
        last = {r["name"]: r["seconds"] for r in json.loads((out / "last-run.json").read_text())["scenarios"]}
    except (OSError, ValueError, KeyError, TypeError):
        last = {}

    def weight(path: Path) -> float:
        if path.stem in last:
            return last[path.stem]
        m = re.search(r"^TIMEOUT\s*=\s*(\d+)", path.read_text(errors="replace"), re.M)
        return int(m.group(1)) if m else 240
    return sorted(scenarios, key=weight, reverse=True)


def run_lanes(jobs: int, scenarios: list[Path], out: Path, program: Path, opts) -> list[dict]:
    """Runs the scenarios on `jobs` lanes at once, each a process with its own Xvfb and
    Wine prefix (the first lane the display and prefix given, the others a private
    display and the prefix PREFIX-laneN); gives the results."""
    ctx = multiprocessing.get_context("fork")
    todo, done = ctx.Queue(), ctx.Queue()
    for path in longest_first(scenarios, out):
        todo.put(str(path))
    for _ in range(jobs):
        todo.put(None)

    def lane_main(lane):
        run_lane(lane, lambda: (lambda p: None if p is None else Path(p))(todo.get()), done.put, out, program,
                 opts.prefix if lane == 1 else f"{Path(opts.prefix).resolve()}-lane{lane}",
                 opts.display if lane == 1 else None, opts.keep_server)

    lanes = [ctx.Process(target=lane_main, args=(n,)) for n in range(1, jobs + 1)]
    for lane in lanes:
        lane.start()
    results = []
    while any(lane.is_alive() for lane in lanes) or not done.empty():
        try:
            results.append(done.get(timeout=1))
        except queue.Empty:
            pass
    for lane in lanes:
        lane.join()
    seen = {r["name"] for r in results}
    for path in scenarios:
        if path.stem not in seen:
            results.append({"name": path.stem, "status": "fail", "ok": False, "flaky": False,
                            "message": "not run: every lane ended before it", "seconds": 0, "attempts": 0})
    order = {p.stem: i for i, p in enumerate(scenarios)}
    return sorted(results, key=lambda r: order.get(r["name"], -1))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", default=str(ROOT / "build" / "program"))
    ap.add_argument("--prefix", default=str(ROOT / "build" / "wineprefix"))
    ap.add_argument("--out", default=str(ROOT / "build" / "e2e"))
    ap.add_argument("--display", default=None)
    ap.add_argument("--results", default=None)
    ap.add_argument("--keep-server", action="store_true",
                    help="leave the prefix's wineserver running (the caller ends it)")
    ap.add_argument("--jobs", type=int, default=1,
                    help="run this many scenarios at once, each on a display and prefix of its own")
    ap.add_argument("scenarios", nargs="*")
    opts = ap.parse_args()

    out = Path(opts.out).resolve()
    shots = out / "screenshots"
    if shots.exists():
        shutil.rmtree(shots)
    shots.mkdir(parents=True)
    program = Path(opts.program).resolve()

    scenarios = discover(opts.scenarios)
    jobs = max(1, min(opts.jobs, len(scenarios)))
    if jobs == 1:
        left = iter(scenarios)
        results = []
        run_lane(1, lambda: next(left, None), results.append, out, program, opts.prefix, opts.display,
                 opts.keep_server)
    else:
        results = run_lanes(jobs, scenarios, out, program, opts)

    passed = sum(r["status"] == "pass" for r in results)
    failed = sum(r["status"] == "fail" for r in results)
    skipped = sum(r["status"] == "skip" for r in results)
    flaky = [r["name"] for r in results if r["flaky"]]
    summary = {"passed": passed, "failed": failed, "skipped": skipped, "flaky": flaky, "scenarios": results}
    if opts.results:
        Path(opts.results).write_text(json.dumps(summary, ensure_ascii=False, indent=1))
    if not opts.scenarios:
        (out / "last-run.json").write_text(json.dumps(summary, ensure_ascii=False, indent=1))
    print(f"e2e: {totals(passed, failed, skipped, flaky)}; screenshots in {shots}")
    return 0 if failed == 0 else 1


def totals(passed: int, failed: int, skipped: int, flaky: list[str]) -> str:
    """"N passed, N failed", with the skipped and the flaky ones when there are any."""
    text = f"{passed} passed, {failed} failed"
    if skipped:
        text += f", {skipped} skipped"
    if flaky:
        text += f", {len(flaky)} flaky ({', '.join(flaky)})"
    return text


if __name__ == "__main__":
    sys.exit(main())
