"""The setup program, in a fresh Wine prefix, as a user meets it:

1. a silent install (/S) puts the program folder into Program Files and the program
   into "Programs and Features", creates the program's settings key without values,
   writes no association, and does not start the program;
2. the first start from the installed folder is the described first start: the
   group question (Yes), the box that reports the group, the About box, and then
   the sample list with its first record in the editor panel; the group lands in
   the Start Menu, its help item on TAVRIX.chm; a list opened by its association
   while that first run is still open (a first start again) shows;
3. setup run again by hand, page by page in Russian (welcome, the program's licence,
   the folder, the end with "Запустить Orvane Tavrix" ticked), installs 2.7 over 2.7,
   keeps the settings and starts the program from its last page;
4. a list opens by its association ("start C:\\lists\\x.tvr"), with no first-start
   question;
5. while the program runs, setup and the uninstaller change nothing: silently they
   end at once with exit code 2, by hand they ask to close it first (Cancel ends
   setup; Retry, once it is closed, goes on to the uninstaller's page); a copy of
   the program running from another folder does not stop setup;
6. the silent uninstall keeps the sample list and a sample document the user
   edited, and the folder with them, and the association the copy took, and takes
   everything else;
7. installed again over nothing and uninstalled with an unedited sample list, it
   leaves nothing of the program in the file system or the registry but the
   user's list.
"""

import os
import re
import shutil
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402
from tavrix_driver import Wine  # noqa: E402

TIMEOUT = 240
SETUP = r"^Установка Orvane Tavrix 2\.7\s*$"  # NSIS may put a space at the end
UNINSTALL = r"^Удаление Orvane Tavrix 2\.7\s*$"
RUNNING = 2  # the exit code of setup and the uninstaller while the program runs
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane Tavrix"
# What names the program in the registry or the file system.
OURS = re.compile(r"orvane|tavrix|tvrfile|\.tvr\b", re.I)


def run(e):
    setup = e.program.parent / "tavrix-2.7-setup.exe"
    e.check(setup.is_file(), f"{setup} is missing: `make installer` builds it (scripts/test.sh does)")
    fresh = Wine(e.work / "prefix", e.wine.display)
    fresh.env["WINEDLLOVERRIDES"] = "mscoree,mshtml=,winemenubuilder.exe=d"
    fresh.env["XDG_DATA_HOME"] = str(e.work / "desktop" / "data")
    fresh.env["XDG_CONFIG_HOME"] = str(e.work / "desktop" / "config")
    fresh.env["LANG"] = fresh.env["LC_ALL"] = "ru_RU.UTF-8"
    outer = e.wine
    fresh.ensure_prefix()
    fresh.start_server()
    # Setup's windows get the frame and caption Wine draws itself, as the program's do.
    fresh.reg_import("Windows Registry Editor Version 5.00\n\n"
                     "[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]\n\"winemenubuilder.exe\"=\"\"\n\n"
                     "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\tavrix-2.7-setup.exe\\X11 Driver]\n"
                     "\"Managed\"=\"N\"\n\n"
                     # the uninstaller's copy of itself in the temporary folder
                     "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\Un.exe\\X11 Driver]\n"
                     "\"Managed\"=\"N\"\n")
    e.wine = fresh
    try:
        scenario(e, setup)
    finally:
        e.close()
        e.wine = outer
        fresh.stop_server()


def files_of(drive: Path) -> set[str]:
    return {str(p.relative_to(drive)) for p in drive.rglob("*")}


def registry_lines(prefix: Path) -> list[str]:
    """The lines of the prefix's registry files that name the program, but for the
    harness's own Wine settings for its windows."""
    out = []
    for name in ("system.reg", "user.reg"):
        out += [f"{name}: {line}" for line in (prefix / name).read_text(errors="replace").splitlines()
                if OURS.search(line) and "\\\\Wine\\\\AppDefaults\\\\" not in line]
    return out


def start(e, *args):
    proc = e.wine.start(list(args), cwd=e.work, log=e.work / "wine.log")
    e.procs.append(proc)
    return proc


def stamps(folder: Path) -> dict:
    return {str(p.relative_to(folder)): (p.stat().st_size, p.stat().st_mtime_ns)
            for p in folder.rglob("*") if p.is_file()}


def question(e, insp, title, proc, shot):
    """The question to close the running program, shown by setup or the uninstaller."""
    window = e.screen.wait_window(title, timeout=60, proc=proc)
    b = x.wait_box(e, insp, title, cls="#32770", proc=proc)
    said = " ".join(b["texts"])
    e.check("Orvane Tavrix 2.7" in said and "Закройте" in said, f"{title}: the box says {b['texts']!r}")
    e.check(len(b["buttons"]) == 2, f"{title}: the box has the buttons {b['buttons']!r}, not Retry and Cancel")
    e.shot(shot, window)
    return b


def button(b, caption):
    """The caption of a box's button as shown, "&" marks included."""
    found = [c for c in b["buttons"] if c.replace("&", "") == caption]
    if not found:
        raise AssertionError(f"no button {caption!r} in {b['buttons']!r}")
    return found[0]


def texts(insp, title):
    top, inside = insp.top(title)
    return [w["text"] for w in inside if w["text"]]


def scenario(e, setup):
    insp = x.Inspector(e)
    drive = e.wine.prefix / "drive_c"
    e.check(x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Version") is None, "the prefix is not fresh")
    before = files_of(drive)
    e.wine.stop_server()  # writes the registry files out
    e.check(not registry_lines(e.wine.prefix), "the fresh prefix names the program")
    e.wine.start_server()

    program_files = "Program Files (x86)" if x.is_64bit_prefix(e) else "Program Files"
    folder = drive / program_files / "Orvane Tavrix"
    exe_win = f"C:\\{program_files}\\Orvane Tavrix\\tavrix.exe"

    # 1. Silent install.
    r = e.wine.run([setup, "/S"], timeout=120)
    e.check(r.returncode == 0, f"the silent install ended with exit code {r.returncode}")
    for name in ("tavrix.exe", "TAVRIX.chm", "default.tvr", "updates.htm", "uninstall.exe",
                 "help/ctx1.htm", "template/plan.txt"):
        e.check((folder / name).is_file(), f"the install has no {name} in {folder}")
    entry = x.reg_values(e, UNINSTALL_KEY)
    e.check(entry is not None, "the program is not in \"Programs and Features\"")
    want = {"DisplayName": "Orvane Tavrix 2.7", "DisplayVersion": "2.7", "Publisher": "Orvane Software",
            "DisplayIcon": exe_win + ",0",
            "UninstallString": f'"C:\\{program_files}\\Orvane Tavrix\\uninstall.exe"',
            "QuietUninstallString": f'"C:\\{program_files}\\Orvane Tavrix\\uninstall.exe" /S'}
    for name, value in want.items():
        e.check(entry.get(name, (None, None))[1] == value,
                f"\"Programs and Features\": {name} is {entry.get(name)!r}, not {value!r}")
    size_kb = sum(p.stat().st_size for p in folder.rglob("*") if p.is_file()) / 1024
    estimated = entry.get("EstimatedSize", ("", 0))
    e.check(estimated[0] == "REG_DWORD" and abs(estimated[1] - size_kb) <= 16,
            f"EstimatedSize {estimated!r} for a folder of {size_kb:.0f} KB")
    e.check(x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Version") is None, "setup wrote the program's settings")
    key = x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Program")
    e.check(key == {}, f"setup left the settings key as {key!r}, not there and empty")
    e.check(not e.screen.windows(x.MAIN_TITLE), "the silent install started the program")
    sample = folder / "default.tvr"
    installed_sample = stamps(folder)["default.tvr"]
    e.check(x.reg_values(e, r"HKCR\.tvr") is None and x.reg_values(e, r"HKCR\TVRFile") is None,
            "setup registered the list files itself")

    # 2. The first start from the installed folder.
    proc = start(e, exe_win)
    e.screen.answer(r"^Confirm$", "alt+y", timeout=60, proc=proc, shot="40_setup-group-question")
    # Wine's Program Manager also opens the new group's folder in a window titled
    # like the group: the box is told apart by its window class.
    done = x.wait_box(e, insp, r"^(Orvane Tavrix|Error)$", proc=proc)
    x.box_says(insp, r"^Orvane Tavrix$", "Программная группа \"Orvane Tavrix\" успешно создана!")
    x.press(e, done, "OK")
    about = e.screen.wait_window(r"^About\.\.\.$", timeout=30, proc=proc)
    time.sleep(0.5)
    e.shot("first-start-about")
    e.screen.key("Return", window=about)
    e.screen.wait_no_window(r"^About\.\.\.$", timeout=20)
    e.wait_main_window(proc)
    x.close_group_folders(e, insp, wait=8)
    sample_names = [r[0] for r in x.read_list(sample)["records"]]
    m = x.MainWindow(insp, rows=1)
    e.check(m.count == len(sample_names) and m.cells(0) and m.cells(0)[0] == sample_names[0],
            f"the first start shows {m.count} rows, the first {m.cells(0)!r}, not the sample list")
    e.check(m.fields[0] == sample_names[0], f"the editor panel shows {m.fields!r} after the first start")
    e.shot("first-start-sample-list")
    cmd = x.reg_values(e, r"HKCR\TVRFile\shell\Open\Command")
    e.check(cmd and cmd[""][1].lower().startswith(f'"{exe_win}"'.lower()),
            f"the association names {cmd!r}, not the installed program")
    group = next((p for p in drive.glob("**/Start Menu/Programs/Orvane Tavrix") if p.is_dir()), None)
    e.check(group is not None, "no Start Menu group after the first start")
    x.wait_for("the group's shortcuts", lambda: {"Orvane Tavrix.lnk", "Справочная информация.lnk",
                                                 "Ресурсы Internet.lnk"} <= {p.name for p in group.iterdir()},
               timeout=10)
    help_link = (group / "Справочная информация.lnk").read_bytes()
    e.check("TAVRIX.chm".encode("utf-16-le") in help_link or b"TAVRIX.chm" in help_link,
            "the help shortcut does not point at TAVRIX.chm")
    # A list opened from the shell before the program was ever closed: no version
    # is stored yet, so it is a first start again, and the list shows.
    lists = drive / "lists"
    lists.mkdir(exist_ok=True)
    early = lists / "early.tvr"
    early.write_bytes(x.list_bytes([("Открыт до первого закрытия", "plan.txt", "")]))
    second = start(e, "start", "/wait", "C:\\lists\\early.tvr")
    e.screen.answer(r"^Confirm$", "alt+n", timeout=60, shot="40_setup-early-list-question")
    about = e.screen.wait_window(r"^About\.\.\.$", timeout=30)
    time.sleep(0.5)
    e.screen.key("Return", window=about)
    e.screen.wait_no_window(r"^About\.\.\.$", timeout=20)

    def window_showing(name):
        """The main window whose table shows `name` in its first row, or None."""
        top = None
        for w in insp.windows(rows=1):
            if w["depth"] == 0:
                top = w if re.search(x.MAIN_TITLE, w["text"]) else None
            elif top and w["class"] == "SysListView32" and (w.get("cells", {}).get("0") or [""])[0] == name:
                return top
        return None
    x.wait_for("the list opened from the shell", lambda: window_showing("Открыт до первого закрытия"), timeout=30)
    e.shot("early-list")
    x.activate(e, window_showing("Открыт до первого закрытия")["rect"])
    e.screen.key("alt+F4")
    e.check(e.wait_exit(second, 30) == 0, "the second start did not end well")
    early.unlink()
    x.wait_for("one main window", lambda: len(e.screen.windows(x.MAIN_TITLE)) == 1, timeout=30)
    x.close_program(e, proc, insp)
    version = x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Version")
    e.check(version and version[""][1] == "2.7", f"the first start left the version {version!r}")
    settings = x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Program")
    e.check(settings and "FWidth" in settings, f"the first start saved no settings: {settings!r}")

    # 3. Setup by hand, over the installed 2.7.
    proc = start(e, setup)
    pages = [("welcome", "Orvane Tavrix 2.7"), ("licence", "ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ С КОНЕЧНЫМ ПОЛЬЗОВАТЕЛЕМ"),
             ("folder", f"C:\\{program_files}\\Orvane Tavrix"), ("finish", "установлена")]
    for i, (page, shows) in enumerate(pages):
        window = e.screen.wait_window(SETUP, timeout=60, proc=proc)
        x.wait_for(f"setup's {page} page", lambda: any(shows in t for t in texts(insp, SETUP)), timeout=30)
        time.sleep(0.5)
        e.check_window_painted(window, f"setup-{page}")
        if page == "licence":
            e.check(any("Правообладатель предоставляет Пользователю" in t for t in texts(insp, SETUP)),
                    "the licence page does not show the program's licence agreement")
        if page == "finish":
            run_box = [w for w in insp.top(SETUP)[1] if w["text"] == "Запустить Orvane Tavrix"]
            e.check(run_box and run_box[0].get("checked") == 1,
                    f"the finish page has no ticked \"Запустить Orvane Tavrix\": {run_box!r}")
        x.activate(e, insp.top(SETUP)[0]["rect"])
        e.screen.key("Return")  # Далее, Принимаю, Установить, Готово
        if page == "folder":
            x.wait_for("the files to be copied",
                       lambda: any("установлена" in t for t in texts(insp, SETUP)), timeout=60)
    e.check(e.wait_exit(proc, 60) == 0, "setup by hand did not end well")
    e.check(x.reg_values(e, r"HKLM\SOFTWARE\Orvane\Tavrix\Program") == settings,
            "installing 2.7 over 2.7 changed the settings")
    # The finish page started the program: no longer a first start, the sample list.
    e.screen.wait_window(x.MAIN_TITLE, timeout=60)
    m = x.MainWindow(insp, rows=1)
    e.check(m.cells(0) and m.cells(0)[0] == sample_names[0],
            f"the program started by setup shows {m.cells(0)!r}, not the sample list")
    e.check(not e.screen.windows(r"^Confirm$"), "the program started by setup asked the first-start question")
    e.shot("started-by-setup")
    x.activate(e, m.top["rect"])
    e.screen.key("alt+F4")
    x.wait_for("the program started by setup to close", lambda: not e.screen.windows(x.MAIN_TITLE), timeout=30)

    # 4. A list opens by its association, and nothing is asked.
    user_list = lists / "x.tvr"
    user_list.write_bytes(x.list_bytes([("Документ пользователя", "plan.txt", "Открыт по ассоциации")]))
    kept = user_list.read_bytes()
    running = start(e, "start", "/wait", "C:\\lists\\x.tvr")
    shown = e.wait_idle(e.wait_main_window(running))
    e.check("Confirm" not in shown, f"a start after the reinstall asked the first-start question: {shown}")
    m = x.MainWindow(insp, rows=1)
    e.check(m.cells(0) and m.cells(0)[0] == "Документ пользователя",
            f"the list opened by its association shows {m.cells(0)!r}")
    e.shot("list-by-association")

    # 5. While the program runs, setup and the uninstaller change nothing. Run in
    # place (_?=), the uninstaller gives its own exit code.
    exe = folder / "tavrix.exe"
    os.utime(exe, ns=(exe.stat().st_atime_ns, 978307200 * 10**9))  # setup would write its own time
    before_files, before_key = stamps(folder), x.reg_values(e, UNINSTALL_KEY)
    folder_win = f"C:\\{program_files}\\Orvane Tavrix"
    r = e.wine.run([setup, "/S"], timeout=60)
    e.check(r.returncode == RUNNING, f"setup /S over the running program ended with exit code {r.returncode}")
    # "_?=" takes the rest of the command line unquoted: one word per argument here.
    r = e.wine.run([folder / "uninstall.exe", "/S", *f"_?={folder_win}".split(" ")], timeout=60)
    e.check(r.returncode == RUNNING, f"uninstall /S of the running program ended with exit code {r.returncode}")
    e.check(stamps(folder) == before_files and x.reg_values(e, UNINSTALL_KEY) == before_key,
            "setup or the uninstaller /S changed the installed program while it ran")
    proc = start(e, setup)
    b = question(e, insp, SETUP, proc, "setup-program-running")
    x.press(e, b, button(b, "Отмена"))
    e.check(e.wait_exit(proc, 30) == RUNNING, "setup by hand did not end with its code on Cancel")
    proc = start(e, folder / "uninstall.exe")  # it starts its copy and ends at once
    b = question(e, insp, UNINSTALL, None, "uninstall-program-running")
    x.activate(e, m.top["rect"])
    e.screen.key("alt+F4")
    e.screen.wait_no_window(x.MAIN_TITLE, timeout=30)
    e.wait_exit(running, 30)
    x.press(e, b, button(b, "Повтор"))
    x.wait_for("the uninstaller's page", lambda: any("Удалить" in t for t in texts(insp, UNINSTALL)), timeout=30)
    e.shot("uninstall-after-retry")
    page = x.box(insp, UNINSTALL)
    x.press(e, page, button(page, "Отмена"))
    e.screen.wait_no_window(UNINSTALL, timeout=30)
    e.check(stamps(folder) == before_files and x.reg_values(e, UNINSTALL_KEY) == before_key,
            "setup or the uninstaller by hand changed the installed program while it ran")
    # The same program running from another folder is no reason to wait.
    other = e.copy_program(drive / "other" / "Orvane Tavrix")
    proc = start(e, e.wine_path(other / "tavrix.exe"))
    e.wait_main_window(proc)
    r = e.wine.run([setup, "/S"], timeout=120)
    e.check(r.returncode == 0 and exe.stat().st_mtime_ns != before_files["tavrix.exe"][1],
            f"setup /S while a copy of the program ran elsewhere ended with exit code {r.returncode}")
    x.close_program(e, proc, insp)
    shutil.rmtree(other.parent)

    # 6. The sample list and one sample document edited by the user (the list in
    # place, to the same size) stay with their folder; all else goes.
    e.check(stamps(folder)["default.tvr"] == installed_sample, "the program rewrote the sample list it did not change")
    edited = sample.read_bytes()
    e.check(b"15.03.2026 10:30:00" in edited, "the sample list has another change time")
    sample.write_bytes(edited := edited.replace(b"15.03.2026 10:30:00", b"16.03.2026 11:45:00"))
    plan = folder / "template" / "plan.txt"
    plan.write_bytes(plan_edited := plan.read_bytes() + "Дописано пользователем.\r\n".encode("cp1251"))
    uninstall_silently(e, folder, lambda: not (folder / "uninstall.exe").exists())
    left = sorted(files_of(folder))
    e.check(left == ["default.tvr", "template", "template/plan.txt"],
            f"the uninstall did not keep just the edited files: {left}")
    e.check(sample.read_bytes() == edited and plan.read_bytes() == plan_edited, "the uninstall changed the edited files")
    e.check(x.reg_values(e, r"HKLM\SOFTWARE\Orvane") is None, "the settings are left after the uninstall")
    # The copy that ran last took the list files (as any start does): they stay its.
    cmd = x.reg_values(e, r"HKCR\TVRFile\shell\Open\Command")
    e.check(cmd and "\\other\\" in cmd[""][1], f"the uninstall took the association of another copy: {cmd!r}")
    e.wine.reg_delete(*(rf"{root}\Software\Classes\{k}" for root in ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER")
                        for k in ("TVRFile", ".tvr")))

    # 7. The user takes the rest away; installed again and uninstalled unedited, the
    # program leaves nothing.
    shutil.rmtree(folder)
    r = e.wine.run([setup, "/S"], timeout=120)
    e.check(r.returncode == 0 and sample.is_file(), f"the second silent install ended with exit code {r.returncode}")
    uninstall_silently(e, folder, lambda: not folder.exists())
    e.check(user_list.read_bytes() == kept, "the uninstall changed the user's list")
    e.check(not group.exists(), f"the Start Menu group is left: {sorted(files_of(group)) if group.exists() else ''}")
    for key in (r"HKCR\.tvr", r"HKCR\TVRFile", r"HKLM\SOFTWARE\Orvane"):
        e.check(x.reg_values(e, key) is None, f"{key} is left after the uninstall")
    time.sleep(1)
    left = sorted(p for p in files_of(drive) - before
                  if OURS.search(p) and p not in ("lists", "lists/x.tvr"))
    e.check(not left, f"files of the program left after the uninstall: {left}")
    e.wine.stop_server()
    left = registry_lines(e.wine.prefix)
    e.wine.start_server()
    e.check(not left, "the registry still names the program: " + "; ".join(left[:10]))


def uninstall_silently(e, folder: Path, done):
    """The silent uninstall as "Programs and Features" runs it: it runs from a copy of
    itself and returns at once."""
    quiet = x.reg_values(e, UNINSTALL_KEY)["QuietUninstallString"][1]
    r = e.wine.run([quiet.split('"')[1], "/S"], timeout=60)
    e.check(r.returncode == 0, f"the silent uninstall ended with exit code {r.returncode}")
    x.wait_for("the uninstall to finish", lambda: done() and x.reg_values(e, UNINSTALL_KEY) is None, timeout=60)
