#!/usr/bin/env bash
# Processor time after each way out (F10, SIGTERM, SIGHUP, SIGINT, the pty
# closed), measured in a pty that tests/e2e/exit_cpu_pty.py holds itself: the
# utility is gone within a second and uses less than 0.1 s after the event.
# (test_exit_paths.sh checks the terminal modes and exit statuses of these exits.)
set -u
binary=$1
. "$(dirname "$0")/lib.sh"
e2e_need python3
e2e_start exit-cpu
e2e_copy_binary "$work"
python3 "$(dirname "$0")/exit_cpu_pty.py" "$work/qxset" "$work"
