#!/usr/bin/env bash
# The real binary in tmux at 80 x 25: whatever a QXW.EXE leaves the terminal
# in when it ends (non-blocking, raw, other modes, the terminal held by a
# process group of its own), the utility takes it back: its descriptors
# blocking again, its own process group in the foreground, its own terminal
# modes, and the selector whole.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux python3
e2e_start child-terminal

mkdir "$work/bin"
e2e_copy_binary "$work"

cases=0
run_case() {  # what the child does, its python body
    local what=$1 body=$2
    # A server of its own each time: a new one under the old name could meet the old one ending.
    cases=$((cases + 1))
    socket="qxset-child-terminal-$$-$cases"
    printf '#!/usr/bin/env python3\nimport fcntl, os, signal, termios, tty\n%s\n' "$body" > "$work/bin/QXW.EXE"
    chmod 755 "$work/bin/QXW.EXE"
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" "PATH='$work/bin':\$PATH ./qxset; sleep 60"
    wait_anywhere "終了" || { fail "$what: the main screen did not appear"; e2e_cleanup_server; return; }
    local tty utility modes
    tty=$(tmux -L "$socket" display -p '#{pane_tty}')
    utility=$(pgrep -f "^./qxset$" -P "$(tmux -L "$socket" display -p '#{pane_pid}')")
    modes=$(stty -F "$tty" -g)
    e2e_print_cursor_file || fail "F6 did not ask to run the print program"
    wait_anywhere "何かキーを押してください。" || fail "$what: no message after the child"
    for fd in 0 1 2; do
        flags=$(awk '/^flags:/ {print $2}' "/proc/$utility/fdinfo/$fd")
        (( (8#$flags & 8#4000) == 0 )) || fail "$what: descriptor $fd is still non-blocking ($flags)"
    done
    # Fields 5 and 8 of the process status: its process group, the terminal's foreground group.
    read -r group foreground < <(awk '{print $5, $8}' "/proc/$utility/stat")
    [ "$group" = "$foreground" ] || fail "$what: the terminal's foreground group is $foreground, not the utility's $group"
    tmux -L "$socket" send-keys a
    wait_anywhere "終了しました。" || fail "$what: no success box"
    tmux -L "$socket" send-keys b
    wait_anywhere "Path=" || fail "$what: the selector did not come back"
    screen | grep -qF "Logdsk" || fail "$what: the selector's key bar did not come back"
    [ "$(stty -F "$tty" -g)" = "$modes" ] || fail "$what: the utility's terminal modes differ after the child: $modes then $(stty -F "$tty" -g)"
    e2e_cleanup_server
}

run_case "non-blocking" '
for fd in (0, 1, 2):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)'
run_case "raw" 'tty.setraw(0)'
run_case "other modes" '
m = termios.tcgetattr(0)
m[0] &= ~termios.ICRNL
m[1] &= ~termios.OPOST
m[3] |= termios.ECHO | termios.ICANON | termios.ISIG
m[6][termios.VINTR] = b"\x14"
termios.tcsetattr(0, termios.TCSANOW, m)'
run_case "its own foreground group" '
os.setpgid(0, 0)
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
os.tcsetpgrp(0, os.getpgrp())'

e2e_finish "the utility takes the terminal back from its child"
