#!/usr/bin/env bash
# Every figure of the README's benchmark section in one run, side by side with its reference:
# the Google Benchmark program (F1 and F2 on a 64 MiB QXW.EXE, read_directory
# of 1000 entries, the rendering path) beside `cat` of a 64 MiB file to
# /dev/null, then the real binary in a pty beside a minimal ncurses program and
# `dialog --form` (bench/pty_harness.py; dialog is left out when it is not
# installed: apt-get install dialog). Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXSET_BENCH=ON >/dev/null
cmake --build build >/dev/null

work=$(mktemp -d /tmp/qxset-bench-run-XXXXXX)
trap 'rm -rf "$work"' EXIT

# cat of a 64 MiB file from the page cache, best of five, less the time cat
# takes to start and end (cat of an empty file).
head -c $((64 << 20)) /dev/zero >"$work/big"
cat "$work/big" >/dev/null
cat_ms=$(python3 - "$work/big" <<'PY'
import subprocess, sys, time
def best(path):
    times = []
    for _ in range(5):
        t = time.perf_counter()
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - t)
    return min(times)
print(f"{(best(sys.argv[1]) - best('/dev/null')) * 1000:.2f}")
PY
)

build/bench/qxset_bench --benchmark_filter='BM_ReadOnce|BM_F1Read|BM_F2Write|BM_ReadDirectory1000|BM_FieldMove' \
    --benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true >"$work/bench.json" 2>/dev/null
python3 - "$work/bench.json" "$cat_ms" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
cat_ms = float(sys.argv[2])
def ms(name):
    b = runs[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
print("| operation | median | against `cat` of 64 MiB to /dev/null |")
print("|---|---|---|")
print(f"| `cat` 64 MiB to /dev/null (less its start-up) | {cat_ms:.2f} ms | x1.00 |")
for name, label in [("BM_ReadOnce", "reading the 64 MiB QXW.EXE once (DOS handle, 64 KiB reads)"),
                    ("BM_F1Read", "F1: version check and block read, 64 MiB"),
                    ("BM_F2Write", "F2: check, search, checksum and write, 64 MiB")]:
    print(f"| {label} | {ms(name):.2f} ms | x{ms(name) / cat_ms:.2f} |")
print(f"| `read_directory`, 1000 entries | {ms('BM_ReadDirectory1000'):.2f} ms | |")
print(f"| a field move on the simulated machine | {ms('BM_FieldMove') * 1000:.2f} us, "
      f"{runs['BM_FieldMove'].get('bytes_per_move', 0):.0f} bytes | |")
PY
echo
python3 bench/pty_harness.py build/qxset build/bench/two_fields_reference
echo
bench/print_bench.sh build
