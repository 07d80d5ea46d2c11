#!/usr/bin/env bash
# Builds everything and runs the whole test suite (QXSET_JOBS parallel jobs,
# by default one per processor).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${QXSET_JOBS:-$(nproc)}"
ctest --test-dir build --output-on-failure -j "${QXSET_JOBS:-$(nproc)}"
