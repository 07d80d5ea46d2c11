#!/usr/bin/env bash
# F1, F2 and F8 on the real binary in tmux at 80 x 25, with a sample QXW.EXE
# on drive D: (QXSET_DRIVES): F1 reads its block, F2 writes it back into the
# same file (whose bytes, date and time stay as they were, the block being the
# same), F8 F1 Enter stores it into slot 1, and F10 leaves a QXSET.ENV whose
# slot 1 and current block are the block in the file.
set -u
binary=$1
build=$2
. "$(dirname "$0")/lib.sh"
e2e_need tmux python3
e2e_start exchange

mkdir -p "$work/app" "$work/exe"
e2e_copy_binary "$work/app"
"$build/make_sample_exe" "$work/exe/QXW.EXE" >/dev/null || { echo "FAIL: make_sample_exe"; exit 1; }
touch -d '2001-02-03 04:05:06.123456789' "$work/exe/QXW.EXE"
cp -p "$work/exe/QXW.EXE" "$work/original.exe"
stamp_before=$(stat -c %y "$work/exe/QXW.EXE")

tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work/app" \
    "QXSET_DRIVES='D=$work/exe' ./qxset; echo \$? > status; sleep 60"

# Every wait here is a check of its own.
expect_row() { wait_for "$1" "$2" || { fail "no \"$2\" on row $1: $(row "$1")"; return 1; }; }
keys() { tmux -L "$socket" send-keys "$@"; }

expect_row 24 "終了" || { screen; exit 1; }

# F1: the directory prompt, D:\ typed, the block read and the target line.
keys F1
expect_row 21 "設定を読み込むQXW.EXEのディレクトリを指定してください。"
expect_row 22 "ディレクトリ["
keys -l 'D:\'
keys Enter
expect_row 2 'Version 1.33'
expect_row 2 'D:\QXW.EXE'

# F2: the prompt opens with the path F1 read from; Enter writes.
keys F2
expect_row 21 "設定を書き込むQXW.EXEのディレクトリを指定してください。"
expect_row 22 'D:\QXW.EXE'
keys Enter
expect_row 21 "ＱＸ．ＥＸＥの書き換えを終了しました。"
expect_row 22 "何かキーを押してください。"
keys Enter
expect_row 24 "呼出"

# F8 F1: the confirmation box, Yes.
keys F8
expect_row 24 "設定１"
keys F1
expect_row 11 "設定１に書き込みますよろしいですか。"
expect_row 12 "Yes / No [Y]"
keys Enter
expect_row 24 "記憶"

keys F10
e2e_exit_status_0 "$work/app/status"

cmp -s "$work/exe/QXW.EXE" "$work/original.exe" || fail "QXW.EXE changed although the same block went back"
[ "$(stat -c %y "$work/exe/QXW.EXE")" = "$stamp_before" ] ||
    fail "QXW.EXE date and time changed: $(stat -c %y "$work/exe/QXW.EXE"), was $stamp_before"
python3 - "$work/exe/QXW.EXE" "$work/app/QXSET.ENV" <<'PY' || fail "QXSET.ENV does not hold the block read"
import sys
exe = open(sys.argv[1], "rb").read()
marker = exe.index(b"QXW FLAGS") + 9
lead = exe.index(b"\xff\xff", marker)
assert lead + 2 - marker <= 5, "lead-in too far from the marker"
block = exe[lead + 2:lead + 2 + 422]
settings = open(sys.argv[2], "rb").read()
assert len(settings) == 2532, f"QXSET.ENV is {len(settings)} bytes"
assert settings[0:422] == block, "slot 1 differs from the block in QXW.EXE"
assert settings[5 * 422:] == block, "the current block differs from the block in QXW.EXE"
PY

e2e_finish "exchange: all checks passed"
