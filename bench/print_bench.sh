#!/usr/bin/env bash
# The print program's figures: our renderer (build/bench/render_text, through
# render_document) beside the minimal cairo program that draws the same grid
# (build/bench/pdf_grid_reference) on a 10,000-line Japanese text, in one run:
# time (best of five), peak RSS and PDF size; then our peak RSS on 100,000
# lines, and whether each PDF's text extracts; then each typeface on the same
# 1,000 lines beside typeface 0. Run by bench/run.sh after the
# build; on its own: bench/print_bench.sh BUILD_DIR.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d /tmp/qxw-print-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/print/make_text.py" 10000 >"$work/10k.txt"
python3 "$(dirname "$0")/print/make_text.py" 100000 >"$work/100k.txt"
python3 "$(dirname "$0")/print/make_text.py" 1000 >"$work/1k.txt"

python3 - "$build" "$work" <<'PY'
import os, resource, subprocess, sys, time
build, work = sys.argv[1], sys.argv[2]

def run(cmd):
    """Best wall time of five runs and the peak RSS (MiB) of one child."""
    best, peak = None, 0
    for _ in range(5):
        pid = os.fork()
        if pid == 0:
            os.execv(cmd[0], cmd)
        t = time.perf_counter()
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - t
        if status != 0:
            sys.exit(f"{cmd} failed with status {status}")
        best = elapsed if best is None else min(best, elapsed)
        peak = max(peak, usage.ru_maxrss / 1024)
    return best, peak

def extracts(pdf, txt):
    got = subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True, text=True, check=True).stdout
    want = open(txt, encoding="utf-8").read()
    strip = lambda s: "".join(s.split())
    return "yes" if strip(got) == strip(want) else "no"

rows = []
ref = f"{work}/ref.pdf"
t, m = run([f"{build}/bench/pdf_grid_reference", f"{work}/10k.txt", ref])
rows.append(("minimal cairo program, same grid", t, m, os.path.getsize(ref), extracts(ref, f"{work}/10k.txt")))
for label, args in [("QXW.EXE renderer, same grid (no line numbers, no headings)", ["--bare"]),
                    ("QXW.EXE renderer, built-in record (line numbers, headings)", [])]:
    pdf = f"{work}/ours.pdf"
    t2, m2 = run([f"{build}/bench/render_text", *args, f"{work}/10k.txt", pdf])
    ok = extracts(pdf, f"{work}/10k.txt") if args else "(with numbers)"
    rows.append((label, t2, m2, os.path.getsize(pdf), ok))
print("| 10,000 Japanese lines | time | peak RSS | PDF size | against the minimal program | text extracts |")
print("|---|---|---|---|---|---|")
base_t, base_s = rows[0][1], rows[0][3]
for label, t, m, size, ok in rows:
    print(f"| {label} | {t:.2f} s | {m:.1f} MiB | {size / 1e6:.2f} MB | "
          f"time x{t / base_t:.2f}, size x{size / base_s:.2f} | {ok} |")
text_mib = os.path.getsize(f"{work}/100k.txt") / 2**20
for label, program in [("minimal cairo program, 100,000 lines", "pdf_grid_reference"),
                       (f"QXW.EXE renderer, 100,000 lines (the file itself {text_mib:.1f} MiB of it)", "render_text")]:
    pdf = f"{work}/big.pdf"
    args = ["--bare"] if program == "render_text" else []
    t, m = run([f"{build}/bench/{program}", *args, f"{work}/100k.txt", pdf])
    print(f"| {label} | {t:.2f} s | {m:.1f} MiB | {os.path.getsize(pdf) / 1e6:.2f} MB | | |")
print()
print("| 1,000 Japanese lines, built-in record | time | CPU time | PDF size | time against typeface 0 | CPU against typeface 0 |")
print("|---|---|---|---|---|---|")
# Side by side: each round runs every typeface once, so a busy machine slows
# them alike; the best of seven rounds each, of the wall time (which holds
# the wait for the PDF to reach the disk) and of the CPU time (which does not).
wall, cpu = [None] * 6, [None] * 6
for _ in range(7):
    for typeface in range(6):
        pdf = f"{work}/typeface{typeface}.pdf"
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            os.execv(f"{build}/bench/render_text", ["render_text", "--typeface", str(typeface), f"{work}/1k.txt", pdf])
        _, status, usage = os.wait4(pid, 0)
        if status != 0:
            sys.exit(f"typeface {typeface} failed with status {status}")
        elapsed, used = time.perf_counter() - start, usage.ru_utime + usage.ru_stime
        wall[typeface] = elapsed if wall[typeface] is None else min(wall[typeface], elapsed)
        cpu[typeface] = used if cpu[typeface] is None else min(cpu[typeface], used)
for typeface in range(6):
    size = os.path.getsize(f"{work}/typeface{typeface}.pdf")
    print(f"| typeface {typeface} | {wall[typeface]:.3f} s | {cpu[typeface]:.3f} s | {size / 1e6:.2f} MB | "
          f"x{wall[typeface] / wall[0]:.2f} | x{cpu[typeface] / cpu[0]:.2f} |")
PY
