#!/usr/bin/env bash
# The real binary in tmux at 80 x 25: the main screen with its title and
# function-key bar at their columns, the highlighted field as dark text on
# green, F4 the sub page (its degree signs keep the columns), F10 ends with a
# 2532-byte QXSET.ENV, exit status 0 and the terminal modes as they were.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux python3
e2e_start main
e2e_copy_binary "$work"
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" \
    "stty -g > before; ./qxset; echo \$? > status; stty -g > after; sleep 60"

# The terminal column where `text` starts on `row`, counted with the
# locale's character widths as the terminal counts them.
column_of() {
    row "$1" | python3 -c '
import ctypes, sys
libc = ctypes.CDLL(None); libc.setlocale(6, b"C.UTF-8")
line = sys.stdin.read().rstrip("\n"); text = sys.argv[1]
i = line.find(text)
print(-1 if i < 0 else sum(max(libc.wcwidth(ord(c)), 0) for c in line[:i]))' "$2"
}
expect_column() {  # row text column
    local got
    got=$(column_of "$1" "$2")
    [ "$got" = "$3" ] || fail "\"$2\" on row $1 at column $got, expected $3"
}

wait_for 24 "終了" || { fail "the main screen did not appear"; screen; exit 1; }
expect_column 0 "ＱＸＷ．ＥＸＥカスタマイズユーティリティ" 14
expect_column 2 "ターゲット" 2
expect_column 4 "横方向文字数" 2
expect_column 4 "禁則処理" 42
labels=("読込:3" "実行:10" "メイン:16" "サブ:24" "ﾍｯﾀﾞ:33" "印刷:40" "記憶:54" "呼出:63" "終了:70")
for entry in "${labels[@]}"; do expect_column 24 "${entry%%:*}" "${entry##*:}"; done
expect_column 20 "-----" 0
screen -e | sed -n 5p | grep -qP '\e\[30m\e\[42m136|\e\[30;42m136|\e\[42m\e\[30m136' ||
    fail "the highlighted field is not dark text on green: $(screen -e | sed -n 5p | cat -v)"
screen -e | sed -n 25p | grep -qP '\e\[30m\e\[47m 読込|\e\[30;47m 読込|\e\[47m\e\[30m 読込' ||
    fail "the function-key bar is not dark text on white"

tmux -L "$socket" send-keys F4
wait_for 4 "レフトマージン" || fail "F4 did not show the sub page"
expect_column 4 "文字角度" 42
expect_column 4 "°" 70
expect_column 6 "文字回転角度" 42
for r in 4 6; do
    width=$(row $r | python3 -c '
import ctypes, sys
libc = ctypes.CDLL(None); libc.setlocale(6, b"C.UTF-8")
print(sum(max(libc.wcwidth(ord(c)), 0) for c in sys.stdin.read().rstrip("\n").rstrip()))')
    [ "$width" -le 80 ] || fail "row $r is $width columns wide"
done

tmux -L "$socket" send-keys F10
for _ in $(seq 50); do [ -s "$work/after" ] && break; sleep 0.1; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$work/status" 2>/dev/null)"
size=$(stat -c %s "$work/QXSET.ENV" 2>/dev/null || echo none)
[ "$size" = 2532 ] || fail "QXSET.ENV is $size bytes"
cmp -s "$work/before" "$work/after" || fail "terminal modes changed: $(cat "$work/before") / $(cat "$work/after")"

e2e_finish "main screen: all checks passed"
