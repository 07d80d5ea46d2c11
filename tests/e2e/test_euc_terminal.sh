#!/usr/bin/env bash
# A terminal that decodes EUC-JP by its character sets (luit between tmux and
# the utility), under a terminal type whose line drawing lives in the second
# set (screen): the Japanese texts stay Japanese, on the main screen and on the
# selector, and the frames stay closed.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux luit
e2e_start euc-terminal
locale -a 2>/dev/null | grep -qix 'ja_JP.eucjp' || { echo "skipped: no ja_JP.eucJP locale"; exit 77; }
# Without its tables (xfonts-encodings) luit passes a JIS X 0208 code on as
# the Unicode code point of the same number (カ, EUC-JP a5 ab, as U+252B).
[ "$(printf '\245\253' | luit -encoding eucJP -c 2>/dev/null)" = "カ" ] ||
    { echo "skipped: luit cannot decode EUC-JP here (are its tables, xfonts-encodings, installed?)"; exit 77; }

e2e_copy_binary "$work"
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" \
    "luit -encoding eucJP -- env LANG=ja_JP.eucJP LC_ALL=ja_JP.eucJP TERM=screen ./qxset; echo \$? > status; sleep 60"
wait_for 0 "カスタマイズユーティリティ" || fail "main screen: the title is not Japanese: $(row 0)"
wait_for 2 "ターゲットファイル" || fail "main screen: $(row 2)"
tmux -L "$socket" send-keys F6
wait_for 2 "Path=" || fail "the selector did not appear: $(screen)"
[ "$(row 1 | cut -c1-4)" = "+---" ] || fail "selector: the frame's top: $(row 1)"
[ "$(row 2 | cut -c1)" = "|" ] || fail "selector: the frame's side: $(row 2)"
wait_anywhere "このﾃﾞｨﾚｸﾄﾘ" || fail "selector: the directory record is not Japanese: $(screen)"
tmux -L "$socket" send-keys F10
wait_for 0 "カスタマイズユーティリティ" || fail "back on the main screen: $(row 0)"
tmux -L "$socket" send-keys F10
e2e_exit_status_0 "$work/status"
e2e_finish "EUC-JP terminal"
