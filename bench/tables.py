#!/usr/bin/env python3
"""The benchmark's tables into the files that show them, and the spread of a
harness run several times.

    tables.py merge RUN1.md RUN2.md ...
        One table from several runs of a harness that prints Markdown: each
        figure that differs between the runs becomes the median, with the
        lowest and highest in brackets ("0.48 (0.41-0.52) ms"); what is the
        same in every run (labels, sizes, counts) stays as it is.
    tables.py put FILE NAME TABLE.md
        Replaces what stands between <!-- bench:NAME:begin --> and
        <!-- bench:NAME:end --> in FILE with the table (the markers stay).
"""
import re
import statistics
import sys

NUMBER = re.compile(r"\d{1,3}(?:,\d{3})+(?:\.\d+)?|\d+(?:\.\d+)?")


def spread(values, decimals, commas):
    """The median of the values, and their lowest and highest, at the
    decimals the harness printed."""
    fmt = f"{{:{',' if commas else ''}.{decimals}f}}"
    median = statistics.median(values)
    if min(values) == max(values):
        return fmt.format(median)
    return f"{fmt.format(median)} ({fmt.format(min(values))}-{fmt.format(max(values))})"


def merge_line(lines):
    """One line from the same line of each run."""
    skeletons = [NUMBER.sub("#", line) for line in lines]
    if any(s != skeletons[0] for s in skeletons):
        return lines[len(lines) // 2]  # the runs differ in more than figures: the middle one
    numbers = [NUMBER.findall(line) for line in lines]
    out, at = [], 0
    for k, match in enumerate(NUMBER.finditer(lines[0])):
        out.append(lines[0][at:match.start()])
        texts = [n[k] for n in numbers]
        # A label's number is the same in every run and stays as it is.
        if all(t == texts[0] for t in texts):
            out.append(texts[0])
        else:
            decimals = max(len(t.split(".")[1]) if "." in t else 0 for t in texts)
            out.append(spread([float(t.replace(",", "")) for t in texts], decimals, "," in "".join(texts)))
        at = match.end()
    out.append(lines[0][at:])
    return "".join(out)


def merge(paths):
    runs = [open(p, encoding="utf-8").read().rstrip("\n").split("\n") for p in paths]
    if any(len(r) != len(runs[0]) for r in runs):
        return "\n".join(runs[len(runs) // 2])
    return "\n".join(merge_line(list(lines)) for lines in zip(*runs))


def put(path, name, table):
    begin, end = f"<!-- bench:{name}:begin -->", f"<!-- bench:{name}:end -->"
    text = open(path, encoding="utf-8").read()
    first, last = text.find(begin), text.find(end)
    if first < 0 or last < first:
        sys.exit(f"{path}: no {begin} ... {end} section")
    text = text[:first + len(begin)] + "\n" + table.strip("\n") + "\n" + text[last:]
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "merge":
        print(merge(sys.argv[2:]))
    elif len(sys.argv) == 5 and sys.argv[1] == "put":
        put(sys.argv[2], sys.argv[3], open(sys.argv[4], encoding="utf-8").read())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
