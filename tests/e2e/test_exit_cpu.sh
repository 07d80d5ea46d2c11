#!/usr/bin/env bash
# Processor time after each way out (F10, SIGTERM, SIGHUP, SIGINT, the pty
# closed), measured in a pty that tests/e2e/exit_cpu_pty.py holds itself: the
# utility is gone within a second and uses less than 0.1 s after the event.
# (test_exit_paths.sh checks the terminal modes and exit statuses of these exits.)
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v python3 >/dev/null || { echo "python3 missing: skipped"; exit 0; }
python3 "$(dirname "$0")/exit_cpu_pty.py" "$binary" "$work"
