#!/usr/bin/env bash
# QXW.EXE --preview in tmux (symbols): the status line names the file, the
# sheet and its pages in the order they print (the folded booklet, the
# odd/even passes), a resize draws at the new size, p prints the shown
# document as a plain run would, and every way out (q, Esc, F10, Ctrl-C, a
# signal, a closed terminal) gives the terminal back as it was: the same
# stty modes, the screen from before, no picture left; so does Ctrl+Z until
# the preview is continued. Without a terminal on
# standard output --preview is a usage error.
set -u
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
e2e_start qxw-preview
e2e_need pdfinfo
export CUPS_SERVER="$work/no-spooler.sock"
cd "$work" || exit 1
lines=$("$program" --show-options | sed -n 's/^lines_per_page=//p')
seq 1 $((lines * 5)) > five.txt   # five logical pages
first_socket=$socket
runs=0
sheets() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }

# $work/run.sh in a tmux server of its own, until the preview's status line shows.
run_in_own_server() {  # ARGS... (for the message)
    e2e_cleanup_server
    runs=$((runs + 1))
    socket="$first_socket-$runs"
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 "bash '$work/run.sh'"
    wait_for 24 " sheet 1 of " || { fail "$*: no status line"; screen; }
}
# A run in a pane of its own: the modes and the screen before, the preview,
# its status, the modes after.
start() {  # ARGS...
    rm -f "$work"/before "$work"/after "$work"/status
    cat > "$work/run.sh" <<RUN
cd '$work'
echo screen-before-the-preview
stty -g > '$work/before'
'$program' --preview=symbols $*
echo \$? > '$work/status'
stty -g > '$work/after'
exec sleep 60
RUN
    run_in_own_server "$@"
}
preview_pid() { pgrep -P "$(tmux -L "$socket" list-panes -F '#{pane_pid}')" -x QXW.EXE; }
# The run is over with STATUS and the terminal is as it was.
handed_back() {  # WAY STATUS
    for _ in $(seq 50); do [ -s "$work/after" ] && break; sleep 0.1; done
    [ "$(cat "$work/status" 2>/dev/null)" = "$2" ] || fail "$1: status $(cat "$work/status" 2>/dev/null), not $2"
    [ -s "$work/after" ] && cmp -s "$work/before" "$work/after" || fail "$1: the terminal modes were not given back"
    screen | grep -q screen-before-the-preview || fail "$1: the screen from before is not back"
    ! screen | grep -q '[▀▄█▌▐▖▗▘▝▚▞]' || fail "$1: a picture is left on the screen"
}

# The booklet: two pages a sheet, in the order they print.
"$program" -o booklet.pdf /I0 five.txt || fail "no booklet PDF"
start /I0 five.txt
status() { row 24; }
status | grep -qF " five.txt  sheet 1 of 3: pages 1, 2  A4 landscape booklet" || fail "booklet status: $(status)"
[ "$(sheets booklet.pdf)" = 3 ] || fail "the booklet PDF has $(sheets booklet.pdf) sheets, the preview 3"
tmux -L "$socket" send-keys Space
wait_for 24 "sheet 2 of 3: pages 3, 4" || fail "Space: $(status)"
tmux -L "$socket" send-keys PgDn
wait_for 24 "sheet 3 of 3: pages 5, blank" || fail "PgDn: $(status)"
# j on the last sheet stays there: k after it shows the one before the last.
tmux -L "$socket" send-keys j k
wait_for 24 "sheet 2 of 3" || fail "past the last sheet, then k: $(status)"
tmux -L "$socket" send-keys Home
wait_for 24 "sheet 1 of 3" || fail "Home: $(status)"
tmux -L "$socket" send-keys End
wait_for 24 "sheet 3 of 3" || fail "End: $(status)"
tmux -L "$socket" send-keys k
wait_for 24 "sheet 2 of 3" || fail "k: $(status)"
tmux -L "$socket" send-keys 1 Enter
wait_for 24 "sheet 1 of 3" || fail "1 Enter: $(status)"
tmux -L "$socket" send-keys 9 Enter
wait_for 24 "no sheet 9 (1-3)" || fail "9 Enter: $(status)"
# Zoomed, the arrows move the view instead of the sheet.
tmux -L "$socket" send-keys +
wait_for 24 "x1.5" || fail "+: $(status)"
tmux -L "$socket" send-keys Down -
wait_gone 24 "x1.5" || fail "-: $(status)"
status | grep -qF "sheet 1 of 3" || fail "Down when zoomed turned the sheet: $(status)"
# A resize: the status line on the new last row, the picture as tall as the rest.
tmux -L "$socket" resize-window -x 100 -y 30
wait_for 29 "sheet 1 of 3" || fail "no status line on row 30 after the resize"
drawn=$(screen | sed -n 1,29p | grep -c '[^ ]')
[ "$drawn" -ge 28 ] || fail "after the resize the picture fills $drawn of 29 rows"
tmux -L "$socket" send-keys q
handed_back q 0

# The odd/even passes: the odd pages first, then the even ones.
start /O five.txt
row 24 | grep -qF "sheet 1 of 6: page 1 (first pass)  A4 portrait" || fail "odd/even status: $(row 24)"
for want in "sheet 2 of 6: page 3 (first pass)" "sheet 3 of 6: page 5 (first pass)" \
            "sheet 4 of 6: page 2 (second pass)" "sheet 5 of 6: page 4 (second pass)" "sheet 6 of 6: blank (second pass)"; do
    tmux -L "$socket" send-keys Down
    wait_for 24 "$want" || fail "odd/even: $(row 24), not $want"
done
tmux -L "$socket" send-keys Escape
handed_back Esc 0

# The text on standard input, the keys from the terminal.
start "< five.txt"
row 24 | grep -qF " (stdin)  sheet 1 of 5: page 1" || fail "standard input: $(row 24)"
tmux -L "$socket" send-keys End
wait_for 24 "sheet 5 of 5" || fail "standard input, End: $(row 24)"
tmux -L "$socket" send-keys q
handed_back "q, text on standard input" 0

# A file that cannot be read is said and the others shown; quit, the status
# says a file failed.
start five.txt no-such-file.txt
tmux -L "$socket" send-keys q
handed_back "q after a file that cannot be read" 1

# Every other way out.
start five.txt
tmux -L "$socket" send-keys F10
handed_back F10 0
start five.txt
tmux -L "$socket" send-keys C-c
handed_back Ctrl-C 130
for sig in TERM HUP INT; do
    start five.txt
    kill -"$sig" "$(preview_pid)"
    handed_back "SIG$sig" $((128 + $(kill -l "$sig")))
done
# A text cut short while it is shown (a log rotated): said, status 1, and
# the terminal given back all the same.
yes 'あいうえおかきくけこ 0123456789' | head -n 200000 > cut.txt
start cut.txt
: > cut.txt
tmux -L "$socket" send-keys End
handed_back "a text cut short" 1
# Ctrl+Z: stopped with the terminal given back; continued (fg), the preview
# again. The shell runs it as a job of its own, as an interactive one does.
start_as_job() {  # ARGS...: as start, as a job of the shell, fg after it stops
    rm -f "$work"/before "$work"/after "$work"/status "$work"/stopped
    cat > "$work/run.sh" <<RUN
set -m
cd '$work'
echo screen-before-the-preview
stty -g > '$work/before'
'$program' --preview=symbols $*
stty -g > '$work/stopped'
sleep 1
fg
echo \$? > '$work/status'
stty -g > '$work/after'
exec sleep 60
RUN
    run_in_own_server "$@"
}
start_as_job five.txt
tmux -L "$socket" send-keys C-z
for _ in $(seq 50); do [ -s "$work/stopped" ] && break; sleep 0.1; done
[ -s "$work/stopped" ] && cmp -s "$work/before" "$work/stopped" || fail "Ctrl+Z: the terminal modes were not given back"
screen | grep -q screen-before-the-preview || fail "Ctrl+Z: the screen from before is not back"
wait_for 24 " sheet 1 of " || fail "fg: no status line"
tmux -L "$socket" send-keys q
handed_back "q after Ctrl+Z" 0
# A closed terminal: the program goes (no terminal is left to check).
start five.txt
pid=$(preview_pid)
tmux -L "$socket" kill-server
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$pid" 2>/dev/null || fail "the preview outlived its terminal"

# p prints the shown document as the run without --preview would.
start -o printed.pdf five.txt
tmux -L "$socket" send-keys p
handed_back p 0
[ "$(sheets printed.pdf 2>/dev/null)" = 5 ] || fail "p: printed.pdf has $(sheets printed.pdf 2>/dev/null) pages, not 5"
# The second of two documents keeps its name among them: printed-2.pdf.
rm -f printed.pdf
head -n "$lines" five.txt > one.txt
start -o printed.pdf five.txt one.txt
tmux -L "$socket" send-keys End
wait_for 24 "document 2 of 2" || fail "End on two documents: $(status)"
tmux -L "$socket" send-keys p
handed_back "p on the second document" 0
[ ! -e printed.pdf ] || fail "p on the second document wrote printed.pdf"
[ "$(sheets printed-2.pdf 2>/dev/null)" = 1 ] || fail "p on the second document: printed-2.pdf has $(sheets printed-2.pdf 2>/dev/null) pages, not 1"

# In a Japanese locale the status line is Japanese; a long name gives way
# from its start to the sheet.
long="長い名前のファイル_2026年12月_第三四半期の報告書.txt"
cp five.txt "$long"
e2e_cleanup_server
socket="$first_socket-ja"
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 \
    "cd '$work'; LC_ALL=ja_JP.UTF-8 '$program' --preview=symbols /I0 '$long'; sleep 60"
wait_for 24 "1/3 枚目: 1, 2 ページ  A4 横 小冊子" || fail "Japanese status line: $(row 24)"
row 24 | grep -qF " ...イル_2026年12月_第三四半期の報告書.txt  1/3" || fail "the long name: $(row 24)"
tmux -L "$socket" send-keys 9 Enter
wait_for 24 "9 枚目はありません (1-3)" || fail "Japanese message: $(row 24)"
e2e_cleanup_server

# No terminal on standard output, or a mode it does not have: usage errors.
"$program" --preview five.txt > out.txt 2> err.txt
[ $? = 2 ] || fail "--preview into a file: status not 2"
grep -q "needs a terminal" err.txt || fail "--preview into a file: $(cat err.txt)"
script -qec "'$program' --preview=pixels five.txt" /dev/null > out.txt 2>&1
[ $? = 2 ] || fail "--preview=pixels: status not 2"
grep -q "unknown preview mode pixels" out.txt || fail "--preview=pixels: $(cat out.txt)"
e2e_finish "QXW.EXE --preview in a terminal"
