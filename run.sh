#!/usr/bin/env bash
# Builds the Release tree and starts the player with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELL_TESTS=OFF -DVELL_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/bin/VellPlayer "$@"
