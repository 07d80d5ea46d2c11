#!/usr/bin/env python3
"""QXW.EXE --preview on a 10,000-line Japanese text in a pty: the time from
the start of the program to the first sheet on the screen (its status line
written after the picture), and from a key to the next sheet, at 80x25 in
symbols and at a 1280x800-pixel terminal in sixel; and the same for a
document of 10,000 sheets. The pty answers the
terminal queries as a terminal would. Run by bench/run.sh; on its own:
bench/preview_bench.py BUILD_DIR."""
import fcntl, os, select, struct, subprocess, sys, tempfile, termios, time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
here = os.path.dirname(os.path.abspath(__file__))
program = os.path.abspath(os.path.join(build, "QXW.EXE"))
work = tempfile.mkdtemp(prefix="qxw-preview-bench-")
text = os.path.join(work, "10k.txt")
with open(text, "w") as f:
    subprocess.run([sys.executable, os.path.join(here, "print", "make_text.py"), "10000"], stdout=f, check=True)
# 10,000 sheets of the built-in record's 100 lines: it opens as fast, as only the shown sheet is drawn.
pages = os.path.join(work, "10k-pages.txt")
with open(pages, "w") as f:
    f.writelines(f"{i}\n" for i in range(1, 1000001))

def run(mode, cols, rows, xpixel, ypixel, cell, turns=20, path=text):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, xpixel, ypixel))
    env = dict(os.environ, LANG="C.UTF-8", TERM="xterm-256color", CUPS_SERVER=os.path.join(work, "none"))
    start = time.perf_counter()
    child = subprocess.Popen([program, f"--preview={mode}", path], stdin=slave, stdout=slave, stderr=slave,
                             env=env, start_new_session=True, cwd=work)
    os.close(slave)
    seen = b""
    def wait_for(marker):
        nonlocal seen
        while marker not in seen:
            ready, _, _ = select.select([master], [], [], 10)
            if not ready:
                sys.exit(f"{mode}: no {marker!r} within 10 s")
            chunk = os.read(master, 1 << 20)
            seen += chunk
            if b"\x1b[c" in chunk:  # the device attributes and the cell size, as a terminal answers them
                os.write(master, b"\x1b[6;%d;%dt\x1b[?62;4c" % (cell[1], cell[0]))
        found = seen.index(marker)
        seen = seen[found + len(marker):]
        return time.perf_counter()
    first = wait_for(b"sheet 1 of") - start
    wait_for(b"\x1b[0m")
    times = []
    for k in range(2, turns + 2):
        t = time.perf_counter()
        os.write(master, b" ")
        times.append(wait_for(b"sheet %d of" % k) - t)
        wait_for(b"\x1b[0m")
    os.write(master, b"q")
    child.wait(timeout=10)
    os.close(master)
    times.sort()
    return first, times[len(times) // 2], times[-1]

print("| QXW.EXE --preview, 10,000 Japanese lines | first sheet on screen | next sheet (median / worst of 20) | goal |")
print("|---|---|---|---|")
for label, args in [("80x25, symbols", ("symbols", 80, 25, 0, 0, (8, 16))),
                    ("1280x800 pixels (160x50 cells), sixel", ("sixel", 160, 50, 1280, 800, (8, 16))),
                    ("10,000 sheets (1,000,000 short lines), 80x25, symbols",
                     ("symbols", 80, 25, 0, 0, (8, 16), 20, pages))]:
    first, median, worst = run(*args)
    print(f"| {label} | {first * 1000:.0f} ms | {median * 1000:.0f} ms / {worst * 1000:.0f} ms | 300 ms, 100 ms |")
subprocess.run(["rm", "-rf", work])
