#!/usr/bin/env bash
# The real binary in tmux at 80 x 25, printing: 250 typed into the first field,
# F6, two files marked, F6, Enter, a key after the child, a key on the box,
# Esc, F10. The test child, on PATH as QXW.EXE, records its arguments and the
# 422 bytes at the address it was given: they must be the two names in
# listing order and the live record (the one QXSET.ENV ends with, holding 250).
set -u
binary=$1
build=$2
child="$build/tests/qxw_test_child"
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start print
[ -x "$child" ] || { echo "FAIL: no test child at $child"; exit 1; }

mkdir "$work/docs" "$work/bin"
e2e_copy_binary "$work"
cp "$child" "$work/bin/QXW.EXE"
printf 'one\n' > "$work/docs/ONE.TXT"
printf 'two\n' > "$work/docs/TWO.TXT"
printf 'three\n' > "$work/docs/THREE.TXT"

tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work/docs" \
    "PATH='$work/bin':\$PATH QXW_TEST_RECORD='$work/record' ../qxset; echo \$? > '$work/status'; sleep 60"

keys() { tmux -L "$socket" send-keys "$@"; sleep 0.2; }

wait_for 24 "終了" || { fail "the main screen did not appear"; screen; exit 1; }
keys 2 5 0 Enter
keys F6
wait_for 2 "Path=" || { fail "F6 did not open the selector"; screen; exit 1; }
wait_for 8 "ONE" || fail "the listing does not show ONE.TXT"
# This directory, parent, ONE, THREE, TWO; the cursor starts on the parent.
keys Down Space Space
wait_for 2 "Marked       2" || fail "Marked does not show 2: $(row 2)"
keys F6
wait_for 11 "実行します。よろしいですか。" || fail "no confirmation box"
keys Enter
wait_anywhere "何かキーを押してください。" || { fail "no message after the child"; screen; }
keys a
wait_for 11 "終了しました。" || { fail "no success box"; screen; }
keys b
for _ in $(seq 30); do row 11 | grep -qF "終了しました。" || break; sleep 0.1; done
row 11 | grep -qF "終了しました。" && fail "the box stayed after a key"
keys Escape
wait_for 4 "横方向文字数" || fail "Esc did not return to the main screen"
keys F10
e2e_exit_status_0 "$work/status"

[ -s "$work/record" ] || { fail "the child left no record"; exit 1; }
[ "$(field argc)" = 4 ] || fail "argc $(field argc)"
[ "$(field argv0)" = "$(hex QXW.EXE)" ] || fail "argv0 $(field argv0)"
# "/", ESC, the signed decimal of segment 0x1F00, offset 0.
[ "$(field argv1)" = "$(hex $'/\e520093696')" ] || fail "argv1 $(field argv1)"
[ "$(field argv2)" = "$(hex ONE.TXT)" ] || fail "argv2 $(field argv2)"
[ "$(field argv3)" = "$(hex THREE.TXT)" ] || fail "argv3 $(field argv3)"
[ "$(field cwd)" = "$(cd "$work/docs" && pwd -P)" ] || fail "cwd $(field cwd)"
[ "$(field memory_mode)" = read-only ] || fail "memory $(field memory_mode)"
[ "$(field attempts)" = "map:refused write:refused reopen:refused" ] || fail "the child could write: $(field attempts)"
settings="$work/QXSET.ENV"
[ "$(stat -c %s "$settings" 2>/dev/null)" = 2532 ] || fail "QXSET.ENV missing or of the wrong size"
current=$(tail -c 422 "$settings" | od -An -tx1 -v | tr -d ' \n')
[ "$(field options)" = "$current" ] || fail "the child read $(field options | cut -c1-40)..., the record is ${current:0:40}..."
[ "${current:0:4}" = fa00 ] || fail "the first field does not hold 250: ${current:0:4}"

e2e_finish "print: all checks passed"
