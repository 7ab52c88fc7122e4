"""A first window: tavrix.exe started with a list on its command line shows its
main window with that list, and closes on Alt+F4."""

TIMEOUT = 120


def run(e):
    # An ordinary start: installed before, so no first-start questions.
    e.seed_installed()
    # A list outside the program folder, at a path with a space and Cyrillic letters;
    # its records' bare file names still resolve to the program's template folder.
    lst = e.copy_sample_list("Мой список.tvr")

    proc = e.start_tavrix(e.wine_path(lst))
    main = e.wait_main_window(proc)
    e.pause(1.0)  # first paint
    e.check_window_painted(main, "main-window")

    e.screen.key("alt+F4", window=main)
    code = e.wait_exit(proc, timeout=30)
    e.check(code == 0, f"tavrix.exe ended with exit code {code}")
    e.check(not e.screen.windows(r"^Orvane Tavrix 2\.7$"), "the main window is still shown")
