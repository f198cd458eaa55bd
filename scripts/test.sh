#!/usr/bin/env bash
# Builds the release preset and runs every test (CTest) under a virtual display,
# so that the windowed smoke tests run too. Prints CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs"
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset release -j "$jobs"
