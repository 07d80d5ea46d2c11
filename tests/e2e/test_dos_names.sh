#!/usr/bin/env bash
# The real binary in tmux at 80 x 25 on a directory of mixed names: every entry
# is listed in order, names that fit 8.3 in CP932 once upper-cased as that
# (Japanese in Japanese), the others, and the later of two names alike but for
# case, under their aliases; aliases, an upper-cased name and a Japanese name
# marked and printed with the test child (on PATH as QXW.EXE) reach it as the
# names on the disk; the Path= line shows a UTF-8 directory name in Japanese.
# Then a malformed QXSET_DRIVES stops start-up with one line and status 2.
set -u
binary=$1
build=$2
child="$build/tests/qxw_test_child"
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start dosnames
[ -x "$child" ] || { echo "FAIL: no test child at $child"; exit 1; }

docs="$work/docs"
mkdir "$docs" "$work/bin" "$docs/日本語"
e2e_copy_binary "$work"
cp "$child" "$work/bin/QXW.EXE"
for name in report-2026.txt README.md "a b.txt" 日本.TXT ｶﾅ.TXT notes.txt Notes.TXT 表示.txt; do printf 'text\n' > "$docs/$name"; done

tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$docs" \
    "PATH='$work/bin':\$PATH QXW_TEST_RECORD='$work/record' ../qxset; echo \$? > '$work/status'; sleep 60"

keys() { tmux -L "$socket" send-keys "$@"; sleep 0.2; }
name_on() { row "$1" | cut -c3-14; }  # the name column of a left-hand slot

wait_for 24 "終了" || { fail "the main screen did not appear"; screen; exit 1; }
keys F6
wait_for 2 "Path=" || { fail "F6 did not open the selector"; screen; exit 1; }
wait_for 16 "ｶﾅ" || fail "the listing does not reach ｶﾅ.TXT"
# This directory, parent, the directory 日本語, then the files by name (CP932 order).
expected=("日本語" "AB~1    .TXT" "NOTES   .TXT" "NOTES~1 .TXT" "README  .MD " "REPORT~1.TXT" "日本    .TXT"
          "表示    .TXT" "ｶﾅ      .TXT")
for i in "${!expected[@]}"; do
    r=$((8 + i))
    row "$r" | grep -qF -- "${expected[$i]}" || fail "row $r shows '$(row "$r")', not ${expected[$i]}"
done
row 3 | grep -q "All Files *11" || fail "All Files does not count 11: $(row 3)"

# Mark AB~1.TXT, NOTES~1.TXT (notes.txt), README.MD and 表示.TXT, print.
keys Down Down Space Down Space Space Down Down Space
wait_for 2 "Marked       4" || fail "Marked does not show 4: $(row 2)"
keys F6
wait_for 11 "実行します。よろしいですか。" || fail "no confirmation box"
keys Enter
wait_anywhere "何かキーを押してください。" || { fail "no message after the child"; screen; }
keys a
wait_for 11 "終了しました。" || { fail "no success box"; screen; }
keys b
sleep 0.3

# Into 日本語: the Path= line shows it in Japanese.
keys Up Up Up Up Up Up Up Up
keys Enter
wait_for 2 "\\日本語" || fail "the Path= line does not show 日本語: $(row 2)"
screen | grep -q "譌" && fail "mojibake on the screen"
keys Escape
wait_for 4 "横方向文字数" || fail "Esc did not return to the main screen"
keys F10
e2e_exit_status_0 "$work/status"

[ -s "$work/record" ] || { fail "the child left no record"; exit 1; }
[ "$(field argc)" = 6 ] || fail "argc $(field argc)"
[ "$(field argv2)" = "$(hex "a b.txt")" ] || fail "argv2 $(field argv2)"
[ "$(field argv3)" = "$(hex notes.txt)" ] || fail "argv3 $(field argv3)"
[ "$(field argv4)" = "$(hex README.md)" ] || fail "argv4 $(field argv4)"
[ "$(field argv5)" = "$(hex 表示.txt)" ] || fail "argv5 $(field argv5)"
[ "$(field cwd)" = "$(cd "$docs" && pwd -P)" ] || fail "cwd $(field cwd)"

# A malformed QXSET_DRIVES: one line naming the entry, status 2, no screen.
for setting in "K=$work" "D=" "D=docs" "D=$work/missing"; do
    out=$(QXSET_DRIVES="$setting" "$work/qxset" 2>&1 </dev/null)
    status=$?
    [ "$status" = 2 ] || fail "QXSET_DRIVES=$setting: status $status"
    [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "QXSET_DRIVES=$setting: not one line: $out"
    printf '%s' "$out" | grep -qF "QXSET_DRIVES entry \"$setting\": " || fail "QXSET_DRIVES=$setting: $out"
done

e2e_finish "dos names: all checks passed"
