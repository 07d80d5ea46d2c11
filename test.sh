#!/usr/bin/env bash
# Installs what testing needs (scripts/setup.sh --test), builds everything and
# runs the whole test suite (QXSET_JOBS parallel jobs, by default one per
# processor).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXSET_TESTS=ON -DQXSET_BENCH=ON >/dev/null
cmake --build build -j "${QXSET_JOBS:-$(nproc)}"
ctest --test-dir build --output-on-failure -j "${QXSET_JOBS:-$(nproc)}"
