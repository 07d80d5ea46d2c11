"""Shared by the pty scripts (tests/e2e/exit_cpu_pty.py, bench/pty_harness.py):
a program started on an 80 x 25 pty that it has as its controlling terminal,
and the processor time a process has used so far."""
import fcntl
import os
import struct
import subprocess
import termios

clock_tick = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime + stime of a live process, in seconds."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / clock_tick


def spawn_on_pty(argv, cwd):
    """Starts argv on a new 80 x 25 pty; gives (child, master descriptor)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def controlling_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    child = subprocess.Popen(argv, cwd=cwd, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                             env=env, preexec_fn=controlling_terminal)
    os.close(slave)
    return child, master
