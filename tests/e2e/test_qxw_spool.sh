#!/usr/bin/env bash
# The whole loop with our own QXW.EXE and a private spooler, in tmux at 80 x 25:
# F1 reads the options built into QXW.EXE (row 2: version and path), 40 goes
# into chars_per_line and a new text into the first heading, F2 writes them
# into that QXW.EXE (exactly the 422 bytes of its record change and it still
# runs), F6 marks two files and prints them: the spooler holds two jobs whose
# pages show the new heading, the file names and lines wrapped at 40. Then
# QXW.EXE from the shell prints with the options F2 wrote.
set -u
binary=$1
build=$2
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../printer/cupsd_private.sh"
e2e_start qxw-spool
e2e_need /usr/sbin/cupsd lpadmin pdftotext
trap 'cupsd_stop; e2e_cleanup' EXIT
# The tests' copy of the print program, with the record it was built with
# (build/QXW.EXE may hold one the user wrote with F2).
[ -x "$build/tests/QXW.EXE" ] || { echo "FAIL: no QXW.EXE in $build/tests"; exit 1; }

mkdir "$work/docs" "$work/bin"
e2e_copy_binary "$work"
cp "$build/tests/QXW.EXE" "$work/bin/QXW.EXE"
cp "$work/bin/QXW.EXE" "$work/original.exe"
pattern=ABCDEFGHIJ
printf '%s\n' "$pattern$pattern$pattern$pattern$pattern$pattern$pattern$pattern$pattern$pattern" > "$work/docs/ONE.TXT"
printf 'second file\n' > "$work/docs/TWO.TXT"
cupsd_start "$work/cups" || exit 1
cupsd_queue q

tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work/docs" \
    "PATH='$work/bin':\$PATH QXSET_DRIVES='D=$work/bin' CUPS_SERVER='$CUPS_SERVER' PRINTER=q HOME='$work' \
     ../qxset; echo \$? > '$work/status'; sleep 60"
keys() { tmux -L "$socket" send-keys "$@"; sleep 0.2; }
expect_row() { wait_for "$1" "$2" || { fail "no \"$2\" on row $1: $(row "$1")"; return 1; }; }

expect_row 24 "終了" || { screen; exit 1; }
# F1 from D:\ (the directory of our QXW.EXE).
keys F1
expect_row 22 "ディレクトリ["
keys -l 'D:\'
keys Enter
expect_row 2 '1.40' || screen
expect_row 2 'D:\QXW.EXE'
expect_row 4 '[136]' || fail "F1 did not read the built-in record: $(row 4)"
# chars_per_line 40; the first heading's text.
keys 4 0 Enter
expect_row 4 '[ 40]' || expect_row 4 '[40]'
keys F5
expect_row 4 "ヘッダ１" || screen
keys Right
for _ in $(seq 20); do keys BSpace; done
keys -l 'NEWHEAD %N'
keys Enter
wait_anywhere "NEWHEAD %N" || fail "the heading text did not take"
# F2: the prompt holds the path F1 read from; Enter writes.
keys F2
expect_row 22 'D:\QXW.EXE'
keys Enter
expect_row 21 "ＱＸ．ＥＸＥの書き換えを終了しました。" || screen
keys a
# F6: ONE.TXT and TWO.TXT marked (., .., ONE, TWO; the cursor starts on ..).
keys F6
wait_for 2 "Path=" || { fail "F6 did not open the selector"; screen; exit 1; }
keys Down Space Space
expect_row 2 "Marked       2"
keys F6
expect_row 11 "実行します。よろしいですか。"
keys Enter
wait_anywhere "何かキーを押してください。" || { fail "no message after the child"; screen; }
child_screen=$(screen)
keys a
expect_row 11 "終了しました。"
keys b
keys Escape
expect_row 4 "ヘッダ１"  # back on the page F6 was pressed on
keys F10
for _ in $(seq 50); do [ -s "$work/status" ] && break; sleep 0.1; done

# What the child said on the screen: a job for each file.
grep -q "ONE.TXT: job q-" <<<"$child_screen" || fail "no job line for ONE.TXT: $child_screen"
grep -q "TWO.TXT: job q-" <<<"$child_screen" || fail "no job line for TWO.TXT: $child_screen"

# The spooler holds the two jobs; their pages.
cupsd_wait_jobs 2 || fail "the spooler received $(ls "$cups_dir"/jobs/*.args 2>/dev/null | wc -l) jobs"
[ "$(lpstat -W completed -o q | wc -l)" = 2 ] || fail "the queue lists: $(lpstat -W all -o q)"
squeezed() { pdftotext -layout "$1" - | tr -d ' '; }
check_pages() {  # check_pages PDF NAME WHAT
    local text
    text=$(squeezed "$1")
    grep -q "NEWHEAD$2" <<<"$text" || fail "$3: no new heading with $2: $text"
}
for job in "$cups_dir"/jobs/*.pdf; do
    title=$(sed -n 's/^title=//p' "${job%.pdf}.args")
    check_pages "$job" "$title" "job $title"
done
one=$(grep -l '^title=ONE.TXT' "$cups_dir"/jobs/*.args)
wrapped=$(squeezed "${one%.args}.pdf")
grep -q "$pattern$pattern$pattern$pattern\$" <<<"$wrapped" || fail "no line of 40 characters: $wrapped"
grep -q "$pattern$pattern$pattern${pattern}A" <<<"$wrapped" && fail "a line longer than 40: $wrapped"

# F2 changed exactly the 422 bytes of the record, none at offset 18.
block=$(($(grep -abo 'QXW FLAGS' "$work/original.exe" | cut -d: -f1) + 11))
changed=$(cmp -l "$work/original.exe" "$work/bin/QXW.EXE" | awk '{print $1 - 1}')
[ -n "$changed" ] || fail "F2 changed nothing"
for offset in $changed; do
    [ "$offset" -ge "$block" ] && [ "$offset" -lt $((block + 422)) ] || fail "F2 changed byte $offset"
done
[ "$(stat -c %s "$work/original.exe")" = "$(stat -c %s "$work/bin/QXW.EXE")" ] || fail "F2 changed the length"

# The shell's QXW.EXE (found on PATH) starts with the options F2 wrote.
cd "$work/docs" || exit 1
PATH="$work/bin:$PATH" QXW.EXE -o x.pdf ONE.TXT 2>"$work/err" || fail "QXW.EXE -o x.pdf: $(cat "$work/err")"
check_pages x.pdf ONE.TXT "QXW.EXE -o x.pdf"
shell_text=$(squeezed x.pdf)
grep -q "$pattern$pattern$pattern$pattern\$" <<<"$shell_text" || fail "the shell run does not wrap at 40: $shell_text"
"$work/bin/QXW.EXE" --show-options | grep -qx 'chars_per_line=40' || fail "the record in the file: $("$work/bin/QXW.EXE" --show-options | head -1)"

# The spooler stopped: F6 on ONE.TXT alone; the child says the job did not get
# there and where the pages are; the utility's box says the run failed, and
# the row below it gives the program's exit status.
cupsd_stop
rm -f "$work/status" "$work/docs/ONE.TXT.pdf"
# A server of its own: a new one under the old name could meet the old one ending.
e2e_cleanup_server
socket="$socket-stopped"
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work/docs" \
    "PATH='$work/bin':\$PATH CUPS_SERVER='$CUPS_SERVER' PRINTER=q HOME='$work' ../qxset; echo \$? > '$work/status'; sleep 60"
expect_row 24 "終了" || { screen; exit 1; }
keys F6
wait_for 2 "Path=" || { fail "F6 did not open the selector"; screen; exit 1; }
keys Down F6
expect_row 11 "実行します。よろしいですか。"
keys Enter
wait_anywhere "何かキーを押してください。" || { fail "no message after the child"; screen; }
# (The print program breaks its lines at the terminal's edge between words.)
screen | tr '\n' ' ' | grep -q "ONE.TXT: not printed: the spooler at .* does not answer; the pages are in ONE.TXT.pdf" ||
    fail "no message about the stopped spooler: $(screen)"
keys a
expect_row 11 "実行に失敗しました。" || screen
expect_row 14 "QXW.EXEが終了コード1で終わりました"
keys b
wait_gone 14 "QXW.EXEが終了コード" || fail "the cause stays after the key: $(row 14)"
keys Escape F10
pdfinfo "$work/docs/ONE.TXT.pdf" >/dev/null 2>&1 || fail "the PDF was not kept beside ONE.TXT"

e2e_finish "qxset, our QXW.EXE and the spooler"
