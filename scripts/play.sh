#!/usr/bin/env bash
# Sets up, builds and plays. Opens a window; without a display it says so and
# plays headless with the bot so that something visible still happens.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRUNNER_TESTS=OFF -DRUNNER_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target runner
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display found: the bot plays headless instead (60 simulated seconds unless --seconds says otherwise)."
  exec build/runner --headless --autoplay --summary --seconds 60 "$@"
fi
exec build/runner "$@"
