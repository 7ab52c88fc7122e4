"""Which file the document commands act on, tried as a user on the real window.

The program runs in a folder of its own (its current folder), away from its list:
- A relative location with a folder part (sub\\note.tvrpath), with a same-named file
  in the shell's default folder (C:\\sub): Ctrl+W and Ctrl+P hand the shell the file
  of the current folder (the file type's open and print commands write down the name
  they got), and Remove's question names that file's full path; No sends that file,
  and no other, to the recycle bin.
- A location naming a program without its extension (pr\\evil, with pr\\evil.exe
  beside it): Ctrl+P and Ctrl+W say "Указанный файл не найден"; evil.exe never runs.
- A location naming a folder (pr\\, with pr.exe beside it): Ctrl+P says "Указанный файл
  не найден"; Ctrl+W opens the folder in a file window; pr.exe never runs.
- A text document (sub\\read.txt) opens in the system's Notepad, not in a notepad.exe
  of the current folder.
- The temporary file a killed save left beside the list goes when the list is opened;
  one that another process holds open as a running save does stays, and the save
  made meanwhile fails, with its message, instead of touching it; once that process
  is gone, Ctrl+S saves and no temporary file is left."""

import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 240
MESSAGE = r"^Orvane Tavrix$"
NOT_FOUND = "Указанный файл не найден"
NOTEPAD = r" - (Notepad|Блокнот)$"

# Run, it leaves "<its own path>.ran" beside itself.
MARKER_C = r"""
#include <windows.h>
int WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {
    char path[MAX_PATH + 8];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    lstrcpyA(path + n, ".ran");
    CloseHandle(CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    return 0;
}
"""

# Holds a file open as a running save of the program does (writing, shared for
# deletion only) until the file argv[3] appears; argv[2] is made once it holds.
HOLDER_C = r"""
#include <windows.h>
int wmain(int argc, wchar_t **argv) {
    if (argc < 4) return 2;
    HANDLE h = CreateFileW(argv[1], GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, NULL, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD w;
    WriteFile(h, "a save in progress", 18, &w, NULL);
    CloseHandle(CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(100);
    CloseHandle(h);
    return 0;
}
"""


def build(e, name: str, source: str, *flags) -> Path:
    src = e.work / f"{name}.c"
    exe = e.work / f"{name}.exe"
    src.write_text(source)
    r = subprocess.run(["i686-w64-mingw32-gcc", "-O1", *flags, "-o", str(exe), str(src)],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    e.check(r.returncode == 0, f"cannot build {name}.exe: {r.stdout.decode(errors='replace')}")
    return exe


def save_temporary_name(file_name: str) -> str:
    """The program's temporary file of a save of file_name (an ASCII name)."""
    h = 2166136261
    for c in file_name.lower().encode("cp1251"):
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return f"~tvr{h:08X}.tmp"


def associate_recorder(e, marks: Path) -> None:
    """The type .tvrpath: its open and print commands write the name they got into
    opened.txt and printed.txt of the marks folder."""
    def command(log: str) -> str:
        return f'cmd.exe /c echo %1>>"{e.wine_path(marks / log)}"'.replace("\\", "\\\\").replace('"', '\\"')
    e.wine.reg_import("Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CLASSES_ROOT\\.tvrpath]\n@=\"TavrixPathsRecorder\"\n\n"
                      "[HKEY_CLASSES_ROOT\\TavrixPathsRecorder\\shell\\open\\command]\n"
                      f"@=\"{command('opened.txt')}\"\n\n"
                      "[HKEY_CLASSES_ROOT\\TavrixPathsRecorder\\shell\\print\\command]\n"
                      f"@=\"{command('printed.txt')}\"\n")


def lines(path: Path) -> list[str]:
    return [s.strip().strip('"') for s in path.read_text(errors="replace").splitlines() if s.strip()] \
        if path.exists() else []


def message(e, proc, insp, text: str, label: str, title: str = MESSAGE) -> None:
    b = x.wait_box(e, insp, title, proc=proc)
    x.box_says(insp, title, text)
    e.shot(label)
    x.press(e, b, "OK")
    e.screen.wait_no_window(title, timeout=10)


def focus_main(e, insp):
    x.activate(e, x.MainWindow(insp).top["rect"])


def run(e):
    cur = e.work / "cur"
    lists = e.work / "lists"
    marks = e.work / "marks"
    for d in (cur / "sub", cur / "pr", lists, marks):
        d.mkdir(parents=True, exist_ok=True)
    drive_c = Path(e.wine.prefix) / "drive_c"
    (drive_c / "sub").mkdir(exist_ok=True)
    decoy = drive_c / "sub" / "note.tvrpath"
    decoy.write_text("the shell's default folder")
    note = cur / "sub" / "note.tvrpath"
    note.write_text("the current folder")
    marker = build(e, "marker", MARKER_C, "-mwindows")
    for program in (cur / "pr" / "evil.exe", cur / "pr.exe", cur / "notepad.exe"):
        program.write_bytes(marker.read_bytes())
    ran = [cur / "pr" / "evil.exe.ran", cur / "pr.exe.ran", cur / "notepad.exe.ran"]
    (cur / "sub" / "read.txt").write_bytes("Текст из текущей папки\r\n".encode("cp1251"))
    holder = build(e, "holder", HOLDER_C, "-municode")
    associate_recorder(e, marks)

    lst = lists / "paths.tvr"
    records = [("Заметка", "sub\\note.tvrpath", "относительный путь"),
               ("Программа", "pr\\evil", "без расширения"),
               ("Папка", "pr\\", "папка"),
               ("Текст", "sub\\read.txt", "блокнот")]
    lst.write_bytes(x.list_bytes(records))
    temp = lists / save_temporary_name(lst.name)
    temp.write_bytes(b"x" * (1 << 20))  # what a killed save left

    x.seed_settings(e, enabledeffile=0)
    with x.russian(e):  # Notepad shows the CP1251 text as a Russian system does
        proc, insp, main = x.start_with(e, e.wine_path(lst), cwd=cur, rows=4)
    e.check(main.count == 4, f"the list shows {main.count} rows")
    x.wait_for("the leftover temporary file to go", lambda: not temp.exists(), timeout=10)

    # One full path for Open, Print and Remove.
    full = e.wine_path(note)
    x.click_row(e, insp, 1)
    e.screen.key("ctrl+w")
    x.wait_for("the open command to get a name", lambda: lines(marks / "opened.txt"), timeout=30)
    e.check(lines(marks / "opened.txt") == [full],
            f"Open handed over {lines(marks / 'opened.txt')!r}, not {full!r}")
    focus_main(e, insp)
    e.screen.key("ctrl+p")
    x.wait_for("the print command to get a name", lambda: lines(marks / "printed.txt"), timeout=30)
    e.check(lines(marks / "printed.txt") == [full],
            f"Print handed over {lines(marks / 'printed.txt')!r}, not {full!r}")

    # A program without its extension is neither printed nor opened.
    focus_main(e, insp)
    x.click_row(e, insp, 2)
    e.screen.key("ctrl+p")
    message(e, proc, insp, NOT_FOUND, "print-extensionless-program")
    e.screen.key("ctrl+w")
    message(e, proc, insp, NOT_FOUND, "open-extensionless-program")

    # A folder is not printed; it opens in a file window.
    x.click_row(e, insp, 3)
    e.screen.key("ctrl+p")
    message(e, proc, insp, NOT_FOUND, "print-folder")
    before = {w["hwnd"] for w in insp.windows() if w["depth"] == 0}
    e.screen.key("ctrl+w")
    folder = x.wait_for("a file window of the folder", lambda: next(
        (w for w in insp.windows() if w["depth"] == 0 and w["hwnd"] not in before
         and w["class"] == "ExplorerWClass"), None), timeout=30)
    time.sleep(1)
    e.shot("folder-window")
    shown = [w["text"] for w in insp.top("", cls="ExplorerWClass")[1] if w["class"].lower() == "edit"]
    e.check(any(t.rstrip(".\\").endswith("pr") for t in shown) or folder["text"].rstrip(".") == "pr",
            f"the file window shows {folder['text']!r} {shown!r}, not the folder pr")
    x.kill_explorers(e, e.wine_path(cur / "pr"))
    x.wait_for("the file window to close", lambda: all(
        w["hwnd"] != folder["hwnd"] for w in insp.windows() if w["depth"] == 0), timeout=15)
    time.sleep(2)
    e.check(not any(r.exists() for r in ran), f"a program ran: {[r.name for r in ran if r.exists()]}")

    # A text document opens in the system's Notepad.
    focus_main(e, insp)
    x.click_row(e, insp, 4)
    e.screen.key("ctrl+w")
    pad = x.wait_for("Notepad with read.txt", lambda: next(
        (w for w in insp.windows() if w["depth"] == 0 and re.search(NOTEPAD, w["text"]) and "read" in w["text"]),
        None), timeout=30)
    time.sleep(0.5)
    e.shot("notepad")
    shown = "".join(c["text"] for c in insp.top(NOTEPAD)[1] if c["class"].lower() == "edit")
    e.check("Текст из текущей папки" in shown, f"Notepad shows {shown[:80]!r}")
    x.activate(e, pad["rect"])
    e.screen.key("alt+F4")
    x.wait_for("Notepad to close", lambda: all(w["hwnd"] != pad["hwnd"] for w in insp.windows()), timeout=15)
    e.check(not any(r.exists() for r in ran), f"a program ran: {[r.name for r in ran if r.exists()]}")

    # Remove names the same full path and recycles that file only.
    focus_main(e, insp)
    x.click_row(e, insp, 1)
    x.click_button(e, insp, x.BTN_ERASE)
    q = x.wait_box(e, insp, r"^Confirm$", proc=proc)
    x.box_says(insp, r"^Confirm$", "Удалить \"Заметка\"\n\rиз списка?")
    x.press(e, q, "&Yes")
    keep = f"Оставить файл \"{full}\"\n\rна диске?"
    q = x.wait_for("the question about the file", lambda: x.box_says(insp, r"^Confirm$", keep), timeout=10)
    e.shot("keep-file-question")
    x.press(e, q, "&No")
    x.wait_for("the current folder's file to go", lambda: not note.exists(), timeout=10)
    e.check(decoy.exists(), "Remove took the same-named file of C:\\sub")
    time.sleep(0.5)
    e.check(not e.screen.windows(MESSAGE), "a message came after the file went to the recycle bin")

    # A running save's temporary file is left alone; the save made meanwhile fails.
    ready, stop = e.work / "holding", e.work / "stop"
    holding = e.wine.start([holder, e.wine_path(temp), e.wine_path(ready), e.wine_path(stop)], cwd=e.work)
    try:
        x.wait_for("the other process to hold the file", lambda: ready.exists() or holding.poll() is not None,
                   timeout=30)
        e.check(holding.poll() is None, f"the holder ended with {holding.poll()}")
        saved = lst.read_bytes()
        focus_main(e, insp)
        e.screen.key("ctrl+s")
        message(e, proc, insp, "Ошибка записи файла \n\r" + e.wine_path(lst), "save-while-another-saves",
                r"^Error$")
        e.check(temp.read_bytes() == b"a save in progress", "the running save's temporary file was touched")
        e.check(lst.read_bytes() == saved, "the list file changed while its save failed")
    finally:
        stop.write_text("stop")
        holding.wait(timeout=30)
    focus_main(e, insp)
    e.screen.key("ctrl+s")
    x.wait_for("Save to be disabled", lambda: x.MainWindow(insp).button(x.BTN_SAVE)["enabled"] == 0, timeout=15)
    e.check(not temp.exists(), "the save left its temporary file")
    got = x.read_list(lst)["records"]
    e.check(got == records[1:], f"the saved list holds {got!r}")
    e.check(not any(r.exists() for r in ran), f"a program ran: {[r.name for r in ran if r.exists()]}")
    x.close_program(e, proc, insp)
