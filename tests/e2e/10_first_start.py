"""First start, settings and shell integration, in a fresh Wine prefix with the
program folder at a path with spaces:

1. the first start asks for the program group (Yes), reports it created, shows the
   About box; the user moves and resizes the main window and closes it;
2. the registry then holds the installed version, the thirteen settings values with
   their types and the quoted open command of the list-file association, and Wine
   has turned the group into Start Menu shortcuts;
3. a second start asks nothing, loads the default list and comes back at the size
   and place the window had at close;
4. a collection start ("-rk731", "rk731.tvr" in the current folder) asks its
   question, adds the collection's shortcut and shows the collection's records.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402
from tavrix_driver import Wine  # noqa: E402

TIMEOUT = 200

GROUP_QUESTION = "Создать программную группу для документов (рекомендуется)?"
GROUP_DONE = "Программная группа \"Orvane Tavrix\" успешно создана!"
COLLECTION_QUESTION = "Рекомендуется создать ссылку на новый комплект документов -\n\r\"Велтария\". Продолжить?"

DWORDS = ["FHeight", "FWidth", "FLeft", "FTop", "enabledeffile", "Col0", "Col1", "Col2", "FMax",
          "FFLeft", "FFTop", "int"]

COLLECTION = [
    ("Велтария: путеводитель", "guide.txt", "Первый том комплекта"),
    ("Велтария: карты", "maps.htm", ""),
    ("Велтария: словарь", "dict\\slovar.txt", "Словарь терминов"),
]


def collection_list(records) -> bytes:
    head = ["@TVR2", "/" + "*" * 40, " * " + "Комплект Велтария".ljust(36) + " *",
            " * " + "".ljust(36) + " *", " " + "*" * 40 + "/", f"[RECORDSNUM]={len(records)}",
            "[DEFDIR]=template\\", "[MAINDIR]=", "[CHANGED]=01.02.2026 09:00:00", "[]="]
    lines = head + [f for r in records for f in (*r, "")]
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


def rect_of_main(insp):
    return tuple(x.MainWindow(insp).top["rect"])


def start_menu_group(prefix: Path):
    found = [p for p in prefix.glob("drive_c/**/Start Menu/Programs/Orvane Tavrix") if p.is_dir()]
    return found[0] if found else None


def run(e):
    # A fresh prefix of our own; its own server, ended at the end.
    fresh = Wine(e.work / "fresh prefix", e.wine.display)
    # Shortcuts stay inside the prefix: whatever Wine makes of them for the desktop
    # goes into the scenario's folder, never into the user's menus.
    fresh.env["WINEDLLOVERRIDES"] = "mscoree,mshtml=,winemenubuilder.exe=d"
    fresh.env["XDG_DATA_HOME"] = str(e.work / "desktop" / "data")
    fresh.env["XDG_CONFIG_HOME"] = str(e.work / "desktop" / "config")
    # A Russian system, as the program's users have: Wine takes its ANSI code page
    # (1251) from the locale; file names stay UTF-8.
    fresh.env["LANG"] = fresh.env["LC_ALL"] = "ru_RU.UTF-8"
    outer = e.wine
    fresh.ensure_prefix()
    fresh.start_server()
    fresh.reg_import("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]\n"
                     "\"winemenubuilder.exe\"=\"\"\n")
    e.wine = fresh
    try:
        scenario(e)
    finally:
        e.close()
        e.wine = outer
        fresh.stop_server()


def scenario(e):
    insp = x.Inspector(e)
    program = e.copy_program(e.work / "Program Files" / "Orvane Tavrix 2.7")
    exe_win = e.wine_path(program / "tavrix.exe")
    e.check(x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Version") is None, "the prefix is not fresh")

    # 1. First start.
    proc = e.start_tavrix(exe=program / "tavrix.exe", cwd=e.work)
    e.screen.wait_window(r"^Confirm$", timeout=60, proc=proc)
    time.sleep(0.3)
    x.box_says(insp, r"^Confirm$", GROUP_QUESTION)
    e.shot("group-question")
    e.screen.key("alt+y", window=e.screen.wait_window(r"^Confirm$"))
    # Wine's Program Manager also opens the new group's folder in a window titled
    # like the group: the box is told apart by its window class.
    done = x.wait_box(e, insp, r"^(Orvane Tavrix|Error)$", proc=proc)
    e.shot("group-created")
    x.box_says(insp, r"^Orvane Tavrix$", GROUP_DONE)
    x.press(e, done, "OK")
    about = e.screen.wait_window(r"^About\.\.\.$", timeout=30, proc=proc)
    time.sleep(0.5)
    e.check_window_painted(about, "about")
    b = x.box(insp, r"^About\.\.\.$")
    e.check("Version 2.7" in b["texts"] and "Tavrix" in b["texts"],
            f"the About box shows {b['texts']!r}")
    e.screen.key("Return", window=about)
    e.screen.wait_no_window(r"^About\.\.\.$", timeout=20)
    main = e.wait_main_window(proc)
    x.close_group_folders(e, insp, wait=8)
    first = x.MainWindow(insp)
    e.check(first.count == 999, f"a first start shows the empty table of 1000 rows, not {first.count + 1}")
    enabled = [b["tip"] for b in first.buttons() if b["enabled"]]
    e.check(enabled == [x.BTN_OPEN, x.BTN_NEW, x.BTN_EXIT],
            f"with no list the toolbar buttons {enabled} are enabled, not only Open, New and Exit")

    # The user moves the window by its caption and makes it larger by its corner.
    l, t, r, btm = first.top["rect"]
    x.drag(e, (l + 150, t + 10), (l + 150 - 400, t + 10 - 60))
    l2, t2, r2, b2 = x.wait_for("the window to move", lambda: (lambda rc: rc if rc[0] != l else None)(
        rect_of_main(insp)), timeout=10)
    x.drag(e, (r2 - 3, b2 - 3), (r2 + 97, b2 + 53))
    closed_rect = x.wait_for("the window to grow", lambda: (lambda rc: rc if rc[2] != r2 else None)(
        rect_of_main(insp)), timeout=10)
    e.check((closed_rect[0], closed_rect[1]) == (l - 400, t - 60),
            f"the window moved to {closed_rect[:2]}, not {(l - 400, t - 60)}")
    e.check((closed_rect[2] - closed_rect[0], closed_rect[3] - closed_rect[1]) == (r - l + 100, btm - t + 56),
            f"the window is {closed_rect}, not 100 x 56 larger than {first.top['rect']}")
    e.shot("moved-and-resized")
    x.activate(e, closed_rect)
    e.screen.key("alt+F4")
    e.check(e.wait_exit(proc, 30) == 0, "the first run ended with an error code")

    # 2. The registry after the first close.
    version = x.hklm_view(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Version")
    e.check(version is not None and version.get("") == ("REG_SZ", "2.7"),
            f"installed version: {version!r}")
    values = x.hklm_view(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Program")
    e.check(values is not None, "no Program key after the first close")
    e.check(set(values) == set(DWORDS) | {"deffile"}, f"Program values: {sorted(values)}")
    for name in DWORDS:
        e.check(values[name][0] == "REG_DWORD", f"{name} is {values[name][0]}, not REG_DWORD")
    e.check(values["deffile"] == ("REG_SZ", "default.tvr"), f"deffile: {values['deffile']!r}")
    geometry = {k: values[k][1] for k in ("FLeft", "FTop", "FWidth", "FHeight", "FMax")}
    cl, ct, cr, cb = closed_rect
    e.check(geometry == {"FLeft": cl, "FTop": ct, "FWidth": cr - cl, "FHeight": cb - ct, "FMax": 0},
            f"stored geometry {geometry} is not the window's {closed_rect} at close")
    e.check(values["enabledeffile"][1] == 1 and values["int"][1] == 1000,
            f"enabledeffile/int: {values['enabledeffile']!r} {values['int']!r}")
    if x.is_64bit_prefix(e):
        # A 32-bit program's HKLM\SOFTWARE writes land in the 32-bit view only.
        e.check(x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Program") is None,
                "settings written into the 64-bit view")

    tvr = x.reg_values(e, r"HKCR\.tvr")
    e.check(tvr is not None and tvr.get("") == ("REG_SZ", "TVRFile"), f"HKCR\\.tvr: {tvr!r}")
    desc = x.reg_values(e, r"HKCR\TVRFile")
    e.check(desc is not None and desc.get("") == ("REG_SZ", "Список документов Tavrix [Orvane]"),
            f"HKCR\\TVRFile: {desc!r}")
    command = x.reg_values(e, r"HKCR\TVRFile\shell\Open\Command")
    e.check(command is not None and command.get("", ("", ""))[0] == "REG_SZ", f"open command: {command!r}")
    cmd = command[""][1]
    e.check(cmd.lower() == f'"{exe_win}" "%1"'.lower(),
            f"open command {cmd!r}, expected the quoted program path {exe_win!r} and \"%1\"")
    icon = x.reg_values(e, r"HKCR\TVRFile\Defaulticon")
    e.check(icon is not None and icon[""][1].lower() == (exe_win + ",0").lower(), f"icon: {icon!r}")

    # The group: Wine's Program Manager makes shortcuts in the Start Menu.
    group = x.wait_for("the Start Menu group", lambda: start_menu_group(e.wine.prefix), timeout=10)
    x.wait_for("the program's shortcut", lambda: (group / "Orvane Tavrix.lnk").exists(), timeout=10)
    time.sleep(1)
    links = sorted(p.name for p in group.iterdir())
    # Wine makes a shortcut only for an item whose file exists: the compiled help
    # and the web resources page are shipped, and each must get one.
    late = []
    for name, target in (("Справочная информация.lnk", "TAVRIX.chm"), ("Ресурсы Internet.lnk", "updates.htm")):
        if (program / target).exists() and name not in links:
            late.append(f"no shortcut {name!r} in the Start Menu group ({links}) although {target} is there")
    target = (group / "Orvane Tavrix.lnk").read_bytes()
    e.check("tavrix.exe".encode("utf-16-le") in target.lower() or b"tavrix.exe" in target.lower(),
            "the program's shortcut does not point to tavrix.exe")
    e.check("Велтария.lnk" not in links, "a first start made the collection's shortcut")

    # 3. Second start: nothing asked, the window where it was left, the default list shown.
    proc = e.start_tavrix(exe=program / "tavrix.exe", cwd=e.work)
    main = e.wait_main_window(proc)
    titles = e.wait_idle(proc)
    e.check(not any(tt in ("Confirm", "About...", "Error", "Warning") for tt in titles),
            f"the second start asked something: {titles}")
    second = x.MainWindow(insp, rows=3)
    e.check(tuple(second.top["rect"]) == closed_rect,
            f"the window came back at {second.top['rect']}, not at {closed_rect}")
    e.check(second.count == 9 and second.cells(0)[0] == "Руководство пользователя",
            f"the default list is not shown: {second.count} rows, {second.cells(0)!r}")
    e.check_window_painted(main, "second-start")
    e.screen.key("alt+F4", window=main)
    e.check(e.wait_exit(proc, 30) == 0, "the second run ended with an error code")

    # 4. Collection start.
    folder = e.work / "Комплект Велтария"
    folder.mkdir()
    (folder / "rk731.tvr").write_bytes(collection_list(COLLECTION))
    # The installer also leaves a copy in the program folder, where the group's item
    # points (Wine makes no shortcut to a missing file); this one must not be loaded.
    (program / "rk731.tvr").write_bytes(collection_list([("Не тот список", "x.txt", "")]))
    proc = e.start_tavrix("-rk731", exe=program / "tavrix.exe", cwd=folder)
    e.screen.wait_window(r"^Confirm$", timeout=60, proc=proc)
    time.sleep(0.3)
    x.box_says(insp, r"^Confirm$", COLLECTION_QUESTION)
    e.shot("collection-question")
    e.screen.key("alt+y", window=e.screen.wait_window(r"^Confirm$"))
    done = x.wait_box(e, insp, r"^(Orvane Tavrix|Error)$", proc=proc)
    x.box_says(insp, r"^Orvane Tavrix$", GROUP_DONE)
    x.press(e, done, "OK")
    e.screen.answer(r"^About\.\.\.$", "Return", timeout=30, proc=proc)
    e.screen.wait_no_window(r"^About\.\.\.$", timeout=20)
    main = e.wait_main_window(proc)
    x.close_group_folders(e, insp, wait=8)
    shown = x.MainWindow(insp, rows=5)
    e.check(shown.count == len(COLLECTION), f"the collection shows {shown.count} rows")
    for i, rec in enumerate(COLLECTION):
        e.check(tuple(shown.cells(i)) == rec, f"row {i + 1} shows {shown.cells(i)!r}, not {rec!r}")
    # A click on the second record shows it in the editor panel.
    tl, tt, _, _ = shown.table["rect"]
    x.click(e, tl + 60, tt + 20 + 20 + 10)
    after = x.wait_for("the editor panel to show the second record",
                       lambda: (lambda m: m if m.fields[0] == COLLECTION[1][0] else None)(x.MainWindow(insp)))
    e.check(after.fields == COLLECTION[1], f"editor panel shows {after.fields!r}")
    e.check(after.button(x.BTN_FIND)["enabled"] == 1, "the list commands stay disabled after the collection loads")
    e.check_window_painted(main, "collection")
    links = sorted(p.name for p in start_menu_group(e.wine.prefix).iterdir())
    e.check("Велтария.lnk" in links, f"no collection shortcut in the group: {links}")
    x.activate(e, after.top["rect"])
    e.screen.key("alt+F4")
    e.check(e.wait_exit(proc, 30) == 0, "the collection run ended with an error code")
    e.check(not late, "; ".join(late))
