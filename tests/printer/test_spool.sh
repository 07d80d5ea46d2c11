#!/usr/bin/env bash
# QXW.EXE and a private cupsd of the test's own: a job per document with the
# PDF byte for byte, copies, media and orientation as the job's options; the
# destination from -P, LPDEST, PRINTER, the CUPS default; a refusing queue, an
# unknown destination, a spooler that does not answer and one that is not
# running: a message, the PDF kept beside the text, status 1; no destination
# at all: the PDF beside the text, status 0.
set -u
# Skipped (status 77, as the end-to-end scripts do) without python3.
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$here/cupsd_private.sh"
cleanup() { cupsd_stop; [ -n "${mute_pid:-}" ] && kill "$mute_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export SOURCE_DATE_EPOCH=1797724800 LC_ALL=C.UTF-8 HOME="$work"

# A copy of the program whose built-in record has `word` (byte offset) set.
with_word() {  # with_word COPY OFFSET VALUE ...
    local copy=$1; shift
    cp "$program" "$copy"
    python3 - "$copy" "$@" <<'PY'
import sys
path, pairs = sys.argv[1], sys.argv[2:]
data = bytearray(open(path, 'rb').read())
at = data.index(b'QXW FLAGS') + 9
at = data.index(b'\xff\xff', at) + 2
for offset, value in zip(pairs[0::2], pairs[1::2]):
    data[at + int(offset):at + int(offset) + 2] = int(value).to_bytes(2, 'little')
open(path, 'wb').write(data)
PY
}

mkdir "$work/docs"
cd "$work/docs" || exit 1
printf 'first file\n' > one.txt
printf 'second file\n' > two.txt
cupsd_start "$work/cups" || exit 1
cupsd_queue q
cupsd_queue other
cupsd_queue closed reject

# One file, the built-in record: the job holds the very PDF -o writes.
"$program" -P q one.txt 2> err || fail "printing to q: $(cat err)"
grep -q "one.txt: job q-" err || fail "no job line: $(cat err)"
cupsd_wait_jobs 1 || fail "the backend received no job"
sleep 1.1  # a second later, so the creation times differ
"$program" -o ref.pdf one.txt || fail "-o ref.pdf"
# Byte for byte but for the creation time cairo stamps into each PDF.
same_pdf() {
    python3 - "$1" "$2" <<'PY'
import re, sys
a, b = (re.sub(rb'/CreationDate \(D:[0-9]+Z?\)', b'', open(p, 'rb').read()) for p in sys.argv[1:3])
sys.exit(0 if a == b else 1)
PY
}
same_pdf "$cups_dir/jobs/1.pdf" ref.pdf || fail "the spooled PDF differs from the one -o writes"
grep -q '^copies=1$' "$cups_dir/jobs/1.args" || fail "copies: $(cat "$cups_dir/jobs/1.args")"
grep -q 'media=A4' "$cups_dir/jobs/1.args" || fail "media: $(cat "$cups_dir/jobs/1.args")"
grep -q 'orientation-requested=3' "$cups_dir/jobs/1.args" || fail "orientation: $(cat "$cups_dir/jobs/1.args")"
lpstat -W completed -o q | grep -q '^q-1 ' || fail "the queue does not list job 1: $(lpstat -W all -o)"
[ -e one.txt.pdf ] && fail "a PDF was left beside the text after a job"

# Copies 3, A5 (/E1), landscape: the job's options; two files, two jobs.
with_word "$work/QXW3.EXE" 16 3 4 1
rm -f "$cups_dir"/jobs/*
"$work/QXW3.EXE" -P q /E1 one.txt two.txt 2> err || fail "copies run: $(cat err)"
cupsd_wait_jobs 2 || fail "two documents did not make two jobs: $(ls "$cups_dir/jobs")"
for args in "$cups_dir"/jobs/*.args; do
    grep -q '^copies=3$' "$args" || fail "copies 3: $(cat "$args")"
    grep -q 'multiple-document-handling=separate-documents-collated-copies' "$args" ||
        fail "copies not asked to be collated: $(cat "$args")"
    grep -q 'media=A5' "$args" || fail "media A5: $(cat "$args")"
    grep -q 'orientation-requested=4' "$args" || fail "landscape: $(cat "$args")"
done
grep -h '^title=' "$cups_dir"/jobs/*.args | sort | tr '\n' ' ' | grep -q 'title=one.txt title=two.txt' ||
    fail "job titles: $(grep -h '^title=' "$cups_dir"/jobs/*.args)"
# continuous_print: one job for both.
rm -f "$cups_dir"/jobs/*
"$program" -P q /@ one.txt two.txt 2> err || fail "/@ run: $(cat err)"
cupsd_wait_jobs 1
sleep 0.3
[ "$(ls "$cups_dir"/jobs/*.args | wc -l)" = 1 ] || fail "/@ made $(ls "$cups_dir"/jobs/*.args | wc -l) jobs"

# odd_even_split: two jobs over the same PDF, the first pass then the second
# (no terminal here, so no waiting between them).
seq 1 350 > long.txt
rm -f "$cups_dir"/jobs/*
"$program" -P q /O long.txt 2> err < /dev/null || fail "/O run: $(cat err)"
cupsd_wait_jobs 2 || fail "/O made $(ls "$cups_dir"/jobs/*.args 2>/dev/null | wc -l) jobs"
grep -q "long.txt: first pass, job q-[0-9]*$" err && grep -q "long.txt: second pass, job q-[0-9]*$" err ||
    fail "/O: the two passes are not named: $(cat err)"
ranges=$(grep -ho 'page-ranges=[0-9-]*' "$cups_dir"/jobs/*.args | sort | tr '\n' ' ')
[ "$ranges" = "page-ranges=1-2 page-ranges=3-4 " ] || fail "/O page ranges: $ranges"
for pdf in "$cups_dir"/jobs/*.pdf; do
    [ "$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')" = 4 ] || fail "/O: $pdf is not the whole document"
done

# Where the job goes: -P, else LPDEST, else PRINTER, else the CUPS default.
dest_of() { sed -n 's/.*: job \(.*\)-[0-9]*$/\1/p' err; }
LPDEST=other PRINTER=q "$program" one.txt 2> err
[ "$(dest_of)" = other ] || fail "LPDEST: $(cat err)"
PRINTER=other "$program" one.txt 2> err
[ "$(dest_of)" = other ] || fail "PRINTER: $(cat err)"
LPDEST=q "$program" -P other one.txt 2> err
[ "$(dest_of)" = other ] || fail "-P before LPDEST: $(cat err)"
lpadmin -d other
"$program" one.txt 2> err
[ "$(dest_of)" = other ] || fail "the CUPS default: $(cat err)"
mkdir -p "$HOME/.cups" && echo 'Default q/draft' > "$HOME/.cups/lpoptions"
"$program" one.txt 2> err
[ "$(dest_of)" = q ] || fail "the user's default before the spooler's: $(cat err)"
rm "$HOME/.cups/lpoptions"

# A stopped queue that accepts jobs keeps the job: said so, status 0.
cupsdisable other
"$program" -P other one.txt 2> err || fail "stopped queue: status $?"
grep -q "job other-[0-9]* (the destination is stopped" err || fail "stopped queue: $(cat err)"
lpstat -o other | grep -q '^other-' || fail "the stopped queue does not hold the job: $(lpstat -W all -o)"
cupsenable other

# Refused, unknown: a message, the PDF kept beside the text, status 1.
expect_kept() {  # expect_kept WHAT TEXT-IN-MESSAGE -- command ...
    local what=$1 text=$2; shift 3
    rm -f one.txt.pdf
    "$@" 2> err
    local status=$?
    [ "$status" = 1 ] || fail "$what: status $status"
    grep -q "$text" err || fail "$what: message $(cat err)"
    grep -q "one.txt.pdf" err || fail "$what: the message does not say where the PDF is: $(cat err)"
    pdfinfo one.txt.pdf >/dev/null 2>&1 || fail "$what: no PDF kept beside the text"
    # Kept with the rights a PDF written beside the text gets, by the umask.
    [ "$(stat -c %a one.txt.pdf)" = "$(umask_mode)" ] ||
        fail "$what: the kept PDF is mode $(stat -c %a one.txt.pdf), not $(umask_mode)"
}
umask 027
umask_mode() { printf '%o' $((0666 & ~0027)); }
expect_kept "refusing queue" "not accepting jobs" -- "$program" -P closed one.txt
expect_kept "unknown destination" "unknown" -- "$program" -P nowhere one.txt

# No destination anywhere: the PDF beside the text, status 0.
lpadmin -x other
lpadmin -x q
lpadmin -x closed
rm -f one.txt.pdf
"$program" one.txt 2> err || fail "no destination: status $?"
grep -q "no printer destination (none is named and the spooler has no default); wrote one.txt.pdf" err ||
    fail "no destination: $(cat err)"
pdfinfo one.txt.pdf >/dev/null 2>&1 || fail "no destination: no one.txt.pdf"

# A spooler that takes the connection and never answers: given up on, not waited for.
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
conns = []
while True:
    c, _ = s.accept(); conns.append(c)
' "$work/mute.sock" &
mute_pid=$!
for _ in $(seq 50); do [ -S "$work/mute.sock" ] && break; sleep 0.05; done
expect_kept "mute spooler" "the spooler at $work/mute.sock did not answer within 0.5 s" -- \
    env CUPS_SERVER="$work/mute.sock" QXW_SPOOL_TIMEOUT=0.5 timeout 60 "$program" -P q one.txt
grep -q "(Success)" err && fail "mute spooler: a failure given as success: $(cat err)"
# With no destination named, its silence is said as such, not as "no default".
rm -f one.txt.pdf
CUPS_SERVER="$work/mute.sock" QXW_SPOOL_TIMEOUT=0.5 "$program" one.txt 2> err
grep -q "no printer destination (the spooler at $work/mute.sock did not answer within 0.5 s); wrote one.txt.pdf" err ||
    fail "no destination, mute spooler: $(cat err)"
kill "$mute_pid"; mute_pid=

# The spooler not running; over TCP, its port is named.
cupsd_stop
expect_kept "spooler down" "does not answer" -- "$program" -P q one.txt
expect_kept "TCP spooler down" "the spooler at 127.0.0.1:9 does not answer" -- \
    env CUPS_SERVER=127.0.0.1:9 QXW_SPOOL_TIMEOUT=0.5 "$program" -P q one.txt

[ "$failures" -eq 0 ] && echo "PASS: spooling"
exit $((failures > 0))
