#!/usr/bin/env bash
# The real binary in tmux at 80 x 25, started from an interactive shell: Ctrl+Z
# while QXW.EXE runs stops the job, and fg lets the child go on in the terminal
# modes it had, with nothing of the utility drawn over it; after the child the
# utility takes the screen back once. Stopped while its message after the
# child waits, the utility draws nothing over that message either.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start child-job-control

mkdir "$work/bin"
e2e_copy_binary "$work"
cat > "$work/bin/QXW.EXE" <<CHILD
#!/bin/sh
stty -g > '$work/modes.before'
echo CHILD-WAITING
read line
stty -g > '$work/modes.after'
echo "CHILD-GOT-\$line"
CHILD
chmod 755 "$work/bin/QXW.EXE"
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" "env PS1='$ ' bash --norc --noprofile -i"
sleep 0.3
tmux -L "$socket" send-keys "PATH='$work/bin':\$PATH ./qxset" Enter
wait_anywhere "終了" || { fail "the main screen did not appear"; exit 1; }
e2e_print_cursor_file || fail "F6 did not ask to run the print program"
wait_anywhere "CHILD-WAITING" || { fail "the child did not start"; exit 1; }

tmux -L "$socket" send-keys C-z
wait_anywhere "Stopped" || fail "Ctrl+Z did not stop the job"
tmux -L "$socket" send-keys "fg" Enter; sleep 0.5
screen | grep -qF "Path=" && fail "the utility drew its screen over the child after fg"
tmux -L "$socket" send-keys "go" Enter
wait_anywhere "CHILD-GOT-go" || {
    fail "Enter no longer ends the child's line after fg"
    tmux -L "$socket" send-keys C-j
    wait_anywhere "CHILD-GOT-go"
}
[ -s "$work/modes.after" ] && { cmp -s "$work/modes.before" "$work/modes.after" ||
    fail "the child's terminal modes changed: $(cat "$work/modes.before") then $(cat "$work/modes.after")"; }
wait_anywhere "何かキーを押してください。" || fail "no message after the child"

# Stopped and continued while its message waits on the plain terminal, the
# utility gives the shell its modes, then draws nothing over the message and
# takes a key at once again.
shell=$(tmux -L "$socket" display -p '#{pane_pid}')
utility=$(pgrep -P "$shell" -x qxset)
kill -TSTP "$utility"
wait_anywhere "Stopped" || fail "SIGTSTP did not stop the utility"
tmux -L "$socket" send-keys "stty -g > '$work/modes.stopped'" Enter
wait_file "$work/modes.stopped"
cmp -s "$work/modes.before" "$work/modes.stopped" ||
    fail "stopped after the child, the utility left the shell other modes: $(cat "$work/modes.stopped" 2>/dev/null)"
tmux -L "$socket" send-keys "clear; fg" Enter; sleep 0.5
screen | grep -qF "Path=" && fail "the utility drew its old screen over its message after fg"
tmux -L "$socket" send-keys a
wait_anywhere "終了しました。" || fail "no success box"
screen | grep -qF "Path=" || fail "the selector did not come back"

e2e_finish "Ctrl+Z and fg during a child leave the terminal to the child"
