#!/usr/bin/env bash
# A locale that cannot write Japanese (LANG=C): after F10 gives the screen
# back, standard error holds one line naming the locale and pointing to a
# UTF-8 one; in a UTF-8 locale it stays empty.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start locale

run_and_quit() {  # locale, directory
    mkdir -p "$2"
    socket="qxset-locale-${2##*/}-$$"
    e2e_copy_binary "$2"
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$2" \
        "env LANG=$1 LC_ALL=$1 ./qxset 2>err; echo \$? > status; sleep 60"
    for _ in $(seq 50); do [ -n "$(screen | sed -n 25p | tr -d ' ')" ] && break; sleep 0.1; done
    sleep 0.2
    tmux -L "$socket" send-keys F10
    for _ in $(seq 50); do [ -s "$2/status" ] && break; sleep 0.1; done
    e2e_cleanup_server
}

run_and_quit C "$work/c"
[ "$(cat "$work/c/status" 2>/dev/null)" = 0 ] || fail "LANG=C: exit status $(cat "$work/c/status" 2>/dev/null)"
[ "$(wc -l <"$work/c/err")" -eq 1 ] || fail "LANG=C: standard error has $(wc -l <"$work/c/err") lines"
grep -q 'the locale C (ANSI_X3.4-1968) cannot show Japanese text; use a UTF-8 locale' "$work/c/err" ||
    fail "LANG=C: no locale line: $(cat "$work/c/err")"

run_and_quit C.UTF-8 "$work/utf8"
[ "$(cat "$work/utf8/status" 2>/dev/null)" = 0 ] || fail "C.UTF-8: exit status"
[ ! -s "$work/utf8/err" ] || fail "C.UTF-8: standard error: $(cat "$work/utf8/err")"

e2e_finish "locale notice"
