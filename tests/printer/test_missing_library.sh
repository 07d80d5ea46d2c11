#!/usr/bin/env bash
# QXW.EXE when the library that only spooling (libcups) or the preview
# (libchafa) loads cannot be loaded: one line on standard error names it and
# the loader's reason, the status is 1 and nothing is written, neither beside
# the text nor in TMPDIR; a run with -o never loads either.
set -u
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
e2e_start qxw-missing-library
e2e_need script
# Should the broken library be passed over, the run meets no spooler and
# leaves its PDF behind, which the case sees.
export CUPS_SERVER="$work/no-spooler.sock" QXW_SPOOL_TIMEOUT=0.5 TMPDIR="$work/tmp" HOME="$work"
mkdir "$work/libs" "$work/docs" "$work/tmp"
cd "$work/docs" || exit 1
printf 'one line\n' > one.txt
# Found first through LD_LIBRARY_PATH, a file that is no library stops the
# loader there, as a missing or damaged installed one does.
for library in libcups.so.2 libchafa.so.0; do printf 'not a library\n' > "$work/libs/$library"; done
broken() { LD_LIBRARY_PATH="$work/libs" "$@"; }

# ARGS | what the one line says
cases=(
    "-P q one.txt|printing needs libcups.so.2, which cannot be loaded ($work/libs/libcups.so.2: "
    "one.txt|printing needs libcups.so.2, which cannot be loaded ($work/libs/libcups.so.2: "
    "--preview=symbols one.txt|--preview needs libchafa.so.0, which cannot be loaded ($work/libs/libchafa.so.0: "
)
for case in "${cases[@]}"; do
    args=${case%%|*} said=${case#*|}
    # The preview wants a terminal on standard output.
    broken script -qec "'$program' $args 2> '$work/err'" /dev/null > "$work/screen"
    status=$?
    [ "$status" = 1 ] || fail "$args: status $status, not 1"
    [ "$(wc -l < "$work/err")" = 1 ] && grep -qF "QXW.EXE: $said" "$work/err" ||
        fail "$args: said $(cat "$work/err")"
    [ "$(ls -A)" = one.txt ] && [ -z "$(ls -A "$work/tmp")" ] ||
        fail "$args: wrote $(ls -A . "$work/tmp")"
    ! grep -q 'sheet 1 of' "$work/screen" || fail "$args: the preview took the terminal"
done

broken "$program" -o one.pdf one.txt 2> "$work/err" || fail "-o with the libraries broken: $(cat "$work/err")"
[ -s one.pdf ] || fail "-o with the libraries broken wrote no PDF"
e2e_finish "QXW.EXE without libcups or libchafa"
