#!/usr/bin/env bash
# Builds qxset and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target qxset make_sample_exe
exec ./build/qxset "$@"
