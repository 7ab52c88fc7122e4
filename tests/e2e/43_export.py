"""The catalogue on paper and for other programs, as a user reaches it.

"&Экспорт..." by the menu writes a CSV file (the save dialog's first type): Python's
csv module reads back the records of the list (a text that starts like a formula
with an apostrophe in front), and tvrtool.exe convert --to csv writes the same
bytes. Ctrl+E writes a web page (.htm typed): its links are the file:/// addresses
of the documents, the same page as tvrtool.exe convert --to html gives with the
program's folder. "&Печать списка..." by the menu prints the table through the
print dialog on a PostScript printer of the scenario's own scheduler that prints
to a file; the pages are made PDF and pictures and read: the list's name and the
page number on each page, the headings, wrapped cells, names beyond code page 1251.
Ctrl+Shift+P and Escape in the print dialog print nothing; the print of a large
list shows Cancel beside its progress, and Esc stops it with nothing printed."""

import csv
import io
import json
import shutil
import subprocess
import sys
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
TIMEOUT = 240
SAVE_DIALOG = r"^Экспорт списка$"
PRINT_DIALOG = r"^(Print|Печать)$"
OPEN_DIALOG = r"^(Open|Открыть)$"
NOTICE_ESCAPED = "Список документов; &#N; - символ N"


def escaped(text: str) -> str:
    """A text as an escaped list file holds it."""
    out = text.replace("&#", "&#38;#")
    return "".join(c if _in_cp1251(c) else f"&#{ord(c)};" for c in out)


def _in_cp1251(c: str) -> bool:
    try:
        c.encode("cp1251")
        return True
    except UnicodeEncodeError:
        return False


def list_file(records) -> bytes:
    data = x.list_bytes([tuple(escaped(f) for f in r) for r in records], title="Каталог")
    lines = data.split(b"\r\n")
    lines[3] = (" * " + NOTICE_ESCAPED.ljust(36) + " *").encode("cp1251")
    return b"\r\n".join(lines)


def defused(text: str) -> str:
    """What a spreadsheet is given for a text: a formula's start with an apostrophe before it."""
    return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r") else text


def file_url(windows_path: str) -> str:
    """file:///D:/... with every character but letters, digits, "-._~" and "/" as %XX of its UTF-8."""
    return "file:///" + windows_path[:2] + urllib.parse.quote(windows_path[2:].replace("\\", "/"), safe="/~")


def save_as(e, insp, proc, path: Path, label: str) -> None:
    """In the export's save dialog: the file's name typed, Enter."""
    dlg = e.screen.wait_window(SAVE_DIALOG, timeout=20, proc=proc)
    time.sleep(0.8)
    x.check_painted(e, dlg, label)
    x.select_all_and_type(e, "")
    x.type_checked(e, insp, SAVE_DIALOG, e.wine_path(path))
    e.screen.key("Return")
    e.screen.wait_no_window(SAVE_DIALOG, timeout=20)
    x.wait_for(f"{path.name} to be written", lambda: path.exists() and path.stat().st_size > 0, timeout=30)
    e.wait_idle(proc)


def tvrtool(e, *args) -> None:
    exe = ROOT / "build" / "win" / "tvrtool.exe"
    r = e.wine.run([exe, *args], cwd=e.work)
    e.check(r.returncode == 0, f"tvrtool {' '.join(map(str, args))}: {r.returncode} {r.stderr!r}")


def run(e):
    if not (ROOT / "build" / "win" / "tvrtool.exe").exists():
        e.skip("tvrtool.exe was not built")
    ps = e.work / "printed.ps"
    printer = x.PdfPrinter.make(e, to_file=ps)
    if printer is None or not shutil.which("ps2pdf") or not shutil.which("pdftoppm"):
        e.skip("no printer to a file can be set up here (needs cupsd, lpadmin, the cups-pdf PPD, "
               "ghostscript, pdftoppm and pdftotext)")
    try:
        scenario(e, printer, ps)
    finally:
        printer.stop()


def scenario(e, printer, ps):
    doc = e.work / "Müller Vertrag 合同.txt"
    doc.write_bytes(b"Vertrag\r\n")
    long_comment = " ".join(["длинное примечание, которое переносится внутри своего столбца"] * 4)
    records = [
        ("Устав \"ООО\", редакция 2", "ustav.doc", "Комментарий; с точкой с запятой"),
        ("=HYPERLINK(\"http://example\")", "formula.doc", "+7 495 000-00-00"),
        ("Müller Vertrag 合同 📄", e.wine_path(doc), "строка 1\nстрока 2\nстрока 3"),
        ("@упоминание", "", ""),
        ("-минус", "a b#1%.doc", long_comment),
    ] + [(f"Документ {n}", f"doc{n}.rtf", f"Примечание {n}") for n in range(6, 121)]
    lst = e.work / "Каталог.tvr"
    lst.write_bytes(list_file(records))

    x.seed_settings(e, enabledeffile=0)
    with printer.used_by(e):
        proc, insp, main = x.start_with(e, e.wine_path(lst), rows=1)
    x.wait_for("the list in the table", lambda: (lambda m: m if m.count == len(records) else None)(
        x.MainWindow(insp, 1)), timeout=20)

    # CSV by the menu.
    out_csv = e.work / "каталог.csv"
    x.menu_item(e, insp, "MExport")
    save_as(e, insp, proc, out_csv, "save-dialog")
    data = out_csv.read_bytes()
    e.check(data.startswith(b"\xef\xbb\xbf"), "the CSV has no byte-order mark")
    rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
    want = [["Название", "Расположение", "Примечание"]] + [[defused(f) for f in r] for r in records]
    e.check(rows == want, f"the CSV reads back as {rows[:6]!r}, not {want[:6]!r}")
    tvrtool(e, "convert", e.wine_path(lst), e.wine_path(e.work / "tool.csv"), "--to", "csv")
    e.check((e.work / "tool.csv").read_bytes() == data, "tvrtool convert --to csv writes another CSV")
    # tvrtool reads the same records as the list file holds.
    r = e.wine.run([ROOT / "build" / "win" / "tvrtool.exe", "show", "--json", e.wine_path(lst)], cwd=e.work)
    shown = [list(rec) for rec in json.loads(r.stdout.decode("utf-8"))["records"]]
    e.check(shown == [list(rec) for rec in records], "tvrtool show reads other records from the list")

    # HTML by the key.
    out_htm = e.work / "каталог.htm"
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+e")
    save_as(e, insp, proc, out_htm, "save-dialog-html")
    page = out_htm.read_text(encoding="utf-8")
    e.check('<meta charset="utf-8">' in page and "<title>Каталог</title>" in page, "the page's head")
    e.check("Устав &quot;ООО&quot;, редакция 2" in page, "the page does not escape the names")
    e.check("Müller Vertrag 合同 📄" in page, "the page lacks the real characters of a name")
    url = file_url(e.wine_path(doc))
    e.check(f'<a href="{url}">' in page, f"the page does not link {url}")
    program_dir = e.wine_path(e.program) + "\\"
    tvrtool(e, "convert", e.wine_path(lst), e.wine_path(e.work / "tool.htm"), "--to", "html",
            "--program-dir", program_dir)
    e.check((e.work / "tool.htm").read_text(encoding="utf-8") == page,
            "tvrtool convert --to html writes another page")
    bare = file_url(program_dir + "template\\ustav.doc")
    e.check(f'<a href="{bare}">' in page, f"a bare file name is not linked to {bare}")

    # Ctrl+Shift+P, Escape: nothing printed.
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+shift+p")
    e.screen.wait_window(PRINT_DIALOG, timeout=20, proc=proc)
    time.sleep(0.8)
    e.screen.key("Escape")
    e.screen.wait_no_window(PRINT_DIALOG, timeout=20)
    e.wait_idle(proc)
    e.check(not ps.exists() and not printer.jobs(), "Escape in the print dialog printed the list")

    # The menu, Enter: the table on pages.
    x.menu_item(e, insp, "MPrintList")
    dlg = e.screen.wait_window(PRINT_DIALOG, timeout=20, proc=proc)
    time.sleep(0.8)
    e.shot("print-dialog", dlg)
    e.screen.key("Return")
    e.screen.wait_no_window(PRINT_DIALOG, timeout=20)
    e.wait_idle(proc)
    x.wait_for("the print job to be done", lambda: printer.jobs() and not printer.pending(), timeout=90)
    x.wait_for("the printed file", lambda: ps.exists() and ps.stat().st_size > 0, timeout=30)
    pdf = e.work / "printed.pdf"
    subprocess.run(["ps2pdf", str(ps), str(pdf)], check=True)
    pages = int(printer.pages(pdf))
    e.check(pages >= 2, f"the list of {len(records)} records was printed on {pages} page(s)")
    subprocess.run(["pdftoppm", "-png", "-r", "80", str(pdf), str(e.work / "page")], check=True)
    for n, png in enumerate(sorted(e.work.glob("page*.png")), 1):
        shutil.copyfile(png, e.screen.shots / f"{e.name}-page{n}.png")
    for n in range(1, pages + 1):
        text = subprocess.run(["pdftotext", "-layout", "-f", str(n), "-l", str(n), str(pdf), "-"],
                              stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
        e.check("Каталог" in text and f"Страница {n}" in text,
                f"page {n} lacks the list's name or its number: {text[:300]!r}")
        e.check("Название" in text and "Расположение" in text and "Примечание" in text,
                f"page {n} lacks the headings")
        if n == 1:
            (e.work / "page1.txt").write_text(text)
            e.check("Müller Vertrag" in text and "строка 3" in text and "Документ 6" in text,
                    f"page 1 lacks records: {text[:600]!r}")
            lines = [ln for ln in text.splitlines() if "переносится" in ln]
            e.check(len(lines) >= 3, f"the long comment is not wrapped within its column: {lines!r}")
    last = subprocess.run(["pdftotext", "-f", str(pages), "-l", str(pages), str(pdf), "-"],
                          stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
    e.check("Документ 120" in last, "the last record is not on the last page")
    e.check(len(printer.jobs()) == 1, f"the list was printed as {printer.jobs()}")
    printed = ps.read_bytes()

    # A large list: its print shows Cancel beside the progress, and Esc stops it
    # with nothing printed.
    big = e.work / "Большой.tvr"
    big.write_bytes(x.list_bytes([(f"Запись {n}", f"f{n}.doc", "примечание " * 12) for n in range(1, 60001)],
                                 title="Большой"))
    x.activate(e, x.MainWindow(insp).top["rect"])
    e.screen.key("ctrl+o")
    e.screen.wait_window(OPEN_DIALOG, timeout=20, proc=proc)
    time.sleep(0.5)
    x.type_checked(e, insp, OPEN_DIALOG, e.wine_path(big))
    e.screen.key("Return")
    e.screen.wait_no_window(OPEN_DIALOG, timeout=20)
    x.wait_for("the large list in the table", lambda: x.MainWindow(insp).count == 60000, timeout=60)
    e.screen.key("ctrl+shift+p")
    e.screen.wait_window(PRINT_DIALOG, timeout=20, proc=proc)
    time.sleep(0.8)
    e.screen.key("Return")
    e.screen.wait_no_window(PRINT_DIALOG, timeout=20)

    def cancel_button():
        return [c for c in insp.top(x.MAIN_TITLE)[1] if c["class"].lower() == "button" and c["text"] == "Cancel"]
    x.wait_for("Cancel beside the progress", cancel_button, timeout=30)
    e.shot("printing")
    e.screen.key("Escape")
    e.wait_idle(proc)
    e.check(not cancel_button(), "Cancel stayed after Esc")
    x.wait_for("the scheduler to be idle", lambda: not printer.pending(), timeout=60)
    e.check(len(printer.jobs()) == 1 and ps.read_bytes() == printed,
            f"a print stopped by Esc was printed: {printer.jobs()}")
    x.close_program(e, proc, insp)
