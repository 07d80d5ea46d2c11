#!/usr/bin/env bash
# F1 and F2 on a 4 GiB QXW.EXE (sparse, a fresh file each run so that none of
# it is cached yet), the version tag, the marker and the block at its end: the
# long pass shows on row 21 that it is working, and a terminate signal sent in
# the middle of it ends the utility within a second with status 143, the file
# left as it was (length, time to the nanosecond, its first and last bytes).
set -u
binary=$1
build=$2
. "$(dirname "$0")/lib.sh"
e2e_need tmux python3
e2e_start long-scan

mkdir -p "$work/app" "$work/exe"
e2e_copy_binary "$work/app"
"$build/make_sample_exe" "$work/sample.exe" >/dev/null || { echo "FAIL: make_sample_exe"; exit 1; }
exe="$work/exe/QXW.EXE"
python3 - "$work/sample.exe" "$exe" <<'PY' || { echo "FAIL: could not lay out the large file"; exit 1; }
import os, sys
sample = open(sys.argv[1], "rb").read()
cut = sample.index(b"Version")
size = 4 << 30
with open(sys.argv[2], "wb") as out:
    out.write(sample[:cut])
    out.truncate(size)
    out.seek(size - (len(sample) - cut))
    out.write(sample[cut:])
PY
touch -d '2001-02-03 04:05:06.123456789' "$exe"
head_before=$(head -c 4096 "$exe" | md5sum)
tail_before=$(tail -c 4096 "$exe" | md5sum)
stat_before=$(stat -c '%s %y' "$exe")

progress="ＱＸ．ＥＸＥを調べています"

# One run: the utility in the directory of QXW.EXE, the command key, Enter at
# its prompt, the signal once the pass shows its progress.
run_and_stop() {
    local label=$1 key=$2
    rm -f "$work/pid" "$work/status"
    # A tmux server of its own for each run (the one before may still be going away).
    tmux -L "$socket" kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
    socket="qxset-long-scan-$label-$$"
    tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work/exe" \
        "sh -c 'echo \$\$ > \"$work/pid\"; exec \"$work/app/qxset\"'; echo \$? > \"$work/status\"; sleep 60"
    wait_for 24 "終了" || { fail "$label: the main screen did not come up"; return; }
    tmux -L "$socket" send-keys "$key"
    wait_for 22 "ディレクトリ[" || { fail "$label: no prompt"; return; }
    tmux -L "$socket" send-keys Enter
    wait_for 21 "$progress" || { fail "$label: the long pass showed no progress: $(row 21)"; return; }
    local shown
    shown=$(row 21)
    local start
    start=$(date +%s%N)
    kill -TERM "$(cat "$work/pid")"
    for _ in $(seq 300); do [ -s "$work/status" ] && break; sleep 0.01; done
    local took=$((($(date +%s%N) - start) / 1000000))
    [ -s "$work/status" ] || { fail "$label: still running 3 s after the signal"; return; }
    [ "$took" -lt 1000 ] || fail "$label: the signal took $took ms to end the utility"
    [ "$(cat "$work/status")" = 143 ] || fail "$label: exit status $(cat "$work/status"), not 143"
    echo "$label: progress \"$shown\", ended $took ms after the signal"
}

run_and_stop F1 F1
run_and_stop F2 F2

[ "$(stat -c '%s %y' "$exe")" = "$stat_before" ] || fail "QXW.EXE length or time changed: $(stat -c '%s %y' "$exe")"
[ "$(head -c 4096 "$exe" | md5sum)" = "$head_before" ] || fail "the start of QXW.EXE changed"
[ "$(tail -c 4096 "$exe" | md5sum)" = "$tail_before" ] || fail "the end of QXW.EXE (its block) changed"
[ -e "$work/app/QXSET.ENV" ] && fail "a stopped run wrote QXSET.ENV"

e2e_finish "long scan: progress shown, a signal ends F1 and F2 within a second, QXW.EXE untouched"
