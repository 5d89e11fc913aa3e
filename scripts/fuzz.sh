#!/usr/bin/env bash
# A longer libFuzzer pass over one fuzz target (tests/fuzz/fuzz_<what>.cpp):
# builds the targets with clang, libFuzzer and the sanitizers in build-fuzz/
# (installing clang when it is missing), then runs the target for SECONDS
# (default 600), keeping what it finds in build-fuzz/fuzz-corpus/<target>/.
# Further arguments go to libFuzzer (-jobs=4, -max_len=65536, ...); a crash
# leaves its input in the current folder as crash-<hash>. One input that runs
# longer than a minute is a hang and ends the pass (-timeout=N changes that;
# libFuzzer's own default, 20 minutes, is longer than most passes).
#
#   scripts/fuzz.sh fuzz_mpeg_decode 3600
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh fuzz_<what> [seconds] [libFuzzer options...]}
seconds=${2:-600}
shift
[ $# -gt 0 ] && shift
./scripts/install-deps.sh clang libclang-rt-dev
BUILD=${VELL_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELL_SANITIZE=ON \
  -DVELL_LIBFUZZER=ON -DVELL_TESTS=ON -DVELL_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "$target"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp}
corpus=tests/fuzz/corpus/$target
[ -d "$corpus" ] || corpus=
timeout=-timeout=60
for a in "$@"; do [[ $a == -timeout=* ]] && timeout=; done
exec "$BUILD/tests/fuzz/$target" -max_total_time="$seconds" $timeout "$@" "$BUILD/fuzz-corpus/$target" $corpus
