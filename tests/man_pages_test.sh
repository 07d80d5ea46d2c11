#!/usr/bin/env bash
# The manual pages as man lays them out at several widths: a DOS path broken at
# the end of a line breaks after its backslash as it is, never with a hyphen
# the reader would take for part of the path.
set -u
root=$1
command -v groff >/dev/null || { echo "SKIP: no groff"; exit 77; }
status=0
for page in man/qxset.1 man/QXW.EXE.1 man/ja/qxset.1 man/ja/QXW.EXE.1; do
    for width in 60 65 70 75 78 80 85 90 100; do
        text=$(groff -k -Tutf8 -man -rLL=${width}n -P-cbou "$root/$page" 2>/dev/null)
        broken=$(grep -n '\\[‐-]$' <<<"$text")
        [ -z "$broken" ] || { echo "FAIL: $page at $width columns: a hyphen after a backslash"; echo "$broken"; status=1; }
    done
done
[ "$status" = 0 ] && echo "PASS: no path in the manual pages is hyphenated"
exit "$status"
