"""Program properties as a user sets them: "&Правка" → "&Свойства программы...",
the speed moved on the track bar and another default list typed in, "&Принять";
after a restart the new default list is loaded, the registry holds `int` and
`deffile`, and the dialog shows both again. A list chosen with "..." is accepted
by the Enter that follows; after Cancel in the file dialog Enter opens it again."""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 150
PROPS = r"^Свойства программы$"
RECORDS = [("Список по умолчанию: первая запись", "perv.txt", "Загружен при запуске"),
           ("Вторая запись", "vtor.txt", "")]


def open_props(e, insp, proc):
    x.menu(e, insp, x.MENU_EDIT, x.ITEM_PROGRAM_PROPERTIES)
    w = e.screen.wait_window(PROPS, timeout=15, proc=proc)
    time.sleep(0.4)
    return w, x.box(insp, PROPS)


def run(e):
    x.seed_settings(e, int=1000)
    proc, insp, main = x.start_with(e)
    e.check(main.count == 9, f"the sample default list is not loaded: {main.count} rows")

    w, b = open_props(e, insp, proc)
    x.check_painted(e, w, "dialog")
    bar = x.child(b, "msctls_trackbar32")
    edit = x.child(b, "Edit")
    e.check(bar["position"] == 2, f"1000 ms shows as position {bar['position']}, not 2")
    e.check(edit["text"] == "default.tvr", f"the default list shows as {edit['text']!r}")
    e.check(x.child(b, "Button", "Не загружать")["checked"] == 0, "\"Не загружать\" is ticked")

    # The speed: the bar's keys, End (slowest, 3000 ms) and two steps back: 2000 ms.
    x.click(e, *x.centre(bar))
    e.screen.key("End", "Left", "Left")
    x.wait_for("the bar at position 5", lambda: x.child(x.box(insp, PROPS), "msctls_trackbar32")["position"] == 5)
    # Another default list, typed in.
    new_default = e.work / "Список по умолчанию.tvr"
    new_default.write_bytes(x.list_bytes(RECORDS))
    x.click(e, *x.centre(edit))
    x.select_all_and_type(e, "")
    x.type_checked(e, insp, PROPS, e.wine_path(new_default))
    e.shot("changed")
    x.press(e, x.box(insp, PROPS), "&Принять")
    e.screen.wait_no_window(PROPS, timeout=10)
    x.close_program(e, proc, insp)

    values = x.hklm_view(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Program")
    e.check(values["int"] == ("REG_DWORD", 2000), f"int is {values['int']!r}, not 2000")
    e.check(values["deffile"] == ("REG_SZ", e.wine_path(new_default)), f"deffile is {values['deffile']!r}")
    e.check(values["enabledeffile"] == ("REG_DWORD", 1), f"enabledeffile is {values['enabledeffile']!r}")

    # Restart: the new default list, and the dialog shows what was set.
    proc, insp, main = x.start_with(e, rows=2)
    e.check(main.count == 2 and tuple(main.cells(0)) == RECORDS[0],
            f"the new default list is not loaded: {main.count} rows, {main.cells(0)!r}")
    w, b = open_props(e, insp, proc)
    e.check(x.child(b, "msctls_trackbar32")["position"] == 5, "the speed was not kept")
    e.check(x.child(b, "Edit")["text"] == e.wine_path(new_default), "the default list was not kept")
    e.shot("after-restart")
    e.screen.key("Escape")
    e.screen.wait_no_window(PROPS, timeout=10)

    # Another default list chosen with "..." and accepted with Enter.
    chosen = e.work / "Выбранный список.tvr"
    chosen.write_bytes(x.list_bytes(RECORDS[1:]))
    open_props(e, insp, proc)
    x.browse_then_enter(e, insp, proc, PROPS, e.wine_path(chosen), e.wine_path(chosen))
    x.close_program(e, proc, insp)
    values = x.hklm_view(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Program")
    e.check(values["deffile"] == ("REG_SZ", e.wine_path(chosen)), f"deffile is {values['deffile']!r} after \"...\"")
