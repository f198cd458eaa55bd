#!/usr/bin/env bash
# Resident size of a windowed Arcade session over time: a throw every 3 s and
# Retry tapped at each end panel, 1280x720 under Xvfb, the dummy audio driver.
# Prints "seconds resident-KB" every 20 s of wall time.
#
#   scripts/windowed-rss.sh [BINARY] [SECONDS]     (default: build/release/app/swish, 600)
set -euo pipefail
bin=${1:-build/release/app/swish}
seconds=${2:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$((seconds / 3))" 'BEGIN {
    for (k = 0; k < n; ++k) {
        t = 2 + 3 * k; x0 = 0.86; y0 = 0.12; x1 = 0.765306; y1 = 0.473518
        printf "%.4f press %.6f %.6f\n", t, x0, y0
        for (i = 1; i <= 4; ++i) printf "%.4f move %.6f %.6f\n", t + i / 60, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4
        printf "%.4f release %.6f %.6f\n", t + 5 / 60, x1, y1
        printf "%.4f tap btnRetry\n", t + 1.5
    } }' >"$work/throws.input"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" sh -c \
    "'$bin' --scene PlayArcade --seed 7 --seconds $seconds --input '$work/throws.input' --data-dir '$work/data' \
     >/dev/null 2>&1 & echo \$! >'$work/pid'; wait" &
runner=$!
while [[ ! -s $work/pid ]]; do sleep 0.1; done
pid=$(cat "$work/pid")
start=$SECONDS
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n $rss ]] && echo "$((SECONDS - start)) $rss"
    sleep 20
done
wait "$runner"
