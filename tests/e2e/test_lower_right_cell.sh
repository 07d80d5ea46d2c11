#!/usr/bin/env bash
# The lower-right cell of the screen is drawn also on terminals with automatic
# margins (TERM=xterm, TERM=linux): a single byte, a changed single byte, a
# reversed colour cell and a double-byte glyph ending there, each shown by
# console_probe in tmux, without scrolling the screen.
set -u
probe=$2/tests/console_probe
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start lower-right
[ -x "$probe" ] || { echo "FAIL: no $probe"; exit 1; }
cp "$probe" "$work/console_probe"

row79=$(printf 'abcdefghij%.0s' 1 2 3 4 5 6 7 8 | cut -c1-79)
row78=${row79:0:78}
for term in xterm linux; do
    socket="qxset-lower-right-$term-$$"  # a server of its own for each terminal type
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" \
        "env TERM=$term ./console_probe '\\x1b[1;1Htop\\x1b[25;1H\\x1b[37m${row79}Z' '\\x1b[25;80HY' \
'\\x1b[25;80H\\x1b[30m\\x1b[7m\\x1b[43mW' '\\x1b[0m\\x1b[25;1H\\x1b[37m${row78}\\x93\\xfa'; sleep 60"
    check() {  # what, expected end of row 25 (with SGR from capture-pane -e)
        for _ in $(seq 30); do
            [ "$(screen | sed -n 1p)" = top ] && screen -e | sed -n 25p | grep -qF -- "$2" && return 0
            sleep 0.1
        done
        fail "$term: $1: row 1 '$(screen | sed -n 1p)', row 25 ends '$(screen -e | sed -n 25p | tail -c 24 | cat -v)'"
    }
    check "a byte in the last cell" "ghiZ"
    tmux -L "$socket" send-keys q
    check "the last cell changed" "ghiY"
    tmux -L "$socket" send-keys q
    check "a reversed yellow cell" "$(printf 'ghi\033[30m\033[43mW')"
    tmux -L "$socket" send-keys q
    check "a double-byte glyph in the last two cells" "gh日"
    tmux -L "$socket" send-keys q
    e2e_cleanup_server
done
e2e_finish "lower-right cell"
