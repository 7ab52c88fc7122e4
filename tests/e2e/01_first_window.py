"""A first window: tavrix.exe started with a list on its command line shows its
main window with that list in the table, and closes on Alt+F4."""

TIMEOUT = 150

# A list without records: the ten header lines only.
EMPTY_LIST = ("@TVR2\r\n/" + "*" * 40 + "\r\n * " + "Пустой список".ljust(36) + " *\r\n * "
              + "".ljust(36) + " *\r\n " + "*" * 40 + "/\r\n[RECORDSNUM]=0\r\n"
              "[DEFDIR]=template\\\r\n[MAINDIR]=\r\n[CHANGED]=30.12.1899\r\n[]=\r\n")


def start_and_close(e, list_path, label):
    """Starts the program with a list, keeps a screenshot of its main window, closes it."""
    proc = e.start_tavrix(e.wine_path(list_path))
    main = e.wait_main_window(proc)
    e.pause(1.0)  # first paint
    shot = e.check_window_painted(main, label)
    e.screen.key("alt+F4", window=main)
    code = e.wait_exit(proc, timeout=30)
    e.check(code == 0, f"tavrix.exe ended with exit code {code}")
    e.check(not e.screen.windows(r"^Orvane Tavrix 2\.7$"), "the main window is still shown")
    return shot


def run(e):
    # Ordinary starts: installed before, so no first-start questions.
    e.seed_installed()

    empty = e.work / "Пустой список.tvr"
    empty.write_bytes(EMPTY_LIST.encode("cp1251"))
    empty_shot = start_and_close(e, empty, "empty-list")

    # A list outside the program folder, at a path with a space and Cyrillic letters;
    # its records' bare file names still resolve to the program's template folder.
    sample = e.copy_sample_list("Мой список.tvr")
    sample_shot = start_and_close(e, sample, "main-window")

    # The records show: the window differs from the empty list's where their texts are
    # (about 2% of its pixels for the rows in view).
    changed = e.screen.difference(empty_shot, sample_shot)
    e.check(changed > 0.008, f"the list's records do not show: only {changed:.1%} of the "
                            f"window differs from the empty list's ({sample_shot})")
