#!/usr/bin/env bash
# Builds the Release tree and starts the player with the given files,
# folders, playlists or streams (or a skin, .vps/.vpz). The player's frame
# shows the skin (the built-in one until a skin is installed) and plays
# what it was given. With several arguments the first starts the player and
# each further one is handed to it as a second start would hand it over:
# appended to its list.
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
player=build/bin/VellPlayer
if [ ${#args[@]} -le 1 ]; then
  exec "$player" "${args[@]}"
fi
"$player" "${args[0]}" &
first=$!
# A start with a Notify text the player does not know ends with 0 once it
# handed it to the running player (waiting for its window while it starts),
# and at once with 1 while no player runs yet.
until status=0; "$player" NotifyReady || status=$?; [ "$status" -eq 0 ]; do
  kill -0 "$first" 2>/dev/null || exit 1
  sleep 0.2
done
for a in "${args[@]:1}"; do "$player" "$a" || true; done
wait "$first"
