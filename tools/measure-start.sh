#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the window's start under Xvfb: the time from launch until the window is
# mapped, and the program's peak resident memory, over several runs.
#   tools/measure-start.sh [runs, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
program=build/default/app/levyline
caption='Vendomir. Longueurs de ligne conseillées pour une antenne Lévy.'

display=:93
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
until xwininfo -root >/dev/null 2>&1; do sleep 0.05; done

results=$(mktemp)
for run in $(seq "$runs"); do
    log=$(mktemp)
    start=$(date +%s%N)
    /usr/bin/time -v -o "$log" "$program" 2>/dev/null &
    launcher=$!
    until xwininfo -name "$caption" 2>/dev/null | grep -q 'IsViewable'; do sleep 0.002; done
    shown=$(date +%s%N)
    pkill -TERM -f "^$program\$" || true
    wait "$launcher" 2>/dev/null || true
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    rm -f "$log"
    printf 'run %2d: shown after %4d ms, peak memory %6d KiB\n' "$run" \
        $(((shown - start) / 1000000)) "$rss" | tee -a "$results"
done
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "median: shown after $(awk '{print $5}' "$results" | median) ms," \
    "peak memory $(awk '{print $9}' "$results" | median) KiB"
rm -f "$results"
