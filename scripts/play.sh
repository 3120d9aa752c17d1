#!/usr/bin/env bash
# Builds Throngway (Release) and starts it; every argument goes to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONGWAY_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target throngway -j "$(nproc)"
exec "$build/app/throngway" "$@"
