#!/usr/bin/env bash
# Builds every target with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Installs what is missing first. --quick leaves out the
# tests labelled slow (fuzz passes, real windows under Xvfb, kill loops,
# Icecast streams); other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
quick=()
if [ "${1:-}" = "--quick" ]; then
  quick=(-LE slow)
  shift
fi
./scripts/install-deps.sh
BUILD=${VELL_TEST_BUILD:-build-test}
JOBS=$(nproc)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELL_SANITIZE=ON -DVELL_TESTS=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" "${quick[@]}" "$@"
