#!/usr/bin/env bash
# A screenshot of QXW.EXE --preview in a real graphics terminal: xterm as a
# VT340 (sixel graphics, 256 colour registers) on a private Xvfb display,
# shot with xwd and saved as a PNG once the page is drawn. Used by the
# preview's test and to make the README's picture:
#   tools/preview_screenshot.sh OUT.png COLSxROWS QXW.EXE [ARGS...] FILE
# The terminal's colours are set so that only the paper is bright (the
# status line's reverse video stays dark). Status 77 when the tools are missing.
set -u
out=$1 geometry=$2 program=$3
shift 3
for tool in Xvfb xterm xwd convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d)
xvfb_pid= xterm_pid=
stop() {
    [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap stop EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"
args=$(printf " %q" "$@")
xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm 'XTerm*sixelScrolling: true' \
      -T qxw-preview -fg grey30 -bg black -geometry "$geometry+0+0" \
      -e sh -c "LANG=C.UTF-8 $(printf %q "$program")$args; echo \$? > '$scratch/status'; sleep 60" &
xterm_pid=$!
# Drawn once the bright paper stands still on two shots in a row.
last=
for _ in $(seq 40); do
    sleep 0.25
    xwd -silent -name qxw-preview 2>/dev/null | convert xwd:- "$scratch/shot.png" 2>/dev/null || continue
    bright=$(convert "$scratch/shot.png" -colorspace gray -threshold 80% -format '%[fx:mean]' info: 2>/dev/null)
    if [ -n "$last" ] && [ "$bright" = "$last" ] && [ "$bright" != 0 ]; then
        cp "$scratch/shot.png" "$out"
        exit 0
    fi
    last=$bright
done
echo "no page appeared in the terminal (status $(cat "$scratch/status" 2>/dev/null))"
exit 1
