"""The harness itself on a program that is always there: Wine's Notepad takes typed
text, Russian included, asks about the unsaved text on Alt+F4, and the answer No
ends it."""

TIMEOUT = 90


def run(e):
    proc = e.wine.start(["notepad"], cwd=e.work, log=e.work / "wine.log")
    e.procs.append(proc)
    main = e.screen.wait_window(r"Notepad$", timeout=60)
    e.screen.activate(main)
    blank = e.shot("notepad-blank", main)
    e.type_text("Tavrix e2e ", window=main)
    e.type_text("Ёлки, ёжик и щука — № 5", window=main)
    e.pause(0.5)
    typed = e.check_window_painted(main, "notepad-typed")
    # The text is a few hundred pixels of a large window; a blinking caret is a dozen.
    e.check(e.screen.difference(blank, typed) > 0.0002, f"the typed text does not show ({typed})")
    e.screen.key("alt+F4", window=main)
    e.screen.answer(r"^Notepad$", "alt+n")
    e.screen.wait_no_window(r"Notepad$", timeout=20)
