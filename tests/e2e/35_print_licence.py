"""Printing the licence as a user: About box → "&License..." → "&Печать...", the
print dialog confirmed; the job goes to a PDF printer (CUPS with cups-pdf, on a
private scheduler of the scenario's own) and the PDF holds the licence text in one
job titled "License". Where CUPS or cups-pdf is not installed there is no printer
to print to: the scenario is skipped."""

import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import e2e_extra as x  # noqa: E402

TIMEOUT = 180
LICENCE = r"^License$"


def run(e):
    printer = x.PdfPrinter.make(e)
    if printer is None:
        e.skip("no PDF printer can be set up here (needs cupsd, lpadmin, the cups-pdf backend, "
               "ghostscript and pdftotext)")
    try:
        scenario(e, printer)
    finally:
        printer.stop()


def scenario(e, printer):
    x.seed_settings(e)
    with printer.used_by(e):
        proc, insp, main = x.start_with(e)
    x.menu(e, insp, x.MENU_HELP, 0)  # "&О программе..."
    e.screen.wait_window(r"^About\.\.\.$", timeout=10, proc=proc)
    time.sleep(0.3)
    x.press(e, x.box(insp, r"^About\.\.\.$"), "&License...")
    w = e.screen.wait_window(LICENCE, timeout=10, proc=proc)
    time.sleep(0.5)
    x.check_painted(e, w, "licence-dialog")
    x.press(e, x.box(insp, LICENCE), "&Печать...")
    dlg = e.screen.wait_window(r"^(Print|Печать)$", timeout=20, proc=proc)
    time.sleep(0.8)
    e.shot("print-dialog")
    top, inside = insp.top(r"^(Print|Печать)$")
    names = " ".join(c["text"] for c in inside)
    e.check("PDF" in names, f"the print dialog does not offer the PDF printer: {names[:200]!r}")
    e.screen.key("Return")
    e.screen.wait_no_window(r"^(Print|Печать)$", timeout=20)
    pdf = printer.wait_pdf(timeout=60)
    kept = e.work / "licence.pdf"
    shutil.copyfile(pdf, kept)
    text = subprocess.run(["pdftotext", "-layout", str(kept), "-"], stdout=subprocess.PIPE).stdout.decode(
        "utf-8", "replace")
    (e.work / "licence.txt").write_text(text)
    e.check("License" in pdf.name, f"the print job is not titled \"License\": {pdf.name}")
    # Wine hands each job to the scheduler before the program goes on: once the
    # program is idle and the scheduler has no job left to do, every job is done.
    e.wait_idle(proc)
    x.wait_for("the print jobs to be done", lambda: not printer.pending(), timeout=60)
    jobs = printer.jobs()
    e.check(len(jobs) == 1 and len(printer.new_pdfs()) == 1,
            f"the licence was printed as {len(jobs)} jobs, not one: {jobs} {printer.new_pdfs()}")
    words = ["ЛИЦЕНЗИОННОЕ", "СОГЛАШЕНИЕ", "Tavrix", "Правообладатель"]
    missing = [wd for wd in words if wd not in text]
    e.check(not missing, f"the printed licence lacks {missing}: the PDF's text is {text[:200]!r} "
                         f"({kept}, {printer.pages(kept)} pages)")

    x.press(e, x.box(insp, LICENCE), "&Ok")
    e.screen.wait_no_window(LICENCE, timeout=10)
    x.press(e, x.box(insp, r"^About\.\.\.$"), "Ok")
    e.screen.wait_no_window(r"^About\.\.\.$", timeout=10)
    x.close_program(e, proc, insp)
