#!/usr/bin/env python3
"""The real binary in a pty of this script's own, ended five ways: F10, SIGTERM,
SIGHUP and SIGINT from outside, and the pty closed under it. Each time the
process must be gone within a second of the event and must have used less than
0.1 s of processor time after it (its whole time, from wait4, less the time it
had used when the event came, from /proc). Prints one line per case; exit
status 1 when any case fails.

    exit_cpu_pty.py PATH-TO-QXSET WORK-DIRECTORY
"""
import os
import select
import signal
import sys
import time

from pty_program import cpu_seconds, spawn_on_pty

binary, work = os.path.abspath(sys.argv[1]), sys.argv[2]


def start(directory):
    os.makedirs(directory, exist_ok=True)
    child, master = spawn_on_pty([binary], directory)
    os.set_blocking(master, False)
    seen = b""
    deadline = time.time() + 10
    while time.time() < deadline and "終了".encode() not in seen:
        if select.select([master], [], [], 0.1)[0]:
            try:
                seen += os.read(master, 65536)
            except OSError:
                break
    if "終了".encode() not in seen:
        raise RuntimeError("the main screen did not appear")
    time.sleep(0.3)  # let start-up finish: its time is not counted
    return child, master


def drain(master):
    if master is None:
        return
    try:
        while select.select([master], [], [], 0)[0] and os.read(master, 65536):
            pass
    except OSError:
        pass


def run_case(name, event):
    child, master = start(os.path.join(work, name))
    before = cpu_seconds(child.pid)
    master = event(child, master)
    at = time.time()
    status = None
    while time.time() - at < 1.0:
        drain(master)
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            break
        time.sleep(0.005)
    else:
        child.kill()
        os.wait4(child.pid, 0)
        if master is not None:
            os.close(master)
        return f"{name}: still running a second after the event"
    gone = time.time() - at
    if master is not None:
        os.close(master)
    after = usage.ru_utime + usage.ru_stime - before
    line = f"{name}: gone after {gone:.3f} s, {after:.3f} s of processor time after the event"
    print(line)
    return None if after < 0.1 else line + " (limit 0.1 s)"


def send_f10(child, master):
    os.write(master, b"\x1b[21~")
    return master


def signal_sender(number):
    def send(child, master):
        os.kill(child.pid, number)
        return master
    return send


def close_pty(child, master):
    os.close(master)
    return None


failures = []
for name, event in [("F10", send_f10), ("SIGTERM", signal_sender(signal.SIGTERM)),
                    ("SIGHUP", signal_sender(signal.SIGHUP)), ("SIGINT", signal_sender(signal.SIGINT)),
                    ("pty-closed", close_pty)]:
    failure = run_case(name, event)
    if failure:
        failures.append(failure)
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
