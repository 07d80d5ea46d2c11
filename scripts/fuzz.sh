#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS seconds (default 60), all at once, from the seeds in
# fuzz/corpus/<target>/ (and fuzz/dict/<target>.dict where there is one) and the
# regression inputs in tests/fuzz_regressions/<target>/.
# An input that breaks an invariant or trips a sanitizer is copied to
# tests/fuzz_regressions/<target>/, where the test suite replays it from then on,
# and the script fails.
#     scripts/fuzz.sh [SECONDS] [TARGET...]      (targets: program exe_block ...)
#     scripts/fuzz.sh long [SECONDS] [TARGET...]
# Long mode (default 600 seconds) tries inputs of any length up to the limit
# from the start, instead of letting them grow slowly: a run of the whole
# program is slow, and its key scripts would otherwise stay a few dozen keys long.
set -euo pipefail
cd "$(dirname "$0")/.."
length=()
timeout=10
if [ "${1:-}" = long ]; then
    shift
    seconds=${1:-600}
    length=(-len_control=0)
    # A script of thousands of keys may walk the selector through large host
    # directories again and again.
    timeout=30
else
    seconds=${1:-60}
fi
shift || true
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQXSET_FUZZ=ON -DQXSET_SANITIZE=ON \
    -DQXSET_TESTS=OFF -DQXSET_BENCH=OFF >/dev/null
cmake --build "$build" -j "${QXSET_JOBS:-$(nproc)}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/fuzz_*.cpp; do
        name=$(basename "$src" .cpp)
        targets+=("${name#fuzz_}")
    done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for target in "${targets[@]}"; do
    # Absolute: the whole-program target works in a directory of its own.
    work="$PWD/$build/fuzz-work/$target"
    rm -rf "$work/artifacts"
    mkdir -p "$work/corpus" "$work/artifacts" "fuzz/corpus/$target" "tests/fuzz_regressions/$target"
    dict=()
    [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=4096 \
        "${length[@]}" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dict[@]}" \
        "$work/corpus" "fuzz/corpus/$target" "tests/fuzz_regressions/$target" >"$work/log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    work="$PWD/$build/fuzz-work/$target"
    status=0
    wait "${pids[$i]}" || status=$?
    # A fuzzer ends without running the exit handlers that remove its scratch directories.
    rm -rf /dev/shm/qxset-fuzz-"${pids[$i]}"-* /tmp/qxset-fuzz-"${pids[$i]}"-* 2>/dev/null || true
    if [ $status -eq 0 ]; then
        echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$') runs, no failure"
    else
        failed=1
        echo "fuzz_$target: FAILED (log: $work/log)"
        grep -E 'invariant broken|ERROR: |SUMMARY' "$work/log" | head -5 | sed 's/^/    /'
        for artifact in "$work"/artifacts/*; do
            [ -f "$artifact" ] || continue
            cp "$artifact" "tests/fuzz_regressions/$target/"
            echo "    saved tests/fuzz_regressions/$target/$(basename "$artifact")"
        done
    fi
done
exit $failed
