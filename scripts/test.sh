#!/usr/bin/env bash
# Builds the release preset and runs every test (CTest) under a virtual display,
# so that the windowed smoke tests run too, then a part of them under the
# sanitizers. Prints CTest's summaries.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs"
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset release -j "$jobs"

# Then the save store and the boards' store, the input script parser and every
# scene under seeded input (each mode's play from a recorded basket on) again under
# AddressSanitizer and UBSan. Only these programs: the whole suite's sanitizer build is
# more than CI has on two cores (docs/reliability.md). SWISH_ASAN=0 skips it.
if [[ "${SWISH_ASAN:-1}" != 0 ]]; then
  cmake --preset asan-ubsan
  cmake --build --preset asan-ubsan -j "$jobs" --target test_input test_store test_services test_fuzz
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset asan-ubsan -j "$jobs" -L '^test_(input|store|services|fuzz)$'
fi
