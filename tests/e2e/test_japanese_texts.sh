#!/usr/bin/env bash
# The utility's own texts in the locale's language, from the catalogue beside
# the program: --help and a usage error in Japanese under a Japanese locale,
# in its own encoding, and in English under LANG=C; the notice of a terminal
# too small centred by its columns on the middle row, and on a terminal
# narrower than it cut after a whole character, never through a double-width
# one; drawn again for the new size when the terminal is resized while still
# too small.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux iconv
e2e_start japanese-texts
for locale in ja_JP.utf8 ja_JP.eucjp ja_JP.sjis; do
    locale -a 2>/dev/null | grep -qix "$locale" || { echo "skipped: no $locale locale (scripts/setup.sh makes it)"; exit 77; }
done
e2e_copy_binary "$work"
cp -r "$(dirname "$binary")/locale" "$work/"
cd "$work" || exit 1

# locale, encoding of its output, first line of --help, a usage error's line
while IFS=';' read -r locale encoding usage unknown <&3; do
    LC_ALL=$locale ./qxset --help >out 2>err || fail "$locale: --help: status $?"
    first=$(iconv -f "$encoding" -t UTF-8 out | head -1)
    [ "$first" = "$usage" ] || fail "$locale: --help starts: $first"
    iconv -f "$encoding" -t UTF-8 out >/dev/null || fail "$locale: --help is not $encoding"
    LC_ALL=$locale ./qxset --frob >out 2>err
    [ "$(iconv -f "$encoding" -t UTF-8 err)" = "$unknown"$'\n'"$usage" ] ||
        fail "$locale: usage error: $(cat err)"
done 3<<'EOF'
ja_JP.UTF-8;UTF-8;使い方: qxset [--help | --version];qxset: '--frob' というオプションはありません
ja_JP.eucJP;EUC-JP;使い方: qxset [--help | --version];qxset: '--frob' というオプションはありません
ja_JP.SJIS;SHIFT_JIS;使い方: qxset [--help | --version];qxset: '--frob' というオプションはありません
C;ASCII;Usage: qxset [--help | --version];qxset: unknown option '--frob'
EOF
LC_ALL=ja_JP.UTF-8 ./qxset --help | grep -qF "マニュアル: man qxset" || fail "--help is not Japanese to its end"

# The notice on a 20-row pane: on row 10 alone, at its column.
notice_is() {  # row, its text, within five seconds
    for _ in $(seq 50); do
        [ "$(row "$1" | sed 's/ *$//')" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# locale, luit's encoding (none: the pane's UTF-8), columns, column, text
while IFS=';' read -r locale luit_encoding columns column text <&3; do
    case=$locale-$columns
    through=""
    if [ "$luit_encoding" != - ]; then
        # A terminal in the locale's encoding (luit between tmux and the
        # utility; EUC-JP decoded by its character sets), under a terminal
        # type whose line drawing lives in the second set.
        [ "$(printf '\245\253' | luit -encoding eucJP -c 2>/dev/null)" = "カ" ] ||
            { echo "$case: luit has no tables here, not tried"; continue; }
        through="luit -encoding $luit_encoding -- env TERM=screen"
    fi
    tmux -L "$socket" -f /dev/null new -d -x "$columns" -y 20 -c "$work" \
        "$through env LANG=$locale LC_ALL=$locale ./qxset; sleep 60"
    notice_is 10 "$(printf '%*s' "$column" '')$text" || fail "$case: not the notice at column $column: $(screen)"
    [ "$(screen | grep -c '[^ ]')" = 1 ] || fail "$case: more than the notice's row: $(screen)"
    e2e_cleanup_server
done 3<<'EOF'
ja_JP.UTF-8;-;60;8;ウィンドウを 80 桁 25 行以上に広げてください
ja_JP.UTF-8;-;27;0;ウィンドウを 80 桁 25 行以
ja_JP.eucJP;eucJP;60;8;ウィンドウを 80 桁 25 行以上に広げてください
ja_JP.SJIS;SJIS;27;0;ウィンドウを 80 桁 25 行以
C;-;60;12;Please enlarge the window to 80 x 25
C;-;30;0;Please enlarge the window to 8
EOF

# A terminal resized while still too small: the notice again, for its new size.
tmux -L "$socket" -f /dev/null new -d -x 60 -y 20 -c "$work" "env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 ./qxset; sleep 60"
notice_is 10 "        ウィンドウを 80 桁 25 行以上に広げてください" || fail "before the resize: $(screen)"
tmux -L "$socket" resize-window -x 27 -y 14
notice_is 7 "ウィンドウを 80 桁 25 行以" || fail "after the resize: $(screen)"
[ "$(screen | grep -c '[^ ]')" = 1 ] || fail "after the resize, more than the notice's row: $(screen)"
e2e_cleanup_server

e2e_finish "the utility's own texts in the locale's language"
