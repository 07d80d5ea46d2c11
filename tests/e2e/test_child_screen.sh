#!/usr/bin/env bash
# The real binary in tmux at 80 x 25: a QXW.EXE starts on a cleared screen
# below one line break, and whatever terminal modes it (or something it left
# running) turned on, mouse reporting, bracketed paste, application keypad and
# cursor keys, the alternate screen, are off again once the utility has taken
# the terminal back and once it has ended.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start child-screen

mkdir "$work/bin"
e2e_copy_binary "$work"
flag() { tmux -L "$socket" display -p "#{$1}"; }
start_and_print() {  # the command line run in tmux
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" "$1"
    wait_anywhere "終了" || { fail "the main screen did not appear"; exit 1; }
    e2e_print_cursor_file || fail "F6 did not ask to run the print program"
    wait_anywhere "何かキーを押してください。" || fail "no message after the child"
}

# The child's output starts on row 1 of a screen with nothing else on it.
printf '#!/bin/sh\necho CHILD-LINE\n' > "$work/bin/QXW.EXE"
chmod 755 "$work/bin/QXW.EXE"
start_and_print "echo SHELL-TEXT; PATH='$work/bin':\$PATH ./qxset; sleep 60"
[ -z "$(row 0)" ] || fail "row 0 is not blank: $(row 0)"
[ "$(row 1)" = CHILD-LINE ] || fail "the child's line is not on row 1: $(screen | head -3)"
[ "$(row 3)" = "何かキーを押してください。" ] || fail "the message is not right below the child's output"
screen | grep -qF SHELL-TEXT && fail "the screen was not cleared before the child"
e2e_cleanup_server

# A child that turns the modes on and leaves, and something it left behind
# that turns some on again later.
socket="$socket-modes"
cat > "$work/bin/QXW.EXE" <<CHILD
#!/bin/sh
printf '\033[?1049hIN-ALT\033[?1000h\033[?1002h\033[?1003h\033[?1006h\033[?2004h\033[?1h\033='
(while [ ! -e '$work/go' ]; do sleep 0.1; done; printf '\033[?1000h\033[?2004h') &
CHILD
start_and_print "PATH='$work/bin':\$PATH ./qxset; stty sane; cat -v; sleep 60"
for name in alternate_on mouse_standard_flag mouse_button_flag mouse_any_flag mouse_sgr_flag keypad_flag \
    keypad_cursor_flag; do
    [ "$(flag "$name")" = 0 ] || fail "$name is still on after the child"
done
screen | grep -qF IN-ALT && fail "the child's alternate screen is still shown"
touch "$work/go"
for _ in $(seq 30); do [ "$(flag mouse_standard_flag)" = 1 ] && break; sleep 0.1; done
[ "$(flag mouse_standard_flag)" = 1 ] || fail "the leftover process did not turn mouse reporting on"
tmux -L "$socket" send-keys a
wait_anywhere "終了しました。" || fail "no success box"
tmux -L "$socket" send-keys b; sleep 0.3
tmux -L "$socket" send-keys Escape; sleep 0.6
tmux -L "$socket" send-keys F10
for _ in $(seq 30); do screen | grep -qF "Path=" || break; sleep 0.1; done
sleep 0.3
[ "$(flag mouse_standard_flag)" = 0 ] || fail "mouse reporting is still on after the utility ended"
tmux -L "$socket" set-buffer PASTED
tmux -L "$socket" paste-buffer -p
tmux -L "$socket" send-keys Enter
wait_anywhere PASTED || fail "the paste did not arrive"
screen | grep -qF "200~" && fail "bracketed paste is still on after the utility ended"

e2e_finish "a child starts on a clear screen and its terminal modes are turned off again"
