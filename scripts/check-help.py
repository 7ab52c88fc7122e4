#!/usr/bin/env python3
"""Checks the help pages (resources/help/) against the program's sources:

- every help context the program asks for (HelpContext = N, SetHelpContext(N), kHelpContext = N,
  Help(N) in app/ and dialogs/, and the help column .help = N of the command table's rows, which
  F1 on a highlighted menu item opens) has its page ctxN.htm, which the help project
  tavrix.hhp compiles and maps to N (0 is opened by its page's name), and the
  contents page leads to it;
- every menu item a page names ("Меню → Пункт") is an item of that menu in the
  main menu as the command table app/commands.cpp makes it, and a key written right after it in
  brackets is that item's shortcut;
- every key a page names is a menu item's shortcut or a key the windows handle
  themselves (F1, Enter, Esc, Tab, the movement keys of the table);
- every other control a page names by its caption (<span class="ui">) is a
  caption or hint of the program's windows or message boxes.

Menu captions compare without their "&" marks. An item whose caption the program
changes while it runs (as "Отменить …") is matched by its first words.
Usage: check-help.py [ROOT]; the last line is the summary."""
import html
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]


def window_sources(root: Path) -> list[Path]:
    """The sources of the program's windows, where it names its help contexts."""
    return [*sorted((root / "app").glob("*.[ch]*")), *sorted((root / "dialogs").glob("*.[ch]*"))]


# Keys the windows handle whatever the menu holds: help, the default and cancel
# buttons, moving between controls and through the table's rows, the table's
# context menu.
WINDOW_KEYS = {"F1", "Enter", "Esc", "Tab", "Shift+Tab", "PgUp", "PgDn", "Home", "End",
               "Ctrl+Home", "Ctrl+End", "↑", "↓", "Shift+F10"}
KEY_NAMES = {"Return": "Enter", "Insert": "Ins", "Delete": "Del", "Escape": "Esc", "Prior": "PgUp",
             "Next": "PgDn"}


def contexts(sources) -> set[int]:
    found = set()
    for f in sources:
        text = f.read_text(encoding="utf-8")
        for pattern in (r"HelpContext\s*=\s*(\d+)", r"\bSetHelpContext\((\d+)\)", r"\bHelp\((\d+)\)",
                        r"\.help\s*=\s*(\d+)"):
            found |= {int(n) for n in re.findall(pattern, text)}
    return found


def plain(caption: str) -> str:
    """A caption as a page writes it: without "&" marks and a final "..."."""
    caption = caption.replace("&", "")
    return caption[:-3] if caption.endswith("...") else caption


def shortcut_text(expr: str | None) -> str | None:
    """The key of an item's shortcut expression as a page writes it ("Ctrl+Shift+S")."""
    if not expr:
        return None
    m = re.fullmatch(r"Ctrl\('(.)'(?:,\s*(true|false))?\)", expr.strip())
    if m:
        return "Ctrl+" + ("Shift+" if m.group(2) == "true" else "") + m.group(1)
    m = re.fullmatch(r"ShortCut\{\s*(?:'(.)'|forms::keys::(\w+))\s*((?:,\s*(?:true|false)\s*)*)\}", expr.strip())
    if not m:
        raise SystemExit(f"check-help: a shortcut it cannot read: {expr!r}")
    key = m.group(1) or KEY_NAMES.get(m.group(2), m.group(2))
    flags = [f.strip() == "true" for f in m.group(3).split(",")[1:]] + [False] * 3
    ctrl, shift, alt = flags[:3]
    return "+".join([*(["Ctrl"] if ctrl else []), *(["Shift"] if shift else []), *(["Alt"] if alt else []), key])


def menu_items(source: Path, helps: list | None = None) -> dict[str, dict[str, str | None]]:
    """{menu caption: {item caption: shortcut}} of the main menu as the command table
    (app/commands.cpp) makes it, captions plain; `helps` gets (menu caption, item
    caption, context) of every item whose row names a help context."""
    text = source.read_text(encoding="utf-8")
    lit = r'"((?:[^"\\]|\\.)*)"'
    caption_of = {menu: plain(caption) for menu, caption in
                  re.findall(rf'\{{(\w+),\s*"\w+",\s*{lit}\}}', text)}
    menus = {caption: {} for caption in caption_of.values()}
    rows = re.finditer(rf'\{{\.menu\s*=\s*(\w+),\s*\.item\s*=\s*"\w+",\s*\.caption\s*=\s*{lit}'
                       r'(?:,\s*\.key\s*=\s*(Ctrl\([^)]*\)|\{[^}]*\}))?(.*?)\},?\n', text, re.S)
    for menu, caption, key, rest in (r.groups() for r in rows):
        if caption == "-" or menu not in caption_of:
            continue
        if key and key.startswith("{"):
            key = "ShortCut" + key
        menus[caption_of[menu]][plain(caption)] = shortcut_text(key)
        help_ = re.search(r"\.help\s*=\s*(\d+)", rest)
        if help_ and helps is not None:
            helps.append((caption_of[menu], plain(caption), int(help_.group(1))))
        opens = re.search(r"\.opens\s*=\s*(\w+)", rest)
        if opens:
            caption_of[opens.group(1)] = plain(caption)
            menus.setdefault(plain(caption), {})
    return menus


def captions(sources) -> set[str]:
    """Every text literal of the windows' sources, plain."""
    found = set()
    for f in sources:
        for lit in re.findall(r'(?:L|u8)?"((?:[^"\\]|\\.)*)"', f.read_text(encoding="utf-8")):
            found.add(plain(lit.replace('\\"', '"')))
    return found


def names_item(caption: str, named: str) -> bool:
    """Whether a page's name for an item names the item of that caption: the same
    words, or the first words of a caption the program completes while it runs."""
    return caption == named or caption.startswith(named + " ") or named.startswith(caption + " ")


def keys_of(fragment: str) -> str:
    return "+".join(k.strip() for k in re.findall(r"<kbd>([^<]*)</kbd>", fragment))


KBD = r"<kbd>[^<]*</kbd>(?:\s*\+\s*<kbd>[^<]*</kbd>)*"


def check_page(name: str, page: str, menus, shortcuts: set[str], texts: set[str], problems: list) -> int:
    statements = 0
    for m in re.finditer(rf'<span class="ui">(.*?)</span>(\s*\(\s*({KBD}))?', page, re.S):
        statements += 1
        said = html.unescape(re.sub(r"\s+", " ", m.group(1))).strip()
        if "→" in said:
            menu, _, item = (part.strip() for part in said.partition("→"))
            items = menus.get(plain(menu))
            if items is None:
                problems.append(f"{name}: \"{said}\": the main menu has no menu \"{menu}\"")
                continue
            hits = [c for c in items if names_item(c, plain(item))]
            if not hits:
                problems.append(f"{name}: \"{said}\": the menu \"{menu}\" has no item \"{item}\"")
                continue
            if m.group(3):
                key = keys_of(m.group(3))
                if all(items[c] != key for c in hits):
                    problems.append(f"{name}: \"{said}\" is given the key {key}, "
                                    f"but the item's shortcut is {items[hits[0]] or 'none'}")
        elif not any(names_item(t, plain(said)) for t in texts):
            problems.append(f"{name}: \"{said}\" is no caption or hint of the program")
    for m in re.finditer(KBD, page):
        statements += 1
        key = keys_of(m.group(0))
        alt_letter = re.fullmatch(r"Alt\+\w", key)
        if key not in shortcuts and key not in WINDOW_KEYS and not alt_letter:
            problems.append(f"{name}: the key {key} is no shortcut of the program")
    return statements


def main() -> int:
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    help_dir = root / "resources" / "help"
    sources = window_sources(root)
    problems = []
    asked = contexts(sources)
    if not asked:
        problems.append("no help context found in the sources")
    project = (help_dir / "tavrix.hhp").read_text(encoding="utf-8")
    files = set(re.search(r"\[FILES\]\s*(.*?)(?:\n\[|\Z)", project, re.S).group(1).split())
    aliases = dict(re.findall(r"^(IDH_\w+)=(\S+)", project, re.M))
    mapped = {int(n): aliases.get(a) for a, n in re.findall(r"^#define\s+(IDH_\w+)\s+(\d+)", project, re.M)}
    contents = (help_dir / "ctx1.htm").read_text(encoding="utf-8") if (help_dir / "ctx1.htm").is_file() else ""
    for c in sorted(asked):
        page = f"ctx{c}.htm"
        if not (help_dir / page).is_file():
            problems.append(f"context {c}: the program asks for it, and there is no {page}")
            continue
        if page not in files:
            problems.append(f"context {c}: tavrix.hhp does not compile {page}")
        if c != 0 and mapped.get(c) != page:
            problems.append(f"context {c}: tavrix.hhp maps it to {mapped.get(c)!r}, not {page}")
        if c != 1 and f'href="{page}"' not in contents:
            problems.append(f"context {c}: the contents page does not lead to {page}")

    helps = []
    menus = menu_items(root / "app" / "commands.cpp", helps)
    if not menus or not any(menus.values()):
        problems.append("no menu item found in app/commands.cpp")
    # F1 on a highlighted item opens its row's page: a page about that item, which
    # names it (the contents page, which the item "Справка" opens, names every page).
    for menu, item, c in helps:
        page = help_dir / f"ctx{c}.htm"
        if c == 1 or not page.is_file():
            continue
        said = {tuple(plain(part.strip()) for part in html.unescape(re.sub(r"\s+", " ", m)).partition("→")[::2])
                for m in re.findall(r'<span class="ui">([^<]*→[^<]*)</span>', page.read_text(encoding="utf-8"))}
        if not any(plain(m) == menu and names_item(item, i) for m, i in said):
            problems.append(f"context {c}: the menu item \"{menu} → {item}\" opens {page.name} by F1, "
                            f"and that page does not name it")
    shortcuts = {s for items in menus.values() for s in items.values() if s}
    texts = captions(sources + [root / "forms" / "win32" / "interaction.cpp"])  # the boxes' buttons
    pages = sorted(help_dir.glob("*.htm"))
    statements = 0
    for f in pages:
        statements += check_page(f.name, f.read_text(encoding="utf-8"), menus, shortcuts, texts, problems)
    for p in problems:
        print(p)
    print(f"help check: {len(pages)} pages, {len(asked)} contexts, "
          f"{sum(len(i) for i in menus.values())} menu items, {statements} statements "
          f"about keys and controls, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
