#!/usr/bin/env bash
# Builds qxset and the print program QXW.EXE and starts qxset in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
# The test suite and benchmarks are left out: their libraries are test.sh's.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXSET_TESTS=OFF -DQXSET_BENCH=OFF >/dev/null
cmake --build build --target qxset make_sample_exe QXW.EXE
# The utility looks for QXW.EXE in the directory it shows, then along PATH:
# the build directory first on PATH makes it find the print program built here.
PATH="$PWD/build:$PATH" exec ./build/qxset "$@"
