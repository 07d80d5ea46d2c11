#!/usr/bin/env python3
"""Terminal-side figures of the real binary beside two references, in one run:
a minimal ncurses program that redraws only the two fields of a move
(bench/reference/two_fields.cpp) and `dialog --form` with sixteen fields, when
dialog is installed. Each runs in a pty of 80 x 25 that this script holds:

- start: from the spawn to the last byte of the first screen (the screen is
  complete once the marker text is in and 200 ms pass without output);
- idle: processor time over 10 s without a key, all three at once, in percent
  of one core (a loop that polls without waiting would show 100 %);
- idle wake-ups: voluntary context switches per second over the same 10 s
  (each return from a wait is one);
- a field move: Down and Up in turn, 200 times; the time from writing the key
  to the last byte of the answer (median, p99), the bytes of the answer beside
  the least bytes the same change of the screen could be sent in
  (bench/screen_diff.py), and the processor time per move (from
  /proc/PID/schedstat, in nanoseconds);
- memory: peak resident set (VmHWM) after the moves, and the private and
  shared pages of the resident set (smaps_rollup).

    pty_harness.py QXSET TWO_FIELDS_REFERENCE    (prints a Markdown table)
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
from pty_program import cpu_seconds, spawn_on_pty  # noqa: E402
from screen_diff import Screen, minimum_bytes  # noqa: E402

QUIET_START = 0.2    # no output for this long: the first screen is complete
QUIET_MOVE = 0.015   # likewise for the answer to one key
MOVES = 200
IDLE_SECONDS = 10


class Program:
    def __init__(self, name, argv, marker, quit_bytes, cwd):
        self.name, self.quit_bytes = name, quit_bytes
        self.screen = Screen()
        self.spawned = time.perf_counter()
        self.child, self.master = spawn_on_pty(argv, cwd)
        seen, last = self.read_until_quiet(QUIET_START, marker.encode(), timeout=10)
        if marker.encode() not in seen:
            raise RuntimeError(f"{name}: the first screen did not appear")
        self.start_seconds = last - self.spawned

    def read_until_quiet(self, quiet, marker=b"", timeout=5.0):
        """Bytes read until `quiet` seconds pass without any (after the marker), and the time of the last."""
        seen, last = b"", None
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            wait = quiet if (marker in seen and last is not None) else 0.05
            if not select.select([self.master], [], [], wait)[0]:
                if marker in seen and last is not None:
                    break
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            seen += chunk
            self.screen.feed(chunk)
            last = time.perf_counter()
        return seen, last

    def drain(self):
        while select.select([self.master], [], [], 0)[0]:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.screen.feed(chunk)

    def moves(self):
        latencies, sizes, least = [], [], []
        for i in range(MOVES):
            before = self.screen.snapshot()
            key = b"\x1bOB" if i % 2 == 0 else b"\x1bOA"  # as a terminal in keypad mode sends them
            sent = time.perf_counter()
            os.write(self.master, key)
            answer, last = self.read_until_quiet(QUIET_MOVE, timeout=2)
            if last is None:
                raise RuntimeError(f"{self.name}: no answer to a field move")
            latencies.append(last - sent)
            sizes.append(len(answer))
            least.append(minimum_bytes(before, self.screen.snapshot()))
        return latencies, sizes, least

    def end(self):
        os.write(self.master, self.quit_bytes)
        try:
            self.child.wait(timeout=2)
        except subprocess.TimeoutExpired:
            self.child.kill()
            self.child.wait()
        os.close(self.master)


def wakeups(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("voluntary_ctxt_switches:"):
            return int(line.split()[1])
    return 0


def cpu_ns(pid):
    return int(open(f"/proc/{pid}/schedstat").read().split()[0])


def memory_kib(pid):
    """Peak resident set, private and shared resident pages, in KiB."""
    peak = 0
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            peak = int(line.split()[1])
    fields = {}
    for line in open(f"/proc/{pid}/smaps_rollup"):
        parts = line.split()
        if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
            fields[parts[0][:-1]] = int(parts[1])
    private = fields.get("Private_Clean", 0) + fields.get("Private_Dirty", 0)
    shared = fields.get("Shared_Clean", 0) + fields.get("Shared_Dirty", 0)
    return peak, private, shared


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    qxset, reference = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="qxset-bench-pty-")
    try:
        # A copy of its own: the F10 that ends it saves QXSET.ENV beside the copy.
        shutil.copy2(qxset, os.path.join(work, "qxset"))
        specs = [("qxset", [os.path.join(work, "qxset")], "終了", b"\x1b[21~"),
                 ("ncurses two fields", [reference], "Field B", b"\x1b[21~")]
        if shutil.which("dialog"):
            form = ["dialog", "--form", "Sixteen fields", "24", "78", "16"]
            for i in range(16):
                form += [f"Field{i + 1:02}", str(i + 1), "2", str(100 + i), str(i + 1), "14", "6", "5"]
            specs.append(("dialog --form", form, "ancel", b"\x1b"))
        programs = [Program(name, argv, marker, quit_bytes, work) for name, argv, marker, quit_bytes in specs]

        # Idle, side by side.
        before = {p.name: cpu_seconds(p.child.pid) for p in programs}
        woken = {p.name: wakeups(p.child.pid) for p in programs}
        started = time.perf_counter()
        while time.perf_counter() - started < IDLE_SECONDS:
            for p in programs:
                p.drain()
            time.sleep(0.05)
        elapsed = time.perf_counter() - started
        idle = {p.name: 100 * (cpu_seconds(p.child.pid) - before[p.name]) / elapsed for p in programs}
        idle_wakeups = {p.name: (wakeups(p.child.pid) - woken[p.name]) / elapsed for p in programs}

        rows = []
        for p in programs:
            cpu_before = cpu_ns(p.child.pid)
            latencies, sizes, least = p.moves()
            cpu_per_move = (cpu_ns(p.child.pid) - cpu_before) / MOVES / 1e6
            peak, private, shared = memory_kib(p.child.pid)
            rows.append((p.name, p.start_seconds, idle[p.name], statistics.median(latencies),
                         percentile(latencies, 99), statistics.mean(sizes), idle_wakeups[p.name], cpu_per_move,
                         peak, private, shared, statistics.mean(least)))
            p.end()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    base = rows[0]
    print("| program | first screen | idle CPU (10 s) | idle wake-ups per second | field move median | p99 | "
          "CPU per move | bytes per move / least for the change | peak RSS | private / shared resident |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for name, start, idle_pct, median, p99, size, woken, cpu, peak, private, shared, least in rows:
        print(f"| {name} | {start * 1000:.1f} ms | {idle_pct:.2f} % | {woken:.1f} | {median * 1000:.2f} ms | "
              f"{p99 * 1000:.2f} ms | {cpu:.3f} ms | {size:.0f} / {least:.0f} (x{size / least:.2f}) | "
              f"{peak / 1024:.1f} MiB | {private / 1024:.1f} / {shared / 1024:.1f} MiB |")
    print()
    for name, start, idle_pct, median, p99, size, woken, cpu, peak, private, shared, least in rows[1:]:
        print(f"- qxset against {name}: first screen x{base[1] / start:.2f}, move median x{base[3] / median:.2f}, "
              f"p99 x{base[4] / p99:.2f}, CPU per move x{base[7] / cpu:.2f}, bytes per move x{base[5] / size:.2f}, "
              f"peak RSS x{base[8] / peak:.2f}")


if __name__ == "__main__":
    main()
