#!/usr/bin/env bash
# The search of the largest ranges, each report written whole: time and peak memory.
# usage: bench/range_bench.sh KORAVEL_REPORT
set -euo pipefail
report=$1
printf '%-12s %10s %12s %8s\n' range seconds "peak memory" lines
for range in 1-556 1-700 1-920 1-930 1-938 0-961 0-999 1-1000; do
    /usr/bin/time -f "%e %M" -o /tmp/koravel-range-time "$report" --range "$range" >/tmp/koravel-range-out
    read -r seconds kib </tmp/koravel-range-time
    printf '%-12s %10s %8.1f MiB %8s\n' "$range" "$seconds" "$(echo "$kib / 1024" | bc -l)" "$(wc -l </tmp/koravel-range-out)"
done
rm -f /tmp/koravel-range-time /tmp/koravel-range-out
