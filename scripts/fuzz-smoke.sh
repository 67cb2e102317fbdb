#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in their own
# build folder and runs each over its seed corpus for a few seconds. Any crash, sanitizer report or input taking
# more than a second fails the run. Needs clang and libclang-rt-dev (Debian: clang-14 libclang-rt-14-dev).
#   scripts/fuzz-smoke.sh [BUILD_DIR] [SECONDS_PER_FUZZER]
# A longer run of one fuzzer (the nightly size, 1,000,000 executions or more):
#   BUILD_DIR/fuzz/fuzz_NAME -runs=1000000 -timeout=1 -rss_limit_mb=2048 WORK_CORPUS tests/fuzz/corpus/NAME
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-5}
cxx=${CXX:-$(command -v clang++-14 || command -v clang++)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_FUZZ=ON -DKALVO_WERROR=ON \
    -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j"${JOBS:-2}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for corpus in tests/fuzz/corpus/*/; do
    name=$(basename "$corpus")
    # New inputs go to a scratch folder: the seed corpus in the repository stays as committed.
    scratch=$(mktemp -d)
    if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
        "$scratch" "$corpus" >"$scratch.log" 2>&1; then
        echo "fuzz_$name failed:" >&2
        tail -n 60 "$scratch.log" >&2
        status=1
    else
        echo "fuzz_$name: $(grep -m1 'stat::number_of_executed_units' "$scratch.log" | awk '{print $2}') executions"
    fi
    rm -rf "$scratch" "$scratch.log"
done
exit $status
