#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the tests: the Release
# build's whole suite, the same suite under AddressSanitizer/UBSan, and the
# thread tests under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
jobs="$(nproc)"

run_suite() {
    local build="$1" filter="$2"; shift 2
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "$@" > /dev/null
    cmake --build "$build" --parallel "$jobs"
    (cd "$build" && "$root/tools/with-display.sh" ctest --output-on-failure --parallel "$jobs" --timeout 900 ${filter:+-R "$filter"})
}

echo "== Release build and tests"
run_suite "$root/build" ""

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite "$root/build-asan" "" -DSKARNVEL_SANITIZE=ON -DSKARNVEL_BENCHMARKS=OFF

echo "== ThreadSanitizer (thread tests)"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
run_suite "$root/build-tsan" "Threads" -DSKARNVEL_TSAN=ON -DSKARNVEL_BENCHMARKS=OFF
