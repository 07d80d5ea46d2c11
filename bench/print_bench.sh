#!/usr/bin/env bash
# The print program's figures, each program beside its reference in one run:
#  - grid: on 1,000, 10,000 and 100,000 generated Japanese lines, the minimal
#    cairo program that draws the same grid (build/bench/pdf_grid_reference),
#    our renderer on that grid and with the built-in record
#    (build/bench/render_text, through render_document), the whole program
#    (QXW.EXE -o) and, where cups-filters is installed, its text filter
#    texttopdf; wall time, CPU time, peak RSS, pages, PDF size, the ratios to
#    the minimal program, and whether the text reads back;
#  - typefaces: each typeface 0-5 on the same 1,000 lines beside typeface 0;
#  - one line: QXW.EXE on a one-line file beside QXW.EXE --version and the
#    minimal program on the same line;
#  - instructions: where valgrind is installed, the instructions each of
#    these executes (callgrind), which do not vary from run to run.
# The programs of a table run in turn, round after round, so that a busy
# machine slows them alike; each figure is the median of the rounds with the
# lowest and highest beside it, each ratio the median of the rounds' ratios.
# Run by bench/run.sh after the build; on its own:
#     bench/print_bench.sh BUILD_DIR [TABLE_DIR]
# prints the tables and, with TABLE_DIR, also writes each to TABLE_DIR/print-NAME.md.
set -euo pipefail
build=${1:-build}
tables=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/qxw-print-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
for n in 1 1000 10000 100000; do python3 "$here/print/make_text.py" "$n" >"$work/$n.txt"; done

python3 - "$build" "$work" "$here" "$tables" <<'PY'
import os, shutil, statistics, subprocess, sys, time
build, work, here, tables = sys.argv[1:5]
sys.path.insert(0, here)
from tables import spread  # noqa: E402

ROUNDS = 5
os.environ["SOURCE_DATE_EPOCH"] = "1798761600"  # the same headings in every run
texttopdf = "/usr/lib/cups/filter/texttopdf"

def run(argv, stdout=None):
    """One run: wall and CPU seconds, peak RSS in MiB."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        if stdout is not None:
            fd = os.open(stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            os.dup2(fd, 1)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        if stdout is None:
            os.dup2(devnull, 1)
        os.execv(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{argv} failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024

def rounds(programs, count=ROUNDS):
    """Each program once a round, in turn: per program the lists of wall, CPU and RSS."""
    got = {label: ([], [], []) for label, _, _ in programs}
    for _ in range(count):
        for label, argv, stdout in programs:
            for values, value in zip(got[label], run(argv, stdout)):
                values.append(value)
    return got

def fig(values, decimals, unit=""):
    return spread(values, decimals, False) + unit

def ratio(values, base):
    return "x" + spread([v / b for v, b in zip(values, base)], 2, False)

def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    return next((line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")), "?")

def extracts(pdf, txt):
    got = subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True, text=True).stdout
    want = open(txt, encoding="utf-8").read()
    strip = lambda s: "".join(s.split())
    return "yes" if strip(got) == strip(want) else "no"

out = {}

# The grid, at three sizes.
rows = ["| lines | program | time | CPU time | peak RSS | pages | PDF size | time against the minimal program | "
        "peak RSS against it | text reads back |", "|---|---|---|---|---|---|---|---|---|---|"]
for n in (1000, 10000, 100000):
    txt = f"{work}/{n}.txt"
    programs = [
        ("minimal cairo program, same grid", [f"{build}/bench/pdf_grid_reference", txt, f"{work}/ref.pdf"], None),
        ("QXW.EXE renderer, same grid (no line numbers, no headings)",
         [f"{build}/bench/render_text", "--bare", txt, f"{work}/bare.pdf"], None),
        ("QXW.EXE renderer, built-in record (line numbers, headings)",
         [f"{build}/bench/render_text", txt, f"{work}/record.pdf"], None),
        ("QXW.EXE -o, the whole program, built-in record", [f"{build}/QXW.EXE", "-o", f"{work}/program.pdf", txt], None),
    ]
    if os.access(texttopdf, os.X_OK):
        os.environ["CHARSET"] = "utf-8"
        programs.append(("CUPS texttopdf (its own page layout)", [texttopdf, "1", "bench", "bench", "1", "", txt],
                         f"{work}/texttopdf.pdf"))
    got = rounds(programs)
    base_wall, _, base_rss = got[programs[0][0]]
    for (label, argv, stdout), pdf in zip(programs, ["ref", "bare", "record", "program", "texttopdf"]):
        wall, cpu, rss = got[label]
        path = f"{work}/{pdf}.pdf"
        reads = "(with line numbers)" if pdf in ("record", "program") else extracts(path, txt)
        rows.append(f"| {n:,} | {label} | {fig(wall, 3, ' s')} | {fig(cpu, 3, ' s')} | {fig(rss, 1, ' MiB')} | "
                    f"{pages(path)} | {os.path.getsize(path) / 1e6:.2f} MB | "
                    f"{ratio(wall, base_wall) if pdf != 'ref' else 'x1.00'} | "
                    f"{ratio(rss, base_rss) if pdf != 'ref' else 'x1.00'} | {reads} |")
out["grid"] = "\n".join(rows)

# Each typeface on the same 1,000 lines.
txt = f"{work}/1000.txt"
programs = [(f"typeface {t}", [f"{build}/bench/render_text", "--typeface", str(t), txt, f"{work}/typeface{t}.pdf"], None)
            for t in range(6)]
got = rounds(programs)
rows = ["| 1,000 Japanese lines, built-in record | time | CPU time | PDF size | time against typeface 0 | "
        "CPU against typeface 0 |", "|---|---|---|---|---|---|"]
for t, (label, _, _) in enumerate(programs):
    wall, cpu, _ = got[label]
    rows.append(f"| {label} | {fig(wall, 3, ' s')} | {fig(cpu, 3, ' s')} | "
                f"{os.path.getsize(f'{work}/typeface{t}.pdf') / 1e6:.2f} MB | "
                f"{ratio(wall, got['typeface 0'][0])} | {ratio(cpu, got['typeface 0'][1])} |")
out["typefaces"] = "\n".join(rows)

# A one-line file: the start-up.
one = f"{work}/1.txt"
programs = [("QXW.EXE --version", [f"{build}/QXW.EXE", "--version"], None),
            ("QXW.EXE -o, a one-line file", [f"{build}/QXW.EXE", "-o", f"{work}/one.pdf", one], None),
            ("minimal cairo program, the same line", [f"{build}/bench/pdf_grid_reference", one, f"{work}/one-ref.pdf"], None)]
got = rounds(programs, 21)
rows = ["| program | time (median of 21) | CPU time | peak RSS | against `QXW.EXE --version` |", "|---|---|---|---|---|"]
for label, _, _ in programs:
    wall, cpu, rss = got[label]
    rows.append(f"| {label} | {fig([w * 1000 for w in wall], 1, ' ms')} | {fig([c * 1000 for c in cpu], 1, ' ms')} | "
                f"{fig(rss, 1, ' MiB')} | {ratio(wall, got['QXW.EXE --version'][0])} |")
out["one-line"] = "\n".join(rows)

# Instructions, where valgrind is installed: the same from run to run.
if shutil.which("valgrind"):
    def instructions(argv):
        done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *argv],
                              capture_output=True, text=True)
        for line in done.stderr.splitlines():
            if "Collected :" in line:
                return int(line.split(":")[-1])
        sys.exit(f"callgrind gave no count for {argv}: {done.stderr[-400:]}")
    txt = f"{work}/1000.txt"
    cases = [("1,000 lines: minimal cairo program", [f"{build}/bench/pdf_grid_reference", txt, f"{work}/i.pdf"], "grid"),
             ("1,000 lines: QXW.EXE renderer, same grid", [f"{build}/bench/render_text", "--bare", txt, f"{work}/i.pdf"], "grid"),
             ("1,000 lines: QXW.EXE renderer, built-in record", [f"{build}/bench/render_text", txt, f"{work}/i.pdf"], "grid"),
             ("QXW.EXE --version", [f"{build}/QXW.EXE", "--version"], "one"),
             ("QXW.EXE -o, a one-line file", [f"{build}/QXW.EXE", "-o", f"{work}/i.pdf", one], "one"),
             ("minimal cairo program, one line", [f"{build}/bench/pdf_grid_reference", one, f"{work}/i.pdf"], "one")]
    counts = [instructions(argv) for _, argv, _ in cases]
    rows = ["| program | instructions | against its reference |", "|---|---|---|"]
    base = {"grid": counts[0], "one": counts[3]}
    for (label, _, kind), count in zip(cases, counts):
        rows.append(f"| {label} | {count / 1e6:,.1f} M | x{count / base[kind]:.3f} |")
    out["instructions"] = "\n".join(rows)
else:
    out["instructions"] = "(valgrind is not installed here: no instruction counts.)"

for name, table in out.items():
    print(table)
    print()
    if tables:
        with open(os.path.join(tables, f"print-{name}.md"), "w", encoding="utf-8") as f:
            f.write(table + "\n")
PY
