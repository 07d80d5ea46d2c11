#!/usr/bin/env bash
# QXW.EXE on a terminal (tmux at 80 x 25) with the private spooler: one status
# line rewritten in place while it prints (carriage return and erase to the
# end of the line, no line feeds between updates); with odd_even_split the
# first pass goes out as a job, the program asks to turn the stack over and
# waits for a key before the second; the end bell.
set -u
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
. "$here/cupsd_private.sh"
e2e_start qxw-terminal
e2e_need /usr/sbin/cupsd lpadmin python3
trap 'cupsd_stop; e2e_cleanup' EXIT
cupsd_start "$work/cups" || exit 1
cupsd_queue q
seq 1 350 > "$work/long.txt"

tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" "sleep 0.3; CUPS_SERVER='$CUPS_SERVER' \
    '$program' -P q /O /B long.txt; echo status=\$?; sleep 60"
tmux -L "$socket" pipe-pane -o "cat >> '$work/tty.log'"
wait_anywhere "turn the stack over" || { fail "no question between the passes"; screen; }
sleep 0.3
[ "$(ls "$cups_dir"/jobs/*.args 2>/dev/null | wc -l)" = 1 ] ||
    fail "before the key the spooler holds $(ls "$cups_dir"/jobs/*.args 2>/dev/null | wc -l) jobs"
tmux -L "$socket" send-keys x
wait_anywhere "status=0" || { fail "the run did not end well"; screen; }
cupsd_wait_jobs 2 || fail "no second job after the key"
grep -q 'page-ranges=3-4' "$cups_dir"/jobs/*.args || fail "the second job is not the second pass"

# The status line: updates joined by carriage returns only.
status=$(tr '\r' '\n' < "$work/tty.log" | grep -c 'long.txt  page [0-9]*  ([0-9]* pages so far)')
[ "$status" -ge 4 ] || fail "status line updates: $status"
python3 - "$work/tty.log" <<'PY' || fail "the status line scrolls or does not erase"
import re, sys
log = open(sys.argv[1], 'rb').read()
updates = re.findall(rb'\r(QXW\.EXE: long\.txt  page \d+  \(\d+ pages so far\))\x1b\[K', log)
first = log.index(b'pages so far')
last = log.rindex(b'pages so far')
sys.exit(0 if len(updates) >= 4 and b'\n' not in log[first:last] else 1)
PY
grep -q $'\a' "$work/tty.log" || fail "no bell at the end"
e2e_finish "QXW.EXE on a terminal"
