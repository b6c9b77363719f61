#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets and runs each for a while (default 60 s):
#   tools/fuzz.sh [seconds]
# New inputs go to a scratch folder; the seeds in fuzz/corpus/ are only read.
# An input that crashes, hangs or exhausts memory is kept under build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings=build/fuzz/findings
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"
for target in boundary_scan calculation cli_arguments parse_number touchstone; do
    mkdir -p "$scratch/$target"
    echo "== fuzz_$target: $seconds s"
    status=0
    build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$scratch/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$scratch/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -40 "$scratch/$target.log" >&2
        echo "fuzz_$target found a fault; the input is in $findings/" >&2
        exit 1
    fi
done
