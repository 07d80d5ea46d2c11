#!/usr/bin/env bash
# The print program's peak memory on a large input: a sparse file of 2 GiB
# (every byte NUL, so about 300,000 pages of ^@) printed to /dev/null, given
# as a file and again through a pipe on standard input (kept in a temporary
# file in TMPDIR, which must have room for it). The goal is a peak RSS under
# 64 MiB whatever the size. A whole run takes about 15-20 minutes a case on
# one core; QXW_BENCH_INPUT_MIB sets a smaller size, QXW_BENCH_PIPE=0 skips
# the pipe. On its own: bench/input_memory.sh BUILD_DIR.
set -euo pipefail
build=$(realpath "${1:-build}")
size_mib=${QXW_BENCH_INPUT_MIB:-2048}
work=$(mktemp -d /tmp/qxw-input-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
truncate -s "${size_mib}M" "$work/big.txt"

python3 - "$build/QXW.EXE" "$work" "$size_mib" "${QXW_BENCH_PIPE:-1}" <<'PY'
import os, subprocess, sys, time
program, work, size_mib, pipe = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1"
env = dict(os.environ, TMPDIR=work, LC_ALL="C.UTF-8")

def measure(label, stdin_path, args):
    start = time.perf_counter()
    with open(stdin_path, "rb") if stdin_path else open(os.devnull, "rb") as source:
        feeder = None
        if stdin_path:  # through a pipe, as `cat FILE | QXW.EXE` gives it
            feeder = subprocess.Popen(["cat"], stdin=source, stdout=subprocess.PIPE)
            child_in = feeder.stdout
        else:
            child_in = source
        child = subprocess.Popen([program] + args, stdin=child_in, stderr=subprocess.PIPE, env=env)
        if feeder:
            feeder.stdout.close()
        _, status, usage = os.wait4(child.pid, 0)
        err = child.stderr.read().decode(errors="replace")
        if feeder:
            feeder.wait()
    elapsed = time.perf_counter() - start
    peak = usage.ru_maxrss / 1024
    verdict = "under 64 MiB" if peak < 64 else "OVER 64 MiB"
    print(f"| {label} | {elapsed:.0f} s | {peak:.1f} MiB | {verdict} |" + (f" status {status >> 8}: {err}" if status else ""))
    return peak

print(f"| input ({size_mib} MiB of NUL) | time | peak RSS | goal |")
print("|---|---|---|---|")
peaks = [measure("a file", None, ["-o", "/dev/null", os.path.join(work, "big.txt")])]
if pipe:
    peaks.append(measure("a pipe on standard input", os.path.join(work, "big.txt"), ["-o", "/dev/null"]))
sys.exit(0 if max(peaks) < 64 else 1)
PY
