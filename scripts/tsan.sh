#!/usr/bin/env bash
# Builds the player, its tests and the platform's with ThreadSanitizer
# (build-tsan/) and runs them: every test of the player, its session of the
# real program among them (PlayerProgramTest.HandOversSettingsAlarmAndAStation-
# InOneSession), and the platform's thread, sync and message tests. A race
# fails the run; each report is in the failing test's output. Arguments go to
# ctest (-R HandOversSettings for the session alone).
#
# The platform tells the sanitizer what its own sync objects order
# (platform/core/kernel/SanitizerSync.h). scripts/tsan.supp holds the races
# let through, each with the reason it is benign.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${VELL_TSAN_BUILD:-build-tsan}
JOBS=${VELL_JOBS:-$(nproc)}
# -O1: a sanitizer run at -O0 is several times slower, for no better report.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DVELL_TSAN=ON -DVELL_TESTS=ON -DVELL_BENCH=OFF >/dev/null
# Only what the tests below run: the player's tests load the program folder's
# programs, plug-ins and libraries.
cmake --build "$BUILD" -j "$JOBS" --target test_player test_core test_ui VellPlayer VPNotify vellzip vellimg \
  vell_data

export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
# This sanitizer's runtime cannot map its shadow beside a kernel that spreads
# programs over more than 28 bits of address: such a host runs the tests
# without address randomisation.
run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then
  run=(setarch "$(uname -m)" -R)
fi
cd "$BUILD"
# With arguments (say -R PlayerProgramTest): those tests of the three programs.
if [ $# -gt 0 ]; then
  exec "${run[@]}" ctest --output-on-failure -j "$JOBS" -L '^test_(player|core|ui)$' "$@"
fi
status=0
"${run[@]}" ctest --output-on-failure -j "$JOBS" -L '^test_player$' || status=1
"${run[@]}" ctest --output-on-failure -j "$JOBS" -L '^test_(core|ui)$' \
  -R '^(Mutex|NamedMutex|Event|Wait|Semaphore|CriticalSection|Interlocked|Thread|HandleTable|SanitizerSync|MessageQueueTest|MessageSanitizer|CrossProcessTest)\.' \
  || status=1
exit $status
