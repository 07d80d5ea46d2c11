#!/usr/bin/env bash
# Ways out of the real binary other than F10: SIGTERM, SIGHUP, SIGINT and
# SIGQUIT sent from outside, a crash, the terminal closed (tmux killed), and a terminal closed
# without a hang-up signal. Each time the process is gone within a second,
# writes no QXSET.ENV, and where the terminal survives its modes are as before.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux python3
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/.config"
sockets=()
socket_dir="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"
trap 'for s in "${sockets[@]}"; do tmux -L "$s" kill-server 2>/dev/null; rm -f "$socket_dir/$s"; done; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Starts the utility in its own directory and tmux server; sets $dir, $socket, $pid.
start() {
    dir="$work/$1"
    socket="qxset-exit-$1-$$"
    sockets+=("$socket")
    mkdir -p "$dir"
    e2e_copy_binary "$dir"
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$dir" \
        "stty -g > before; sh -c 'echo \$\$ > pid; exec ./qxset'; echo \$? > status; stty -g > after; sleep 60"
    for _ in $(seq 50); do
        tmux -L "$socket" capture-pane -p | sed -n 25p | grep -qF "終了" && break
        sleep 0.1
    done
    pid=$(cat "$dir/pid" 2>/dev/null)
    [ -n "$pid" ] || fail "$1: the utility did not start"
}
# Gone: no such process, or one that has ended and waits to be reaped.
gone_within_a_second() {
    for _ in $(seq 20); do
        kill -0 "$1" 2>/dev/null || return 0
        [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ] && return 0
        sleep 0.05
    done
    return 1
}
check_no_settings() { [ ! -e "$dir/QXSET.ENV" ] || fail "$1: QXSET.ENV was written"; }

# A crash (SEGV, ABRT) ends by its signal, after the terminal is put back.
for entry in TERM:143 HUP:129 INT:130 QUIT:131 SEGV:139 ABRT:134; do
    signal=${entry%%:*}
    start "$signal"
    [ -n "$pid" ] || continue
    kill -"$signal" "$pid"
    gone_within_a_second "$pid" || fail "SIG$signal: still running after a second"
    for _ in $(seq 20); do [ -s "$dir/after" ] && break; sleep 0.05; done
    status=$(cat "$dir/status" 2>/dev/null)
    case "$signal" in
    SEGV | ABRT) # a sanitizer build reports the crash and exits with its own status
        [ -n "$status" ] && [ "$status" != 0 ] || fail "SIG$signal: exit status $status" ;;
    *) [ "$status" = "${entry##*:}" ] || fail "SIG$signal: exit status $status, expected ${entry##*:}" ;;
    esac
    cmp -s "$dir/before" "$dir/after" || fail "SIG$signal: terminal modes changed"
    check_no_settings "SIG$signal"
done

# The terminal goes away: the tmux server and its pty with it.
start closed
if [ -n "$pid" ]; then
    tmux -L "$socket" kill-server
    gone_within_a_second "$pid" || fail "closed terminal: still running after a second"
    check_no_settings "closed terminal"
fi

# A terminal that is closed without any signal (it is not the utility's
# controlling terminal): reading it fails, and the utility ends on its own.
if command -v python3 >/dev/null; then
    e2e_copy_binary "$work/eof"
    result=$(cd "$work/eof" && python3 - <<'PY'
import os, select, subprocess, time
master, slave = os.openpty()
os.set_blocking(master, False)
child = subprocess.Popen(["./qxset"], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                         start_new_session=True, env=dict(os.environ, TERM="xterm"))
os.close(slave)
deadline = time.time() + 5
seen = b""
while time.time() < deadline and "終了".encode() not in seen:
    if select.select([master], [], [], 0.1)[0]:
        try: seen += os.read(master, 65536)
        except OSError: break
os.close(master)
closed = time.time()
try:
    child.wait(timeout=1)
    print("gone %.2f" % (time.time() - closed))
except subprocess.TimeoutExpired:
    child.kill(); child.wait()
    print("running")
PY
)
    case "$result" in gone*) ;; *) fail "pty closed without a signal: $result" ;; esac
    dir="$work/eof"
    check_no_settings "pty closed without a signal"
fi

[ "$failures" = 0 ] && echo "exit paths: all checks passed"
exit $((failures > 0))
