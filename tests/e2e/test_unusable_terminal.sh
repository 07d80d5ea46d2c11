#!/usr/bin/env bash
# Where the utility cannot show its screen it says so in one line on stderr and
# ends with status 1, writing nothing: no terminal at all, or a terminal that
# cannot place the cursor.
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need script
e2e_start unusable
e2e_copy_binary "$work"
cd "$work"

./qxset </dev/null >out 2>err
status=$?
[ "$status" -eq 1 ] || fail "without a terminal: status $status"
[ "$(wc -l < err)" -eq 1 ] || fail "without a terminal: not one line on stderr"

# A pty whose terminal type has no cursor addressing.
TERM=dumb script -qec ./qxset /dev/null </dev/null >out 2>&1
status=$?
[ "$status" -eq 1 ] || fail "TERM=dumb: status $status"
grep -q "cannot place the cursor" out || fail "TERM=dumb: no message: $(cat out)"

[ -e QXSET.ENV ] && fail "QXSET.ENV was written"
e2e_finish "unusable terminals are refused"
