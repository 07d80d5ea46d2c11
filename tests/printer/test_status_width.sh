#!/usr/bin/env bash
# QXW.EXE on an 80-column terminal (a pty of its own) with a file name longer
# than a line: its status line stays within one line of the terminal, so
# each update rewrites it in place, and still shows the page and the end of
# the name (its start gives way); a long message breaks between words.
set -u
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
long=$(printf 'name%.0s' $(seq 30)).txt
seq 1 700 > "$long"
LC_ALL=C.UTF-8 python3 - "$program" "$long" <<'PY'
import fcntl, os, pty, re, struct, sys, termios
program, name = sys.argv[1], sys.argv[2]
def on_terminal(args):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execv(program, [program] + args)
    out = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.waitpid(pid, 0)
    return out.decode("utf-8", "replace")
# The status line while it prints; a message naming a file that is not there.
text = on_terminal(["-o", "out.pdf", name]) + on_terminal(["-o", "out.pdf", "not there " + name])
updates = re.findall(r"\r(QXW\.EXE: [^\r\n]*?)\x1b\[K", text)
problems = [u for u in updates if len(u) > 79]
problems += ["the page or the name's end is not shown: " + u for u in updates
             if not re.search(r"^QXW\.EXE: \.\.\.[a-z]*name\.txt  page \d+  \(\d+ pages so far\)$", u)]
if not updates:
    problems.append("no status line: " + repr(text[:300]))
lines = [l for l in re.sub(r"\x1b\[K", "", text).replace("\r", "\n").split("\n") if l.strip()]
if not any(l.endswith("not there") for l in lines):
    problems.append("the message does not break between words: " + repr(lines))
for l in lines:
    if len(l) > 80:
        problems.append("a line of %d columns: %s" % (len(l), l))
if problems:
    print("FAIL:", *problems, sep="\n  ")
    sys.exit(1)
print("PASS: the status line and the messages fit 80 columns")
PY
