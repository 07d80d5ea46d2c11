#!/usr/bin/env bash
# QXW.EXE's inputs that are not regular files: a pipe on standard input, a
# FIFO nobody writes to yet (said to be waited for, then read), a device that
# never ends (kept in a temporary file that a file size limit stops: a
# message, status 1, nothing left in TMPDIR), a file of the kernel's that
# says it is empty and is not, a file cut short while it is printed (a word
# naming it, status 1, no PDF and no temporary file left).
set -u
program=$(realpath "$1")
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=1797724800 TMPDIR="$work/tmp"
unset LANGUAGE
mkdir "$work/tmp"
cd "$work" || exit 1

# A pipe on standard input.
printf 'from a pipe\n' | "$program" -o pipe.pdf 2> err || fail "pipe: status $?: $(cat err)"
pdftotext pipe.pdf - 2>/dev/null | grep -q 'from a pipe' || fail "pipe: the text is not in the PDF"

# A FIFO with no writer: a word on standard error, then its text once written.
mkfifo fifo.txt
timeout 20 "$program" -o fifo.pdf fifo.txt 2> err &
run=$!
for _ in $(seq 40); do grep -q 'waiting' err && break; sleep 0.05; done
grep -q '^QXW.EXE: fifo.txt: waiting for' err || fail "FIFO: nothing said while waiting: $(cat err)"
printf 'through a fifo\n' > fifo.txt
wait "$run" || fail "FIFO: status $?: $(cat err)"
pdftotext fifo.pdf - 2>/dev/null | grep -q 'through a fifo' || fail "FIFO: the text is not in the PDF"

# A device that never ends fills its temporary file up to the limit.
(ulimit -f 20480; timeout 60 "$program" -o zero.pdf /dev/zero) 2> err
status=$?
[ "$status" = 1 ] || fail "/dev/zero: status $status"
grep -q "^QXW.EXE: /dev/zero: cannot keep the input in $work/tmp: File too large$" err ||
    fail "/dev/zero: $(cat err)"
[ -z "$(ls -A "$work/tmp")" ] || fail "/dev/zero: left $(ls -A "$work/tmp")"
[ -e zero.pdf ] && fail "/dev/zero: a PDF was written"

# A kernel file gives its size as 0 and its text only when read.
if [ -r /proc/version ]; then
    "$program" -o proc.pdf /proc/version 2> err || fail "/proc/version: status $?: $(cat err)"
    word=$(cut -d' ' -f1 /proc/version)
    pdftotext proc.pdf - 2>/dev/null | grep -q "^1 $word" || fail "/proc/version: the text is not in the PDF"
fi

# A file emptied while it is printed, as a log is by its rotation: cut once
# the program has it mapped, long before it could have printed it all.
yes 'あいうえおかきくけこ 0123456789' | head -n 500000 > log.txt
timeout 120 "$program" -o log.pdf log.txt 2> err &
run=$!
for _ in $(seq 200); do grep -q "log.txt" "/proc/$run/maps" 2>/dev/null && break; sleep 0.02; done
: > log.txt
wait "$run"
status=$?
[ "$status" = 1 ] || fail "cut short: status $status: $(cat err)"
grep -q '^QXW.EXE: log.txt: cut short while it was being printed; printing stopped$' err || fail "cut short: $(cat err)"
[ -n "$(ls log.pdf* 2>/dev/null)" ] && fail "cut short: left $(ls log.pdf*)"

[ "$failures" -eq 0 ] && echo "PASS: inputs that are not files"
exit $((failures > 0))
