#!/usr/bin/env bash
# Builds the Release tree and starts the player with the given files,
# folders, playlists or streams (or a skin, .vps/.vpz). The player's frame
# shows the skin (the built-in one until a skin is installed) and plays
# what it was given: each argument is one item, in order, the first opened
# as the start opens it, the others appended to its list.
set -euo pipefail
# Paths of the caller's folder, made absolute before the folder changes.
args=()
for a in "$@"; do
  if [ -e "$a" ]; then args+=("$(realpath -- "$a")"); else args+=("$a"); fi
done
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELL_TESTS=OFF -DVELL_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/bin/VellPlayer "${args[@]}"
