#!/usr/bin/env bash
# The real binary in tmux at 80 x 25, started from another directory that
# holds a QXSET.ENV of its own: F10 saves next to the executable whatever its
# path (over 256 bytes, 522 bytes, a name holding 0x01 or a backslash), never
# in the parent or the current directory; in a directory the user may not
# write, into $XDG_CONFIG_HOME/qxset/ made owner-only; through a QXSET.ENV
# link that another user owns, not at all ("QXSET.ENV Write error!", the
# target as it was). The directory renamed while the utility runs and another
# put at its path: F10 writes into the one it started in. Where the host cannot tell where the executable lies
# (no /proc, a memory file), one line says so and nothing is written.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux python3
e2e_start settings-place

mkdir "$work/cwd"
printf 'not ours' > "$work/cwd/QXSET.ENV"

# Runs the copy at $1 (any bytes) from $work/cwd to F10, with the command $3
# (if any) run before F10; the screen is left in $work/screen.
run_to_f10() {
    printf '%s' "$1" > "$work/exe-path"
    cat > "$work/run" <<'RUN'
#!/usr/bin/env bash
exe=$(cat "$1/exe-path")
cd "$1/cwd" && "$exe" 2> "$1/stderr"; echo $? > "$1/status"; sleep 60
RUN
    rm -f "$work/status"
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 "bash '$work/run' '$work'"
    wait_for 24 "終了" || { fail "$2: the main screen did not appear: $(cat "$work/stderr" 2>/dev/null)"; }
    [ -n "${3:-}" ] && eval "$3"
    tmux -L "$socket" send-keys F10
    for _ in $(seq 50); do [ -s "$work/status" ] && break; sleep 0.1; done
    screen > "$work/screen"
    tmux -L "$socket" kill-server 2>/dev/null
}
size_of() { [ -e "$1" ] && stat -c %s "$1" || echo none; }

long=$(printf 'a%.0s' $(seq 120))/$(printf 'b%.0s' $(seq 120))
long522=$(printf 'd%.0s' $(seq 200))/$(printf 'e%.0s' $(seq 200))
for place in "$long" "$long522" $'odd\001name' 'back\slash'; do
    directory="$work/places/$place"
    mkdir -p "$directory"
    e2e_copy_binary "$directory"
    executable="$directory/qxset"
    [ "$place" = "$long522" ] && { executable+=$(printf 'g%.0s' $(seq $((522 - ${#executable})))); mv "$directory/qxset" "$executable"; }
    name=$(printf '%q' "$place" | cut -c1-20)
    [ "$place" = "$long522" ] && [ "${#executable}" -ne 522 ] && fail "522: the path is ${#executable} bytes"
    run_to_f10 "$executable" "$name"
    [ "$(size_of "$directory/QXSET.ENV")" = 2532 ] || fail "$name: no QXSET.ENV beside the executable"
    [ -e "$(dirname "$directory")/QXSET.ENV" ] && fail "$name: QXSET.ENV written in the parent directory"
    [ "$(cat "$work/cwd/QXSET.ENV")" = "not ours" ] || fail "$name: the current directory's QXSET.ENV changed"
    [ "$(cat "$work/status")" = 0 ] || fail "$name: exit status $(cat "$work/status")"
done

# A directory the user may not write: the per-user place, owner-only.
mkdir "$work/ro"
e2e_copy_binary "$work/ro"
chmod 555 "$work/ro"
run_to_f10 "$work/ro/qxset" "read-only"
[ -e "$work/ro/QXSET.ENV" ] && fail "read-only: QXSET.ENV written beside the executable"
[ "$(size_of "$XDG_CONFIG_HOME/qxset/QXSET.ENV")" = 2532 ] || fail "read-only: nothing in $XDG_CONFIG_HOME/qxset"
[ "$(stat -c %a "$XDG_CONFIG_HOME/qxset" 2>/dev/null)" = 700 ] || fail "read-only: the directory is not 0700"
[ "$(stat -c %a "$XDG_CONFIG_HOME/qxset/QXSET.ENV" 2>/dev/null)" = 600 ] || fail "read-only: the file is not 0600"
grep -qF "QXSET.ENV Write error!" "$work/screen" && fail "read-only: a write error"
chmod 755 "$work/ro"

# The directory renamed while the utility runs, another made at its path.
mkdir "$work/moving"
e2e_copy_binary "$work/moving"
run_to_f10 "$work/moving/qxset" "renamed" 'mv "$work/moving" "$work/moved" && mkdir "$work/moving"'
[ "$(size_of "$work/moved/QXSET.ENV")" = 2532 ] || fail "renamed: no QXSET.ENV in the directory it started in"
[ -e "$work/moving/QXSET.ENV" ] && fail "renamed: QXSET.ENV written into the directory now at the path"
grep -qF "QXSET.ENV Write error!" "$work/screen" && fail "renamed: a write error"

# A QXSET.ENV link that another user owns (only root can make one here).
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$work/linked"
    e2e_copy_binary "$work/linked"
    printf 'precious' > "$work/target"
    ln -s "$work/target" "$work/linked/QXSET.ENV"
    chown -h 4242:4242 "$work/linked/QXSET.ENV"
    run_to_f10 "$work/linked/qxset" "foreign link"
    [ "$(cat "$work/target")" = precious ] || fail "foreign link: the target was written"
    grep -qF "QXSET.ENV Write error!" "$work/screen" || fail "foreign link: no write error on the screen"
else
    echo "not root: the foreign link is not tried"
fi

# No /proc: the host cannot tell where the executable lies. (A sanitizer
# build reads its options and checks for leaks through /proc: not tried there.)
if grep -q __asan_init "$binary"; then
    echo "sanitizer build: the case without /proc is not tried"
elif [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
    mkdir "$work/noproc"
    e2e_copy_binary "$work/noproc"
    (cd "$work/cwd" && unshare -m sh -c 'mount -t tmpfs none /proc && exec "$0"' "$work/noproc/qxset" \
        </dev/null >"$work/out" 2>"$work/err")
    status=$?
    [ "$status" -eq 1 ] || fail "no /proc: exit status $status"
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "no /proc: not one line: $(cat "$work/err")"
    grep -q "cannot tell where its executable lies" "$work/err" || fail "no /proc: $(cat "$work/err")"
    [ -e "$work/noproc/QXSET.ENV" ] && fail "no /proc: QXSET.ENV written"
    [ "$(cat "$work/cwd/QXSET.ENV")" = "not ours" ] || fail "no /proc: the current directory's QXSET.ENV changed"
else
    echo "no mount namespace here: the case without /proc is not tried"
fi

# An executable in no directory (a memory file): the kernel names it
# "/memfd:qxset (deleted)", which is not where it lies.
(cd "$work/cwd" && python3 -c '
import os, sys
fd = os.memfd_create("qxset")
os.write(fd, open(sys.argv[1], "rb").read())
os.execve(fd, ["qxset"], dict(os.environ))
' "$binary" </dev/null >"$work/out" 2>"$work/err")
status=$?
[ "$status" -eq 1 ] || fail "memory file: exit status $status"
grep -q "cannot tell where its executable lies" "$work/err" || fail "memory file: $(cat "$work/err")"
[ "$(cat "$work/cwd/QXSET.ENV")" = "not ours" ] || fail "memory file: the current directory's QXSET.ENV changed"
e2e_finish "QXSET.ENV lives beside the executable or in the per-user place, nowhere else"
