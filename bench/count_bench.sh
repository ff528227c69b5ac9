#!/usr/bin/env bash
# The counter beside its plain peer (single-threaded, std::unordered_map, greedy order): every
# range 1 to 2 through 1 to LAST_ALL counted, the total time of each; then the largest ranges
# alone, with their time and peak memory.
# usage: bench/count_bench.sh KORAVEL_REPORT COUNT_PEER
set -euo pipefail
report=$1 peer=$2
cores=$(nproc)
memory=$(awk '/MemTotal/ {printf "%.0f", $2 / 1048576}' /proc/meminfo)
echo "this machine: $cores cores, $memory GiB"

# usage: all_ranges LAST COMMAND...: seconds to count 1 to 2, 1 to 4, ... 1 to LAST.
all_ranges() {
    local last=$1 started
    shift
    started=$(date +%s.%N)
    for n in $(seq 2 2 "$last"); do "$@" "$n" >/dev/null; done
    echo "$(date +%s.%N) - $started" | bc
}
count() { "$report" --range "$1" --count; }

printf '%-44s %10s %10s\n' "every range from 1 to 2 up to" "koravel" "peer"
for last in 56 60; do
    printf '%-44s %9.2fs %9.2fs\n' "1 to $last" "$(all_ranges "$last" count)" "$(all_ranges "$last" "$peer")"
done
printf '%-44s %9.2fs %10s\n' "1 to 80" "$(all_ranges 80 count)" "(minutes)"

echo
printf '%-12s %24s %10s %12s\n' range count seconds "peak memory"
for n in 80 84 88 92 96 100 106; do
    /usr/bin/time -f "%e %M" -o /tmp/koravel-count-time "$report" --range "$n" --count --memory 20G >/tmp/koravel-count-out
    read -r seconds kib </tmp/koravel-count-time
    printf '%-12s %24s %10s %9.1f GiB\n' "1 to $n" "$(cat /tmp/koravel-count-out)" "$seconds" "$(echo "$kib / 1048576" | bc -l)"
done
rm -f /tmp/koravel-count-time /tmp/koravel-count-out
