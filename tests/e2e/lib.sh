# Shared pieces of the end-to-end scripts (sourced, not run): a scratch
# directory and a tmux server of the script's own, removed at the end, and
# reading and waiting for text on the screen. `e2e_start NAME` first.
e2e_start() {
    socket="qxset-$1-$$"
    work=$(mktemp -d)
    failures=0
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    trap e2e_cleanup EXIT
}
e2e_cleanup_server() {  # the tmux server on $socket and its socket file
    tmux -L "$socket" kill-server 2>/dev/null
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
wait_anywhere() {  # text anywhere on the screen, within five seconds
    for _ in $(seq 50); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
e2e_finish() {  # the PASS line
    [ "$failures" -eq 0 ] && echo "PASS: $*"
    exit $((failures > 0))
}
