#!/usr/bin/env bash
# Builds the release preset and starts the game in a window (extra arguments go to swish).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target swish
exec ./build/release/app/swish "$@"
