#!/usr/bin/env bash
# End to end: type into a number field, a choice field and a heading text
# (ASCII and Japanese) in a real terminal, quit with F10 and check the current
# block of QXSET.ENV byte for byte.
set -euo pipefail

binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start field-entry

tmux_() { tmux -u -L "$socket" "$@"; }

fail() {
    echo "FAIL: $*" >&2
    tmux_ capture-pane -p -t entry 2>/dev/null >&2 || true
    exit 1
}

# Waits until the screen shows the text (a fixed string).
wait_for() {
    for _ in $(seq 1 100); do
        if tmux_ capture-pane -p -t entry 2>/dev/null | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "the screen never showed '$1'"
}

e2e_copy_binary "$work"
tmux_ -f /dev/null new-session -d -s entry -x 80 -y 25 "cd '$work' && exec ./qxset"
wait_for "Version"

# Number field 0 (characters per line): 250, Enter moves on to field 1.
tmux_ send-keys -t entry 2 5 0 Enter
wait_for "[250]"
# Choice field 1 (kinsoku): 2 shows its label.
tmux_ send-keys -t entry 2 Enter
wait_for "行末のみ"

# Heading page, text of the first heading: Backspace opens the editor as its
# first key and empties the text; then ASCII and Japanese text through the
# terminal, a character CP932 cannot hold (refused), and Enter.
tmux_ send-keys -t entry F5
wait_for "ヘッダ１"
tmux_ send-keys -t entry Right
sleep 0.2
for _ in $(seq 1 20); do tmux_ send-keys -t entry BSpace; done
tmux_ send-keys -t entry H i
tmux_ send-keys -t entry -l "見出"
tmux_ send-keys -t entry -l "한"
sleep 0.2
tmux_ send-keys -t entry Enter
wait_for "Hi見出"
tmux_ send-keys -t entry F10

for _ in $(seq 1 100); do
    tmux_ has-session -t entry 2>/dev/null || break
    sleep 0.1
done
tmux_ has-session -t entry 2>/dev/null && fail "F10 did not end the program"

settings="$work/QXSET.ENV"
[ -f "$settings" ] || fail "no QXSET.ENV was written"
size=$(stat -c %s "$settings")
[ "$size" -eq 2532 ] || fail "QXSET.ENV is $size bytes"

# Bytes of the current block (it starts at offset 2110).
bytes_at() { od -An -tx1 -j "$1" -N "$2" "$settings" | tr -d ' \n'; }
[ "$(bytes_at $((2110 + 0)) 2)" = "fa00" ] || fail "chars_per_line is $(bytes_at 2110 2), not 250"
[ "$(bytes_at $((2110 + 36)) 2)" = "0200" ] || fail "kinsoku is $(bytes_at 2146 2), not 2"

heading_text=$((2110 + 70 + 4))
japanese=$(printf '見出' | iconv -f UTF-8 -t CP932 | od -An -tx1 | tr -d ' \n')
expected="4869${japanese}"
length=$((${#expected} / 2))
zeros=$(printf '00%.0s' $(seq 1 $((40 - length))))
actual=$(bytes_at "$heading_text" 40)
[ "$actual" = "${expected}${zeros}" ] || fail "heading text bytes are $actual, expected ${expected}${zeros}"
echo "PASS"
