#!/usr/bin/env python3
"""A Japanese text for the print benchmark: LINES lines (argument 1) of
sentences drawn with a fixed seed from hiragana, katakana, the kanji of JIS
level 1 and punctuation, 10 to 90 full-width characters a line (so some lines
wrap at 136 cells), written as UTF-8 to standard output."""
import random
import sys

lines = int(sys.argv[1])
rng = random.Random(20261220)
hiragana = [chr(c) for c in range(0x3041, 0x3094)]
katakana = [chr(c) for c in range(0x30A1, 0x30F7)]
kanji = []
for lead in range(0x88, 0x99):
    for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
        try:
            ch = bytes([lead, trail]).decode("cp932")
        except UnicodeDecodeError:
            continue
        if "\u4e00" <= ch <= "\u9fff":
            kanji.append(ch)
punct = list("、。「」・！？")
pools = [(hiragana, 55), (kanji, 33), (katakana, 7), (punct, 5)]
population = [p for p, _ in pools]
weights = [w for _, w in pools]
out = sys.stdout
for _ in range(lines):
    n = rng.randint(10, 90)
    out.write("".join(rng.choice(rng.choices(population, weights)[0]) for _ in range(n)) + "\n")
