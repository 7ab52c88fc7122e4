"""The habits of a Windows list on the real window: a right click on a record makes
it current and opens its context menu (and below the last row opens none); Shift+F10
and the menu key open it at the current row; an item that cannot apply (a document
that is not there) is shown disabled and does nothing; finding moved files in a large
tree stops at Esc and relinks nothing; "Копировать путь к файлу" and
Ctrl+C put the document's full path and the record's line on the clipboard, read
back by another process as Unicode text (a letter beyond code page 1251 included),
while Ctrl+C in an editor field copies the field's selected text; the folder and the
properties of the document open in the system's windows; the Delete key in the
table removes the current record with Remove's two questions (each answer tried),
and in a field deletes a character."""

import os
import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 300
MENU_CLASS = "#32768"
CONFIRM = r"^Confirm$"

# The clipboard of the session, read and set by a program of its own.
_CLIP_C = r"""
#define UNICODE
#include <windows.h>
#include <stdio.h>
int wmain(int argc, wchar_t **argv) {
    for (int i = 0; i < 50 && !OpenClipboard(NULL); ++i) Sleep(20);
    if (argc > 2 && !wcscmp(argv[1], L"set")) {
        size_t n = (wcslen(argv[2]) + 1) * sizeof(wchar_t);
        HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE, n);
        memcpy(GlobalLock(m), argv[2], n);
        GlobalUnlock(m);
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, m);
        CloseClipboard();
        return 0;
    }
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *w = h ? (const wchar_t *)GlobalLock(h) : NULL;
    if (w) {
        for (const wchar_t *p = w; *p; ++p) printf("%04x ", (unsigned)*p);
        GlobalUnlock(h);
    } else {
        printf("none");
    }
    CloseClipboard();
    return 0;
}
"""


def clipboard(e) -> str:
    exe = x.windows_helper(e, "clipboard", _CLIP_C)
    out = e.wine.run([exe], timeout=60).stdout.decode().strip()
    if out == "none":
        return None
    return "".join(chr(int(u, 16)) for u in out.split())  # UTF-16 units; the BMP is enough here


def set_clipboard(e, text: str) -> None:
    e.wine.run([x.windows_helper(e, "clipboard", _CLIP_C), "set", text], timeout=60)


def record_menu_items() -> list[str]:
    """The items of the table's context menu in order, separators left out (app/commands.cpp)."""
    source = (Path(__file__).resolve().parents[2] / "app" / "commands.cpp").read_text(encoding="utf-8")
    block = source[source.index("kRecordMenu[] = {"):]
    block = block[:block.index("};")]
    return [m for m in re.findall(r'\{"(\w+)"', block)]


def popups(insp) -> list[dict]:
    return [w for w in insp.windows() if w["depth"] == 0 and w["class"] == MENU_CLASS and w["visible"]]


def wait_popup(e, insp, label: str) -> dict:
    menu = x.wait_for("the context menu", lambda: (popups(insp) or [None])[-1], timeout=10)
    time.sleep(0.3)
    e.shot(label)
    return menu


def tops(insp) -> list[str]:
    return [f"{w['class']}:{w['text']}" for w in insp.windows() if w["depth"] == 0]


def explorer_commands(e) -> list[str]:
    """The command lines of Wine's explorer processes of this prefix."""
    found = []
    for pid in x.prefix_programs(e, "explorer.exe"):
        try:
            found.append(Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace"))
        except OSError:
            continue
    return found


def no_popup(e, insp, what: str) -> None:
    time.sleep(1.0)
    e.check(not popups(insp), f"{what} opened a context menu")


def choose(e, item: str) -> None:
    """Chooses an item of the open context menu with the keys: Down to it (the
    first Down highlights the first item), Enter."""
    for _ in range(record_menu_items().index(item) + 1):
        e.screen.key("Down")
    e.screen.key("Return")


def right_click_row(e, insp, row: int) -> dict:
    m = x.MainWindow(insp, rows=row + 1)
    e.screen.click(*m.row_point(row), button=3)
    return m


def current(insp) -> int:
    return x.MainWindow(insp).row


_asked = [0]


def answer_remove(e, insp, name: str, first: str, keep_file: str | None = None, second: str | None = None):
    """Remove's questions about record `name`: the first answered with `first`
    (a button's caption, or Escape), the one about its file with `second`."""
    q = x.wait_for("the removal question",
                   lambda: x.box_says(insp, CONFIRM, f"Удалить \"{name}\"\n\rиз списка?"), timeout=15)
    _asked[0] += 1
    e.shot(f"remove-{_asked[0]}-{first.strip('&').lower()}")
    if first == "Escape":
        e.screen.key("Escape")
    else:
        x.press(e, q, first)
    if second is None:
        e.screen.wait_no_window(CONFIRM, timeout=10)
        return
    q = x.wait_for("the question about the file",
                   lambda: x.box_says(insp, CONFIRM, f"Оставить файл \"{keep_file}\"\n\rна диске?"), timeout=15)
    x.press(e, q, second)
    e.screen.wait_no_window(CONFIRM, timeout=10)


def names(insp, rows: int = 8) -> list[str]:
    m = x.MainWindow(insp, rows=rows)
    return [m.cells(i)[0] for i in range(m.count)]


def run(e):
    x.seed_settings(e, enabledeffile=0)
    docs = e.work / "Документы привычек"
    docs.mkdir(exist_ok=True)
    first, second, third = docs / "отчёт Müller.txt", docs / "второй.txt", docs / "третий.txt"
    for f in (first, second, third):
        f.write_bytes("текст\r\n".encode("cp1251"))
    missing = docs / "пропавший.doc"
    records = [("M&#252;ller, отчёт", e.wine_path(first).replace("ü", "&#252;"), "Примечание один"),
               ("Второй документ", e.wine_path(second), "Примечание два"),
               ("Третий документ", e.wine_path(third), ""),
               ("Пропавший документ", e.wine_path(missing), "его нет")]
    lst = e.work / "Привычки.tvr"
    escaped = " * " + "Список документов; &#N; - символ N".ljust(36) + " *"
    body = x.list_bytes(records).split(b"\r\n")
    body[3] = escaped.encode("cp1251")
    lst.write_bytes(b"\r\n".join(body))

    proc, insp, m = x.start_with(e, e.wine_path(lst), rows=5)
    e.check(m.count == 4, f"the table shows {m.count} records, not 4")

    # A real right click on row 2: it becomes current (the editor shows it) and the
    # menu opens; Escape closes it and nothing else happens.
    x.click_row(e, insp, 1)
    right_click_row(e, insp, 2)
    wait_popup(e, insp, "menu-right-click")
    e.check(current(insp) == 2, f"row {current(insp)} is current after the right click on row 2")
    e.check(x.MainWindow(insp).fields[0] == "Второй документ",
            f"the editor shows {x.MainWindow(insp).fields!r} after the right click on row 2")
    e.screen.key("Escape")
    x.wait_for("the menu to close", lambda: not popups(insp), timeout=10)

    # Copy the document's path: the full path, as Unicode text, for another program.
    set_clipboard(e, "что-то другое")
    right_click_row(e, insp, 2)
    wait_popup(e, insp, "menu-copy-path")
    choose(e, "MCopyPath")
    x.wait_for("the path on the clipboard", lambda: clipboard(e) == e.wine_path(second), timeout=10)

    # Ctrl+C in the table on row 1: the record's line with its real letters.
    x.click_row(e, insp, 1)
    e.screen.key("ctrl+c")
    line = f"Müller, отчёт\t{e.wine_path(first)}\tПримечание один"
    x.wait_for("the record's line on the clipboard", lambda: clipboard(e) == line, timeout=10)

    # Ctrl+C in the comment field copies the field's selected text, not the record.
    main = x.MainWindow(insp)
    x.click(e, *main.field_point("comment"))
    e.screen.key("ctrl+a")
    e.screen.key("ctrl+c")
    x.wait_for("the comment field's text on the clipboard", lambda: clipboard(e) == "Примечание один",
               timeout=10)

    # Shift+F10 in the table opens the menu at the current row (row 3 after Down twice).
    x.click_row(e, insp, 1)
    e.screen.key("Down", "Down")
    x.wait_for("row 3 to be current", lambda: current(insp) == 3, timeout=10)
    e.screen.key("shift+F10")
    menu = wait_popup(e, insp, "menu-shift-f10")
    top3 = x.MainWindow(insp, rows=4).row_point(3)[1]
    e.check(abs(menu["rect"][1] - top3) < 40, f"the menu opened at y {menu['rect'][1]}, row 3 is at {top3}")
    choose(e, "MCopyRecord")
    x.wait_for("row 3's line on the clipboard",
               lambda: clipboard(e) == f"Третий документ\t{e.wine_path(third)}\t", timeout=10)
    e.check(current(insp) == 3, "the menu's command moved the current row")

    # The menu key opens it too.
    e.screen.key("Menu")
    wait_popup(e, insp, "menu-key")
    e.screen.key("Escape")
    x.wait_for("the menu to close", lambda: not popups(insp), timeout=10)

    # A record whose document is gone: open, print, folder and properties are
    # disabled; Enter on "Открыть документ" does nothing.
    right_click_row(e, insp, 4)
    wait_popup(e, insp, "menu-missing-document")
    e.check(current(insp) == 4, "the right click did not make row 4 current")
    choose(e, "MWord")
    time.sleep(1.0)
    boxes = [w for w in insp.windows() if w["depth"] == 0 and w["class"] == x.MESSAGE_CLASS]
    e.check(not boxes, f"a disabled item did something: {[b['text'] for b in boxes]}")
    e.screen.key("Escape")
    x.wait_for("the menu to close", lambda: not popups(insp), timeout=10)

    # Finding the gone document in a large tree shows Cancel beside the progress;
    # Esc stops the walk, and a stopped walk offers nothing and relinks nothing
    # (the file is there, last in the walk's order, for a walk that ran to the end).
    tree = e.work / "Большое дерево"
    for a in range(200):
        for b in range(200):
            (tree / f"п{a:03}" / f"{b:03}").mkdir(parents=True, exist_ok=True)
    (tree / "п199" / "199" / missing.name).write_bytes(b"doc")
    x.activate(e, x.MainWindow(insp).top["rect"])
    x.menu_item(e, insp, "MFindMoved")
    x.pick_folder(e, insp, proc, "Укажите папку, в которой искать перемещённые файлы", e.wine_path(tree))

    def cancel_button():
        return [c for c in insp.top(x.MAIN_TITLE)[1] if c["class"].lower() == "button" and c["text"] == "Cancel"]
    x.wait_for("Cancel beside the search's progress", cancel_button, timeout=60)
    e.shot("moved-search-progress")
    e.screen.key("Escape")
    x.wait_for("the search to stop", lambda: not cancel_button(), timeout=30)
    e.wait_idle(proc)
    time.sleep(1.0)
    offers = [w for w in insp.windows()
              if w["depth"] == 0 and (w["class"] == x.MESSAGE_CLASS or "перемещённые" in w["text"])]
    e.check(not offers, f"a stopped search showed {[w['text'] for w in offers]}")
    cells = x.MainWindow(insp).cells(3)
    e.check(cells[1].endswith(missing.name) and "Большое дерево" not in cells[1],
            f"a stopped search relinked the record: {cells!r}")
    e.shot("moved-search-stopped")

    # Below the last row: no menu.
    m = x.MainWindow(insp)
    table = m.table["rect"]
    e.screen.click(table[0] + 80, table[3] - 12, button=3)
    no_popup(e, insp, "a right click below the rows")

    # The document's folder: Explorer with the file selected.
    x.click_row(e, insp, 2)
    right_click_row(e, insp, 2)
    wait_popup(e, insp, "menu-folder")
    choose(e, "MShowFolder")
    try:
        x.wait_for("a file window", lambda: [w for w in insp.windows()
                                             if w["depth"] == 0 and w["class"] in ("ExplorerWClass", "CabinetWClass")],
                   timeout=30)
    except Exception:
        print("windows:", tops(insp), "explorers:", explorer_commands(e), flush=True)
        raise
    asked = [c for c in explorer_commands(e) if "/select," in c]
    e.check(asked and asked[-1].rstrip().endswith(e.wine_path(second)),
            f"Explorer was not asked to select the document: {explorer_commands(e)}")
    time.sleep(1.5)
    e.shot("folder-window")
    x.kill_explorers(e, "/select")

    # The document's properties: the system's sheet.
    x.click_row(e, insp, 2)
    right_click_row(e, insp, 2)
    wait_popup(e, insp, "menu-properties")
    choose(e, "MFileProps")
    try:
        sheet = x.wait_for("the properties sheet", lambda: [w for w in insp.windows() if w["depth"] == 0
                                                            and "второй" in w["text"].lower()], timeout=30)[0]
    except Exception:
        print("windows:", tops(insp), flush=True)
        e.shot("no-sheet")
        raise
    time.sleep(1.0)
    e.shot("properties-sheet")
    x.activate(e, sheet["rect"])
    e.screen.key("Escape")
    x.wait_for("the properties sheet to close",
               lambda: not [w for w in insp.windows() if w["depth"] == 0 and "второй" in w["text"].lower()],
               timeout=15)

    # Delete in the table, each answer: Escape and No keep the record; Yes and
    # Yes keeps the file; Yes and No sends the file to the recycle bin.
    x.click_row(e, insp, 3)
    e.screen.key("Delete")
    answer_remove(e, insp, "Третий документ", "Escape")
    e.screen.key("Delete")
    answer_remove(e, insp, "Третий документ", "&No")
    e.check(len(names(insp)) == 4, f"the records after No: {names(insp)}")
    e.screen.key("Delete")
    answer_remove(e, insp, "Третий документ", "&Yes", e.wine_path(third), "&Yes")
    x.wait_for("record 3 to go", lambda: names(insp) == ["Müller, отчёт", "Второй документ",
                                                        "Пропавший документ"], timeout=10)
    e.check(third.exists(), "the file was deleted though the answer was to keep it")
    x.click_row(e, insp, 2)
    e.screen.key("Delete")
    answer_remove(e, insp, "Второй документ", "&Yes", e.wine_path(second), "&No")
    x.wait_for("record 2 to go", lambda: names(insp) == ["Müller, отчёт", "Пропавший документ"], timeout=10)
    x.wait_for("the file to go to the recycle bin", lambda: not second.exists(), timeout=10)
    e.shot("after-delete")

    # Delete in a field deletes a character there; no question, no record goes.
    x.click_row(e, insp, 1)
    main = x.MainWindow(insp)
    x.click(e, *main.field_point("name"))
    e.screen.key("Home")
    e.screen.key("Delete")
    x.wait_for("the field to lose its first letter", lambda: x.MainWindow(insp).fields[0] == "üller, отчёт",
               timeout=10)
    e.check(not [w for w in insp.windows() if w["depth"] == 0 and re.search(CONFIRM, w["text"])],
            "Delete in a field asked a question")
    e.check(names(insp) == ["Müller, отчёт", "Пропавший документ"], f"the records: {names(insp)}")
    e.screen.key("Escape")

    # Remove from the menu: the same questions.
    x.click_row(e, insp, 2)
    right_click_row(e, insp, 2)
    wait_popup(e, insp, "menu-remove")
    choose(e, "MRemove")
    answer_remove(e, insp, "Пропавший документ", "&Yes", e.wine_path(missing), "&Yes")
    x.wait_for("the last record to go", lambda: names(insp) == ["Müller, отчёт"], timeout=10)

    # Close without saving.
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("alt+F4")
    q = x.wait_box(e, insp, r"^Warning$", proc=proc)
    x.press(e, q, "&No")
    code = e.wait_exit(proc, 30)
    e.check(code == 0, f"tavrix.exe ended with exit code {code}")
    e.check(os.path.exists(lst), "the list file went away")
