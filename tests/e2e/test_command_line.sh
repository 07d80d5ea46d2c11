#!/usr/bin/env bash
# qxset --help and --version answer on standard output with status 0; any
# other argument is a usage error (status 2, one message on standard error);
# none of them touches the terminal: in tmux the pane shows only their text.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need tmux
e2e_start command-line
e2e_copy_binary "$work"
cd "$work" || exit 1

./qxset --help >out 2>err; status=$?
[ "$status" = 0 ] || fail "--help: status $status"
[ ! -s err ] || fail "--help wrote to standard error: $(cat err)"
for text in "Usage: qxset" QXSET_DRIVES XDG_CONFIG_HOME LANG QXSET.ENV "man qxset" "man -L ja qxset"; do
    grep -qF -- "$text" out || fail "--help does not mention $text"
done
awk 'length > 79 { exit 1 }' out || fail "--help has lines over 79 columns"
./qxset --version >out 2>err; status=$?
[ "$status" = 0 ] || fail "--version: status $status"
grep -qE '^qxset [0-9]+\.[0-9]+' out || fail "--version says: $(cat out)"

for arguments in "--frob" "-h x" "file.txt" "--help --version"; do
    # shellcheck disable=SC2086
    ./qxset $arguments >out 2>err; status=$?
    [ "$status" = 2 ] || fail "qxset $arguments: status $status"
    [ ! -s out ] || fail "qxset $arguments wrote to standard output"
    grep -q "^qxset: " err || fail "qxset $arguments: no message: $(cat err)"
    grep -q "^Usage: qxset" err || fail "qxset $arguments: no usage line"
done

# In a terminal: the text stays, the screen is neither cleared nor taken.
tmux -L "$socket" -f /dev/null new -d -x 80 -y 25 -c "$work" \
    "printf 'before\n'; ./qxset --bogus; echo \"status=\$?\"; ./qxset --version; sleep 30"
wait_anywhere "qxset 1" || fail "no version in the terminal: $(screen)"
[ "$(row 0)" = before ] || fail "the screen was cleared: $(screen)"
wait_anywhere "status=2" || fail "no status 2 in the terminal"
screen -e | grep -q $'\e\[' && fail "qxset left attributes on the screen: $(screen -e)"

e2e_finish "qxset --help, --version and usage errors"
