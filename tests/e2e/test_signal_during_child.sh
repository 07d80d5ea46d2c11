#!/usr/bin/env bash
# The real binary in tmux at 80 x 25: a terminate or hang-up signal sent to the
# utility while QXW.EXE runs is passed on to the child, and both are gone
# within a couple of seconds, also when the child ignores the signal; the
# terminal modes come back and no QXSET.ENV is written.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start child-signal

mkdir "$work/bin"
e2e_copy_binary "$work"

cases=0
run_case() {  # signal, child program body
    local signal=$1 body=$2
    # A server of its own each time: a new one under the old name could meet the old one ending.
    cases=$((cases + 1))
    socket="qxset-child-signal-$$-$cases"
    rm -f "$work/QXSET.ENV" "$work/status" "$work/child.pid" "$work/modes.before" "$work/modes.after"
    printf '#!/bin/sh\necho $$ > %s/child.pid\n%s\n' "$work" "$body" > "$work/bin/QXW.EXE"
    chmod 755 "$work/bin/QXW.EXE"
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" \
        "stty -g > modes.before; PATH='$work/bin':\$PATH ./qxset; echo \$? > status; stty -g > modes.after; sleep 60"
    wait_anywhere "終了"
    e2e_print_cursor_file || fail "F6 did not ask to run the print program"
    for _ in $(seq 50); do [ -s "$work/child.pid" ] && break; sleep 0.1; done
    [ -s "$work/child.pid" ] || { fail "$signal: the child did not start"; e2e_cleanup_server; return; }
    local child utility
    child=$(cat "$work/child.pid")
    utility=$(pgrep -f "^./qxset$" -P "$(tmux -L "$socket" display -p '#{pane_pid}')")
    kill "-$signal" "$utility"
    for _ in $(seq 30); do [ -s "$work/status" ] && break; sleep 0.1; done
    [ -s "$work/status" ] || fail "$signal: the utility still runs 3 s after the signal"
    kill -0 "$child" 2>/dev/null && fail "$signal: the child still runs"
    [ -e "$work/QXSET.ENV" ] && fail "$signal: QXSET.ENV was written"
    for _ in $(seq 20); do [ -s "$work/modes.after" ] && break; sleep 0.1; done
    cmp -s "$work/modes.before" "$work/modes.after" || fail "$signal: terminal modes differ afterwards"
    kill "$child" 2>/dev/null
    e2e_cleanup_server
}

run_case TERM 'exec sleep 30'
run_case HUP 'exec sleep 30'
run_case TERM "trap '' TERM; while :; do sleep 0.1; done"

e2e_finish "a signal during a child run ends both"
