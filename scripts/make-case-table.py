#!/usr/bin/env python3
"""Writes core/case_pairs.inc: the capital/small letter pairs outside code page
1251 that fold one to one (each capital's small letter has that capital as its
own capital), as runs of pairs a fixed step apart. Run it again when Python's
Unicode tables are newer: python3 scripts/make-case-table.py > core/case_pairs.inc
"""
import unicodedata


def in_cp1251(ch):
    try:
        ch.encode("cp1251")
        return True
    except UnicodeEncodeError:
        return False


pairs = []
for cp in range(0x80, 0x110000):
    if 0xD800 <= cp <= 0xDFFF:
        continue
    up = chr(cp)
    low = up.lower()
    if len(low) != 1 or low == up or low.upper() != up:
        continue
    if in_cp1251(up) or in_cp1251(low):
        continue
    pairs.append((cp, ord(low)))

runs = []  # capital, small, count, step
for up, low in pairs:
    if runs:
        u0, l0, n, step = runs[-1]
        if n == 1 and up - u0 in (1, 2) and low - l0 == up - u0:
            runs[-1] = (u0, l0, 2, up - u0)
            continue
        if n > 1 and up == u0 + n * step and low == l0 + n * step:
            runs[-1] = (u0, l0, n + 1, step)
            continue
    runs.append((up, low, 1, 1))

print("// Written by scripts/make-case-table.py from Unicode %s; do not edit." % unicodedata.unidata_version)
print("// {capital, small, count, step}: capital + k * step pairs with small + k * step.")
for up, low, n, step in runs:
    print("{0x%04X, 0x%04X, %d, %d}," % (up, low, n, step))
