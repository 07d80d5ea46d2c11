#!/usr/bin/env bash
# QXW.EXE ended by a signal while it writes: no temporary file is left, beside
# the target or in TMPDIR, and the program ends as the signal ends it. And a
# text in a directory the user may not write, with no destination: the pages
# go to a temporary PDF that the message names.
set -u
set -m  # a job of its own: a background command would otherwise ignore SIGINT
# Skipped (status 77, as the end-to-end scripts do) without python3.
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
program=$(realpath "$1")
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 HOME="$work" CUPS_SERVER="$work/no-spooler.sock"
mkdir "$work/docs" "$work/tmp"
cd "$work/docs" || exit 1
python3 -c '
import sys
with open("big.txt", "w") as f:
    for i in range(300000): f.write("line %d of a long text to print\n" % i)
'

# interrupted SIGNAL DIR -- command ...: started, the signal sent once a
# temporary file appears in DIR, then DIR must hold no more than before.
interrupted() {
    local sig=$1 dir=$2; shift 3
    local before
    before=$(ls -A "$dir")
    "$@" 2> "$work/err" &
    local pid=$!
    for _ in $(seq 1000); do [ "$(ls -A "$dir")" != "$before" ] && break; sleep 0.02; done
    [ "$(ls -A "$dir")" != "$before" ] || fail "$sig: no temporary file appeared in $dir"
    kill "-$sig" "$pid"
    wait "$pid"
    local status=$?
    [ "$status" -gt 128 ] || fail "$sig: ended with status $status, not by the signal"
    [ "$(ls -A "$dir")" = "$before" ] || fail "$sig: left behind in $dir: $(ls -A "$dir")"
}
interrupted INT "$work/docs" -- "$program" -o out.pdf big.txt
interrupted TERM "$work/docs" -- "$program" -o out.pdf big.txt
interrupted HUP "$work/tmp" -- env TMPDIR="$work/tmp" "$program" -P q big.txt

# A directory that is not the user's to write (another user where we are
# root, else the rights taken away), no destination at all.
printf 'short text\n' > "$work/docs/short.txt"
chmod 755 "$work" "$work/docs"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 || { echo "skipped: no user to become"; exit 77; }
    cp "$program" "$work/QXW.EXE" && chmod 755 "$work/QXW.EXE"
    program="$work/QXW.EXE"
    chown nobody "$work/tmp"
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
else
    chmod a-w "$work/docs"
fi
"${as_user[@]}" env TMPDIR="$work/tmp" "$program" short.txt 2> "$work/err" || fail "read-only directory: status $? $(cat "$work/err")"
kept=$(sed -n 's/^QXW.EXE: no printer destination (.*); wrote \(.*\)$/\1/p' "$work/err")
case "$kept" in "$work/tmp/"*.pdf) ;; *) fail "read-only directory: the message names no temporary PDF: $(cat "$work/err")" ;; esac
[ -n "$kept" ] && pdftotext "$kept" - 2>/dev/null | grep -q "short text" || fail "read-only directory: no pages in '$kept'"
chmod u+w "$work/docs"

[ "$failures" -eq 0 ] && echo "PASS: interrupted runs and read-only directories"
exit $((failures > 0))
