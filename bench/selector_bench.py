#!/usr/bin/env python3
"""F6 on large directories: the real binary in an 80 x 25 pty opens the file
selector on directories of 1,000, 10,000 and 100,000 mixed names (a third 8.3,
a third long ASCII names, a third Japanese names, and one directory in a
thousand), beside `ls -f DIR | wc -l` on the same directory.

- F6: from writing the key to the last byte of the selector's screen (the
  screen is complete once row 3 shows the entry count and 50 ms pass without
  output); Esc between runs.
- a page: PgUp on the open selector (the next 34 entries), from the key to the
  last byte of the answer.
- `ls -f | wc -l`: the whole pipeline, started from a shell.
- peak RSS: VmHWM of the utility after all its runs at that size.

Each figure is the median of RUNS runs, with the lowest and highest beside it.

    selector_bench.py QXSET [--results bench/RESULTS.md]
        (prints a Markdown table; with --results also puts it into that
        file's section for it)
"""
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import spawn_on_pty  # noqa: E402
from screen_diff import Screen  # noqa: E402

SIZES = (1000, 10000, 100000)
RUNS = 5
F6, ESC, PGUP, F10 = b"\x1b[17~", b"\x1b", b"\x1b[5~", b"\x1b[21~"
KANJI = "日本語文書報告資料会議議事録春夏秋冬表示設定印刷原稿手紙"


def make_directory(path, size):
    """`size` entries: 8.3 names, long names, Japanese names, some directories."""
    os.mkdir(path)
    for i in range(size):
        kind = i % 3
        if i % 1000 == 999:
            os.mkdir(os.path.join(path, f"folder {i}"))
            continue
        if kind == 0:
            name = f"F{i:07d}.TXT"
        elif kind == 1:
            name = f"meeting notes of week {i}.txt"
        else:
            n = len(KANJI)
            name = KANJI[i % n] + KANJI[(i // n) % n] + KANJI[(i // n // n) % n] + f"の原稿{i}.txt"
        os.close(os.open(os.path.join(path, name), os.O_CREAT | os.O_WRONLY, 0o644))


def row_text(screen, row):
    return "".join(cell[0] for cell in screen.cells[row])


class Utility:
    def __init__(self, binary, directory):
        self.screen = Screen()
        self.child, self.master = spawn_on_pty([binary], directory)
        if self.read(lambda: "終了" in row_text(self.screen, 24), 0.2, 10) is None:
            raise RuntimeError("the main screen did not appear")

    def read(self, complete, quiet, timeout=30):
        """Reads until `complete()` holds and `quiet` seconds pass without output; the time of the last byte.
        Bytes are fed to the screen model only while none are waiting, so the model's own time does
        not delay the reading."""
        last, pending = None, b""
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            if select.select([self.master], [], [], 0)[0]:
                chunk = os.read(self.master, 65536)
                if not chunk:
                    break
                pending += chunk
                last = time.perf_counter()
                continue
            if pending:
                self.screen.feed(pending)
                pending = b""
            done = last is not None and complete()
            if not select.select([self.master], [], [], quiet if done else 0.05)[0] and done:
                return last
        return None

    def key(self, data, complete, quiet):
        sent = time.perf_counter()
        os.write(self.master, data)
        last = self.read(complete, quiet)
        if last is None:
            raise RuntimeError(f"no answer to {data!r}")
        return last - sent

    def peak_kib(self):
        for line in open(f"/proc/{self.child.pid}/status"):
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
        return 0

    def end(self):
        os.write(self.master, F10)
        try:
            self.child.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.child.kill()
            self.child.wait()
        os.close(self.master)


def ls_seconds(directory):
    started = time.perf_counter()
    out = subprocess.run(["sh", "-c", 'ls -f "$1" | wc -l', "sh", directory], capture_output=True, check=True)
    elapsed = time.perf_counter() - started
    if int(out.stdout) < 1:
        raise RuntimeError("ls listed nothing")
    return elapsed


def spread(values, scale=1000.0, unit="ms"):
    return (f"{statistics.median(values) * scale:.1f} {unit} "
            f"({min(values) * scale:.1f}-{max(values) * scale:.1f})")


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="qxset-bench-selector-")
    rows = []
    try:
        # A copy of its own: the F10 that ends it saves QXSET.ENV beside the copy.
        shutil.copy2(binary, os.path.join(work, "qxset"))
        for size in SIZES:
            directory = os.path.join(work, f"d{size}")
            make_directory(directory, size)
            ls_runs = [ls_seconds(directory) for _ in range(RUNS)]
            utility = Utility(os.path.join(work, "qxset"), directory)
            opened = lambda: "All Files" in row_text(utility.screen, 3) and row_text(utility.screen, 3).split(
                "All Files")[1].strip().startswith(("1000", "1001", "1002"))
            main_screen = lambda: "Path=" not in row_text(utility.screen, 2)
            f6_runs, page_runs = [], []
            for _ in range(RUNS):
                f6_runs.append(utility.key(F6, opened, 0.05))
                page_runs.append(utility.key(PGUP, lambda: True, 0.015))
                utility.key(ESC, main_screen, 0.05)
            peak = utility.peak_kib()
            utility.end()
            shutil.rmtree(directory, ignore_errors=True)
            rows.append((size, f6_runs, ls_runs, page_runs, peak))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    table = [f"On {machine()}, the directories on {file_system(tempfile.gettempdir())}; "
             f"medians of {RUNS} runs (lowest-highest).", "",
             "| entries | F6: the selector open | `ls -f \\| wc -l` | F6 against `ls` | a page (PgUp) | peak RSS |",
             "|---|---|---|---|---|---|"]
    for size, f6_runs, ls_runs, page_runs, peak in rows:
        ratio = statistics.median(f6_runs) / statistics.median(ls_runs)
        table.append(f"| {size:,} | {spread(f6_runs)} | {spread(ls_runs)} | x{ratio:.2f} | {spread(page_runs)} | "
                     f"{peak / 1024:.1f} MiB |")
    print("\n".join(table))
    if len(sys.argv) > 3 and sys.argv[2] == "--results":
        write_results(sys.argv[3], table)


def machine():
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            return f"{line.split(':', 1)[1].strip()} ({os.cpu_count()} processors)"
    return "this machine"


def file_system(path):
    out = subprocess.run(["df", "--output=fstype", path], capture_output=True, text=True)
    lines = out.stdout.split()
    return lines[-1] if out.returncode == 0 and len(lines) > 1 else "an unknown file system"


def write_results(path, table):
    """Puts the table between the markers of its section in `path`."""
    start, end = "<!-- selector_bench.py: from here -->", "<!-- selector_bench.py: to here -->"
    text = open(path, encoding="utf-8").read()
    if start not in text or end not in text:
        raise RuntimeError(f"{path} has no section for the table")
    head, rest = text.split(start, 1)
    tail = rest.split(end, 1)[1]
    with open(path, "w", encoding="utf-8") as out:
        out.write(head + start + "\n" + "\n".join(table) + "\n" + end + tail)


if __name__ == "__main__":
    main()
