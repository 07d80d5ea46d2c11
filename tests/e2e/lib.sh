# Shared pieces of the end-to-end scripts (sourced, not run): a scratch
# directory and a tmux server of the script's own, removed at the end, and
# reading and waiting for text on the screen, the exit status after F10 and the
# test child's record. `e2e_start NAME` first.
#
# Every run of the real binary is of a copy in the scratch directory
# (`e2e_copy_binary`), so its QXSET.ENV is the script's own; the per-user
# settings place lies in the scratch directory too.
e2e_start() {
    socket="qxset-$1-$$"
    work=$(mktemp -d)
    failures=0
    export LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$work/.config"
    trap e2e_cleanup EXIT
}
# Copies the binary under test ($binary) to DIRECTORY/qxset (made if need be).
e2e_copy_binary() {
    mkdir -p "$1"
    cp "$binary" "$1/qxset"
}
# A script that cannot run here tells CTest it was skipped (status 77).
e2e_need() {  # command...
    for command in "$@"; do
        command -v "$command" >/dev/null || { echo "skipped: $command is not installed"; exit 77; }
    done
}
e2e_cleanup_server() {  # the tmux server on $socket and its socket file
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
}
e2e_cleanup() {
    e2e_cleanup_server
    rm -rf "$work"
}
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
screen() { tmux -L "$socket" capture-pane -p "$@"; }
row() { screen | sed -n "$(($1 + 1))p"; }
wait_for() {  # text on a row, within five seconds
    for _ in $(seq 50); do
        row "$1" | grep -qF -- "$2" && return 0
        sleep 0.1
    done
    return 1
}
wait_gone() {  # text no longer on a row, within five seconds
    for _ in $(seq 50); do
        row "$1" | grep -qF -- "$2" || return 0
        sleep 0.1
    done
    return 1
}
wait_file() {  # a file that is not empty, within five seconds
    for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}
# From the main screen: F6 opens the selector, F6 on the cursor's file asks,
# Enter runs the print program.
e2e_print_cursor_file() {
    tmux -L "$socket" send-keys F6
    wait_anywhere "Path=" || return 1
    tmux -L "$socket" send-keys F6
    wait_anywhere "実行します。よろしいですか。" || return 1
    tmux -L "$socket" send-keys Enter
}
wait_anywhere() {  # text anywhere on the screen, within five seconds
    for _ in $(seq 50); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
e2e_exit_status_0() {  # after F10: the status the session's command writes to FILE is 0
    for _ in $(seq 50); do [ -s "$1" ] && break; sleep 0.1; done
    [ "$(cat "$1" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$1" 2>/dev/null)"
}
# The test child's record of a run ($work/record): a field's value, which is
# the hex of the bytes it got.
field() { sed -n "s/^$1=//p" "$work/record"; }
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
e2e_finish() {  # the PASS line
    [ "$failures" -eq 0 ] && echo "PASS: $*"
    exit $((failures > 0))
}
