#!/usr/bin/env python3
"""Starts tavrix.exe from the program folder under Wine with the sample list.

On a display (DISPLAY reachable) the program runs until the user closes it.
Without one, it runs on a private Xvfb: once its main window is up, a screenshot
is saved as a PNG, its path printed, and the program closed with Alt+F4.

The prefix is the run's own (build/wineprefix-run by default), so the settings the
program writes at close are there at the next `make run`. When the prefix holds no
installed version yet, the installed state is seeded so that the first run shows
the sample list rather than the first-start questions.

Usage: run_program.py [--program DIR] [--prefix DIR] [--screenshot FILE]
"""

from __future__ import annotations

import argparse
import os
import sys
import time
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

SEED = f"""Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\{KEYS["version"]}]
@="{VERSION}"

[HKEY_LOCAL_MACHINE\\{KEYS["program"]}]
"""


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", default=str(ROOT / "build" / "program"))
    ap.add_argument("--prefix", default=str(ROOT / "build" / "wineprefix-run"))
    ap.add_argument("--screenshot", default=str(ROOT / "build" / "screenshots" / "tavrix.png"))
    opts = ap.parse_args()

    program = Path(opts.program).resolve()
    exe = program / "tavrix.exe"
    if not exe.exists():
        print(f"run: {exe} is missing", file=sys.stderr)
        return 1
    sample = program / "default.tvr"

    interactive = Display.reachable(os.environ.get("DISPLAY"))
    display = Display(os.environ["DISPLAY"] if interactive else None)
    wine = None
    try:
        display.start()
        wine = Wine(opts.prefix, display.name)
        print(f"run: Wine prefix {wine.prefix}", flush=True)
        wine.ensure_prefix()
        wine.start_server()
        if wine.reg_query(r"HKLM\SOFTWARE\Orvane\Tavrix\Version") is None:
            wine.reg_import(SEED)

        proc = wine.start([exe, windows_path(sample)], cwd=program)
        if interactive:
            print(f"run: tavrix.exe is running on {display.name}; close it to return", flush=True)
            return proc.wait()

        shots = Path(opts.screenshot).resolve()
        screen = Screen(display.name, shots.parent)
        main_window = None
        try:
            main_window = screen.wait_window(MAIN_TITLE, timeout=90, proc=proc)
            time.sleep(2)  # let it paint
            path = screen.screenshot(shots.name)
        finally:
            if proc.poll() is None:
                try:
                    if main_window is None:
                        raise DriverError("no main window")
                    screen.key("alt+F4", window=main_window)
                    wait_exit(proc, 20)
                except Exception:
                    proc.kill()
                    proc.wait()
        print(f"run: screenshot of the main window: {path}")
        return 0
    except DriverError as exc:
        print(f"run: {exc}", file=sys.stderr)
        return 1
    finally:
        if wine is not None:
            wine.stop_server()
        display.stop()


if __name__ == "__main__":
    sys.exit(main())
