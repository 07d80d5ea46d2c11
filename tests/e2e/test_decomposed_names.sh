#!/usr/bin/env bash
# The real binary in tmux at 80 x 25 on a directory whose names were written
# decomposed, as some systems write them: か゛ぎ.txt (か, U+3099, ぎ) is listed
# composed, as がぎ.TXT, and cafe U+0301.txt under the alias of café.txt; がぎ.TXT
# marked and printed with the test child (on PATH as QXW.EXE) reaches it by
# its name on the disk, byte for byte.
set -u
binary=$1
build=$2
child="$build/tests/qxw_test_child"
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start decomposed
[ -x "$child" ] || { echo "FAIL: no test child at $child"; exit 1; }

docs="$work/docs"
mkdir "$docs" "$work/bin"
e2e_copy_binary "$work"
cp "$child" "$work/bin/QXW.EXE"
kagi=$(printf '\xe3\x81\x8b\xe3\x82\x99\xe3\x81\x8e.txt')  # か U+3099 ぎ .txt
cafe=$(printf 'cafe\xcc\x81.txt')                          # cafe U+0301 .txt
for name in "$kagi" "$cafe" notes.txt; do printf 'text\n' > "$docs/$name"; done

tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$docs" \
    "PATH='$work/bin':\$PATH QXW_TEST_RECORD='$work/record' ../qxset; echo \$? > '$work/status'; sleep 60"

keys() { tmux -L "$socket" send-keys "$@"; sleep 0.2; }

wait_for 24 "終了" || { fail "the main screen did not appear"; screen; exit 1; }
keys F6
wait_for 2 "Path=" || { fail "F6 did not open the selector"; screen; exit 1; }
wait_for 10 "がぎ" || { fail "the listing does not show がぎ.TXT"; screen; }
# This directory, parent, then the files by name (CP932 order).
expected=("CAF~1   .TXT" "NOTES   .TXT" "がぎ    .TXT")
for i in "${!expected[@]}"; do
    r=$((8 + i))
    row "$r" | grep -qF -- "${expected[$i]}" || fail "row $r shows '$(row "$r")', not ${expected[$i]}"
done
screen | grep -q "かぎ" && fail "the voiced sound mark was dropped: $(screen | grep "かぎ")"

# Mark がぎ.TXT and print it.
keys Down Down Down Space
wait_for 2 "Marked       1" || fail "Marked does not show 1: $(row 2)"
keys F6
wait_for 11 "実行します。よろしいですか。" || fail "no confirmation box"
keys Enter
wait_anywhere "何かキーを押してください。" || { fail "no message after the child"; screen; }
keys a
wait_for 11 "終了しました。" || { fail "no success box"; screen; }
keys b
keys Escape
wait_for 4 "横方向文字数" || fail "Esc did not return to the main screen"
keys F10
e2e_exit_status_0 "$work/status"

[ -s "$work/record" ] || { fail "the child left no record"; exit 1; }
[ "$(field argc)" = 3 ] || fail "argc $(field argc)"
[ "$(field argv2)" = "$(hex "$kagi")" ] || fail "argv2 $(field argv2), not $(hex "$kagi")"

e2e_finish "decomposed names: all checks passed"
