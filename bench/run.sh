#!/usr/bin/env bash
# Every figure of the README's benchmark section in one run, side by side with its reference:
# the Google Benchmark program (F1 and F2 on a 64 MiB QXW.EXE beside `cat` of
# that same file to /dev/null, read_directory of 1000 entries, the rendering
# path), then the real binary in a pty beside a minimal ncurses program and
# `dialog --form` (bench/pty_harness.py: first screen, idle CPU and wake-ups,
# field-move latency, CPU and bytes against the least for the change, peak and
# resident memory; dialog is left out when it is not installed: apt-get install
# dialog), the print benchmark, and F6 on directories of 1,000 to 100,000
# names (bench/selector_bench.py, which writes its table into bench/RESULTS.md).
# Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXSET_BENCH=ON >/dev/null
cmake --build build >/dev/null

work=$(mktemp -d /tmp/qxset-bench-run-XXXXXX)
trap 'rm -rf "$work"' EXIT

build/bench/qxset_bench --benchmark_filter='BM_CatSameFile|BM_CatNothing|BM_ReadOnce|BM_F1Read|BM_F2Write|BM_ReadDirectory1000|BM_FieldMove' \
    --benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true >"$work/bench.json" 2>/dev/null
python3 - "$work/bench.json" <<'PY'
import json, sys
runs = {b["run_name"].replace("/real_time", ""): b
        for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def ms(name):
    b = runs[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
cat_ms = ms("BM_CatSameFile") - ms("BM_CatNothing")
print("| operation | median | against `cat` of the same file to /dev/null |")
print("|---|---|---|")
print(f"| `cat` of the 64 MiB QXW.EXE to /dev/null (less its start-up) | {cat_ms:.2f} ms | x1.00 |")
for name, label in [("BM_ReadOnce", "reading the 64 MiB QXW.EXE once (DOS handle, 64 KiB reads)"),
                    ("BM_F1Read", "F1: version check and block read in one pass, 64 MiB"),
                    ("BM_F2Write", "F2: check, search and checksum in one pass, then the writes, 64 MiB")]:
    print(f"| {label} | {ms(name):.2f} ms | x{ms(name) / cat_ms:.2f} |")
print(f"| `read_directory`, 1000 entries | {ms('BM_ReadDirectory1000'):.2f} ms | |")
print(f"| a field move on the simulated machine | {ms('BM_FieldMove') * 1000:.2f} us, "
      f"{runs['BM_FieldMove'].get('bytes_per_move', 0):.0f} bytes | |")
PY
echo
python3 bench/pty_harness.py build/qxset build/bench/two_fields_reference
echo
bench/print_bench.sh build
echo
python3 bench/selector_bench.py build/qxset --results bench/RESULTS.md
echo
python3 bench/preview_bench.py build
