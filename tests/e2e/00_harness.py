"""The harness itself on a program that is always there: Wine's Notepad takes typed
text, asks about the unsaved text on Alt+F4, and the answer No ends it."""

TIMEOUT = 90


def run(e):
    proc = e.wine.start(["notepad"], cwd=e.work, log=e.work / "wine.log")
    e.procs.append(proc)
    main = e.screen.wait_window(r"Notepad$", timeout=60)
    e.screen.type("Tavrix e2e", window=main)
    e.check_window_painted(main, "notepad")
    e.screen.key("alt+F4", window=main)
    e.screen.answer(r"^Notepad$", "alt+n")
    e.screen.wait_no_window(r"Notepad$", timeout=20)
