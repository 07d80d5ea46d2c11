#!/usr/bin/env bash
# The real binary in tmux at 80 x 25: a QXW.EXE that leaves the terminal
# non-blocking does not break the utility's terminal. Afterwards the
# descriptors are blocking again and the selector comes back whole.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux python3
e2e_start child-terminal

mkdir "$work/bin"
e2e_copy_binary "$work"
cat > "$work/bin/QXW.EXE" <<'CHILD'
#!/usr/bin/env python3
import fcntl, os
for fd in (0, 1, 2):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)
CHILD
chmod 755 "$work/bin/QXW.EXE"
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" "PATH='$work/bin':\$PATH ./qxset; sleep 60"
wait_anywhere "終了" || { fail "the main screen did not appear"; exit 1; }
tmux -L "$socket" send-keys F6; sleep 0.4
tmux -L "$socket" send-keys F6; sleep 0.4
tmux -L "$socket" send-keys Enter
wait_anywhere "何かキーを押してください。" || fail "no message after the child"
utility=$(pgrep -f "^./qxset$" -P "$(tmux -L "$socket" display -p '#{pane_pid}')")
for fd in 0 1 2; do
    flags=$(awk '/^flags:/ {print $2}' "/proc/$utility/fdinfo/$fd")
    (( (8#$flags & 8#4000) == 0 )) || fail "descriptor $fd is still non-blocking ($flags)"
done
tmux -L "$socket" send-keys a
wait_anywhere "終了しました。" || fail "no success box"
tmux -L "$socket" send-keys b; sleep 0.3
screen | grep -qF "Path=" || fail "the selector did not come back"
screen | grep -qF "Logdsk" || fail "the selector's key bar did not come back"

e2e_finish "a child's non-blocking terminal is undone"
