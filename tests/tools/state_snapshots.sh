#!/usr/bin/env bash
# Writes one headless state snapshot per scene for a fixed seed and fixed
# input scripts (drags that score, taps, a tap short of a throw, a drag off
# the screen edge, a pause): a restructuring that keeps behaviour leaves
# every file byte-identical.
#
#   tests/tools/state_snapshots.sh BINARY OUTDIR
#   cmp -s / diff -r OUTDIR_BEFORE OUTDIR_AFTER
#
# Each scene runs two made-up scripts (A leaves the menu for Arcade, B for
# Distance) on one seed, and every script of tests/scenes/data on the seed its
# first line names (those score in the scene they were written for). Per run
# OUTDIR holds SCENE.SCRIPT.json (the --state-out file) and SCENE.SCRIPT.log
# (the debug log without its timing lines).
set -euo pipefail
bin=${1:?usage: state_snapshots.sh BINARY OUTDIR}
out=${2:?usage: state_snapshots.sh BINARY OUTDIR}
seed=${SEED:-20261225}
seconds=${SECONDS_PER_RUN:-75}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A drag from (x0,y0) to (x1,y1) in four steps at time t.
drag() {
    awk -v t="$1" -v x0="$2" -v y0="$3" -v x1="$4" -v y1="$5" 'BEGIN {
        printf "%.4f press %.6f %.6f\n", t, x0, y0
        for (i = 1; i <= 4; ++i)
            printf "%.4f move %.6f %.6f\n", t + i / 60, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4
        printf "%.4f release %.6f %.6f\n", t + 5 / 60, x1, y1 }'
}

script() {  # $1: the menu button the script leaves by
    echo "1.5000 tap $1"
    echo "3.0000 press 0.700000 0.300000"  # a tap: no ball spent
    echo "3.0500 release 0.701000 0.300000"
    # Throws every 3.5 s, in three shapes (the Arcade lob, the Distance lob, a flat one).
    local k t
    for k in $(seq 0 18); do
        t=$(awk -v k="$k" 'BEGIN { printf "%.4f", 4 + 3.5 * k }')
        case $((k % 4)) in
            0) drag "$t" 0.86 0.12 0.765306 0.473518 ;;
            1) drag "$t" 0.60 0.12 0.51 0.42 ;;
            2) drag "$t" 0.86 0.12 0.728885 0.167079 ;;
            3) drag "$t" 0.70 0.30 0.999 0.60 ;;  # runs off the screen edge: cancelled
        esac
    done
    # A pause and its way back, then the quit question answered no.
    echo "20.1000 tap btnGameExitUI"
    echo "21.0000 tap btnResume"
    echo "21.1000 tap btnNo"
    echo "21.2000 tap btnQuitNo"
    echo "30.1000 key escape down"
    echo "30.1500 key escape up"
    echo "31.0000 tap btnResume"
    echo "31.1000 tap btnNo"
    echo "31.2000 tap btnQuitNo"
    local name
    for name in btnRetry btnOk btnHome StartButton; do
        echo "70.0000 tap $name"
    done
}

# Sort by time (stable) so that interleaved lines stay in order.
script btnArcade | sort -s -g -k1,1 >"$work/A.input"
script btnDistance | sort -s -g -k1,1 >"$work/B.input"

declare -A seeds=([A]=$seed [B]=$seed)
data_dir=$(cd "$(dirname "$0")/../scenes/data" && pwd)
for f in "$data_dir"/*.input; do
    name=$(basename "$f" .input)
    cp "$f" "$work/$name.input"
    seeds[$name]=$(head -1 "$f" | sed -n 's/.*--seed \([0-9]*\).*/\1/p')
    [[ -n ${seeds[$name]} ]] || seeds[$name]=$seed
done

for scene in $("$bin" --list-scenes); do
    for s in "${!seeds[@]}"; do
        rm -rf "$work/data"
        timeout 120 "$bin" --headless --scene "$scene" --seed "${seeds[$s]}" --seconds "$seconds" \
            --input "$work/$s.input" --data-dir "$work/data" --state-out "$out/$scene.$s.json" \
            --log "$work/log" >/dev/null 2>&1 || echo "$scene $s: exit $?" >>"$out/exits.txt"
        # Load times and the store's path differ run to run.
        grep -v -E ' in [0-9.]+ ?m?s|store .*: (created|opened)' "$work/log" >"$out/$scene.$s.log" || true
    done
    echo "$scene"
done
