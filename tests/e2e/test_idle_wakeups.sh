#!/usr/bin/env bash
# An idle utility sleeps until something happens: over a second without a key
# its count of voluntary context switches (each wake-up from a wait is one)
# does not move, on the main screen and after a lone Esc was taken; a lone Esc
# typed into the line editor still ends it after its short delay, and a resize
# wakes the utility to draw the screen again.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start idle
e2e_copy_binary "$work"
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" "sh -c 'echo \$\$ > pid; exec ./qxset'; sleep 60"
wait_for 24 "終了" || fail "the main screen did not appear"
pid=$(cat "$work/pid")
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
quiet_for_a_second() {  # what: no wake-up over one second
    sleep 0.3
    local before after
    before=$(switches)
    sleep 1
    after=$(switches)
    [ "$before" = "$after" ] || fail "$1: $((after - before)) wake-ups in a second"
}

quiet_for_a_second "main screen"
tmux -L "$socket" send-keys Escape
quiet_for_a_second "after Esc"
tmux -L "$socket" send-keys Down
quiet_for_a_second "after a field move"
tmux -L "$socket" send-keys F5 Right x
wait_for 4 "Time %d x" || fail "the heading text did not take the typed x"
tmux -L "$socket" send-keys Escape
for _ in $(seq 20); do row 4 | grep -qF "Time %d x" || break; sleep 0.05; done
row 4 | grep -qF "Time %d x" && fail "a lone Esc did not end the line editor"
quiet_for_a_second "after the line editor"
tmux -L "$socket" resize-window -x 70 -y 20
wait_anywhere "Please enlarge the window to 80 x 25" || fail "a resize did not wake the utility"
tmux -L "$socket" resize-window -x 80 -y 25
wait_for 24 "終了" || fail "the screen did not come back at resize"
quiet_for_a_second "after the resize"
tmux -L "$socket" send-keys F10
e2e_finish "idle wake-ups"
