#!/usr/bin/env bash
# Every figure of the README's benchmark section in one run, side by side with its reference,
# written into the README and bench/RESULTS.md between their <!-- bench:NAME:begin/end -->
# markers (bench/tables.py put), so that no figure is copied by hand:
# the Google Benchmark program (F1 and F2 on a 64 MiB QXW.EXE beside `cat` of
# that same file to /dev/null, read_directory of 1000 entries, the rendering
# path; five repetitions), then the real binary in a pty beside a minimal ncurses program and
# `dialog --form` (bench/pty_harness.py, five runs: first screen, idle CPU and wake-ups,
# field-move latency, CPU and bytes against the least for the change, peak and
# resident memory; dialog is left out when it is not installed: apt-get install
# dialog), the print benchmark (bench/print_bench.sh, its own rounds), F6 on directories of 1,000 to 100,000
# names (bench/selector_bench.py, which writes its table into bench/RESULTS.md) and the
# preview (bench/preview_bench.py, five runs). A harness run several times gives each figure as the
# median of the runs with the lowest and highest beside it (bench/tables.py merge).
# Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXSET_BENCH=ON >/dev/null
cmake --build build -j4 >/dev/null

work=$(mktemp -d /tmp/qxset-bench-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
tables=$work/tables
mkdir "$tables"
runs=5

python3 - >"$tables/machine.md" <<'PY'
import os, platform, subprocess, time
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "an unknown processor")
compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.split("\n")[0]
load = open("/proc/loadavg").read().split()[:3]
try:
    dialog = subprocess.run(["dialog", "--version"], capture_output=True, text=True).stdout.split()[-1]
except (OSError, IndexError):
    dialog = "not installed"
print(f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} by `bench/run.sh` on {cpu} "
      f"({os.cpu_count()} processors), Linux {platform.release()}, {compiler}, RelWithDebInfo, "
      f"dialog {dialog}; "
      f"load average {' / '.join(load)} (1 / 5 / 15 minutes) when the run began.")
PY

build/bench/qxset_bench --benchmark_filter='BM_CatSameFile|BM_CatNothing|BM_ReadOnce|BM_F1Read|BM_F2Write|BM_ReadDirectory1000|BM_FieldMove' \
    --benchmark_format=json --benchmark_repetitions=$runs >"$work/bench.json" 2>/dev/null
python3 - "$work/bench.json" >"$tables/files.md" <<'PY'
import json, sys
sys.path.insert(0, "bench")
from tables import spread
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"].replace("/real_time", ""), []).append(b)
def ms(name):
    return [b["real_time"] * scale[b["time_unit"]] for b in runs[name]]
cat = [a - b for a, b in zip(ms("BM_CatSameFile"), ms("BM_CatNothing"))]
fig = lambda values, decimals=2: spread(values, decimals, False)
print("| operation | time | against `cat` of the same file to /dev/null |")
print("|---|---|---|")
print(f"| `cat` of the 64 MiB QXW.EXE to /dev/null (less its start-up) | {fig(cat)} ms | x1.00 |")
for name, label in [("BM_ReadOnce", "reading the 64 MiB QXW.EXE once (DOS handle, 64 KiB reads)"),
                    ("BM_F1Read", "F1: version check and block read in one pass, 64 MiB"),
                    ("BM_F2Write", "F2: check, search and checksum in one pass, then the writes, 64 MiB")]:
    print(f"| {label} | {fig(ms(name))} ms | x{fig([t / c for t, c in zip(ms(name), cat)])} |")
print(f"| `read_directory`, 1000 entries | {fig(ms('BM_ReadDirectory1000'))} ms | |")
moves = runs["BM_FieldMove"]
print(f"| a field move on the simulated machine | {fig([t * 1000 for t in ms('BM_FieldMove')])} us, "
      f"{fig([b.get('bytes_per_move', 0) for b in moves], 0)} bytes | |")
PY
cat "$tables/files.md"
echo
for i in $(seq $runs); do
  python3 bench/pty_harness.py build/qxset build/bench/two_fields_reference >"$work/pty$i.md"
done
python3 bench/tables.py merge "$work"/pty?.md >"$tables/terminal.md"
cat "$tables/terminal.md"
echo
bench/print_bench.sh build "$tables"
python3 bench/selector_bench.py build/qxset --results bench/RESULTS.md
echo
for i in $(seq $runs); do
  python3 bench/preview_bench.py build >"$work/preview$i.md"
done
python3 bench/tables.py merge "$work"/preview?.md >"$tables/preview.md"
cat "$tables/preview.md"

for name in machine files terminal print-grid print-typefaces print-one-line print-instructions preview; do
  [ -s "$tables/$name.md" ] || { echo "bench/run.sh: no $name table" >&2; exit 1; }
done
for name in machine files terminal print-grid print-typefaces print-one-line preview; do
  python3 bench/tables.py put README.md "$name" "$tables/$name.md"
done
for name in machine print-grid print-typefaces print-one-line print-instructions; do
  python3 bench/tables.py put bench/RESULTS.md "$name" "$tables/$name.md"
done
echo "bench/run.sh: the tables are in README.md and bench/RESULTS.md"
