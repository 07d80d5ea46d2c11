#!/usr/bin/env bash
# F1 and F2 find the QXW.EXE that F6 runs when the place named has none, and
# F6 says why a run failed, in tmux at 80 x 25:
# - F1 with an empty prompt in a directory without QXW.EXE reads the one on
#   PATH (our print program, the tests' copy), and row 2 shows its path;
# - F2 with the prefilled QXW.EXE writes into that same file;
# - F6 with no QXW.EXE anywhere: the failure box, and below it where it was
#   looked for; with a QXW.EXE on PATH that may not be run: "not executable";
#   with one that ends with status 3: the failure box and the status.
set -u
binary=$1
build=$2
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start print-program-place
[ -x "$build/tests/QXW.EXE" ] || { echo "FAIL: no QXW.EXE in $build/tests"; exit 1; }

mkdir -p "$work/docs" "$work/bin" "$work/empty" "$work/refused" "$work/fails"
e2e_copy_binary "$work"
cp "$build/tests/QXW.EXE" "$work/bin/QXW.EXE"
cp "$work/bin/QXW.EXE" "$work/original.exe"
printf 'one\n' > "$work/docs/ONE.TXT"
printf 'not a program\n' > "$work/refused/QXW.EXE"
chmod 644 "$work/refused/QXW.EXE"
printf '#!/bin/sh\nexit 3\n' > "$work/fails/QXW.EXE"
chmod 755 "$work/fails/QXW.EXE"

keys() { tmux -L "$socket" send-keys "$@"; sleep 0.2; }
start() {  # start PATH-DIRECTORY: qxset in docs with only that directory on PATH before the system's
    e2e_cleanup_server
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work/docs" \
        "PATH='$1':/usr/bin:/bin ../qxset; echo \$? > '$work/status'; sleep 60"
    wait_for 24 "終了" || { fail "the main screen did not appear"; screen; exit 1; }
}
# F6 on ONE.TXT (this directory, parent, ONE.TXT; the cursor starts on the parent).
print_one() {
    keys F6
    wait_for 2 "Path=" || { fail "F6 did not open the selector"; screen; exit 1; }
    keys Down F6
    wait_for 11 "実行します。よろしいですか。" || fail "no confirmation box"
    keys Enter
}

start "$work/bin"
keys F1
wait_for 22 "ディレクトリ[" || fail "no F1 prompt"
keys Enter
wait_for 2 "1.40" || { fail "F1 did not read the program on PATH: $(row 2)"; screen; }
dos_bin=$(printf 'C:%s' "$work/bin/QXW.EXE" | tr / '\\')
tail=${dos_bin: -27}
wait_for 2 "...$tail" || fail "row 2 does not show the path: $(row 2) (wanted ...$tail)"
wait_for 4 "[136]" || fail "F1 did not read the built-in record: $(row 4)"
keys 4 0 Enter
keys F2
wait_for 22 "QXW.EXE" || fail "no F2 prompt"
keys Enter
wait_for 21 "ＱＸ．ＥＸＥの書き換えを終了しました。" || { fail "F2 did not write"; screen; }
keys a
"$work/bin/QXW.EXE" --show-options | grep -qx 'chars_per_line=40' ||
    fail "F2 did not write into the program on PATH"
keys F10
e2e_exit_status_0 "$work/status"

# No QXW.EXE anywhere.
rm -f "$work/status"
start "$work/empty"
print_one
wait_for 11 "実行に失敗しました。" || { fail "no failure box"; screen; }
wait_for 14 "QXW.EXEがこのディレクトリにもPATHにもありません" || fail "no cause: $(row 14)"
keys a
wait_gone 14 "QXW.EXE" || fail "the cause stayed after the key: $(row 14)"
keys Escape F10

# A QXW.EXE that may not be run.
start "$work/refused"
print_one
wait_for 14 "QXW.EXEはありますが実行できません" || fail "no cause for a file that cannot run: $(row 14)"
keys a Escape F10

# One that ends with status 3.
start "$work/fails"
print_one
wait_anywhere "何かキーを押してください。" || fail "no message after the child"
keys a
wait_for 11 "実行に失敗しました。" || { fail "no failure box after status 3"; screen; }
wait_for 14 "QXW.EXEが終了コード3で終わりました" || fail "no exit status: $(row 14)"
keys b Escape F10

e2e_finish "F1 and F2 find the program F6 runs; F6 says why it failed"
