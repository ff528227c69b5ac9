#!/usr/bin/env bash
# The counter beside its plain peer (single-threaded, std::unordered_map, greedy order): every
# range 1 to 2 through 1 to LAST_ALL counted, the total time of each; then the largest ranges
# alone, with their time and peak memory; then pieces beside their whole: the largest piece's
# peak and all pieces' processor time, and 1 to 110, which only pieces fit.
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

# usage: pieces N M: the sum of the M pieces of 1 to N, their largest peak and their processor time.
pieces() {
    local n=$1 m=$2 sum=0 most=0 cpu=0 k seconds user system kib
    for k in $(seq 1 "$m"); do
        /usr/bin/time -f "%e %U %S %M" -o /tmp/koravel-count-time \
            "$report" --range "$n" --count --piece "$k/$m" --memory 20G >/tmp/koravel-count-out
        read -r seconds user system kib </tmp/koravel-count-time
        sum=$(echo "$sum + $(cat /tmp/koravel-count-out)" | BC_LINE_LENGTH=0 bc)
        cpu=$(echo "$cpu + $user + $system" | bc)
        [ "$kib" -gt "$most" ] && most=$kib
    done
    printf '%-12s %24s %9.0fs %9.2f GiB\n' "$m pieces" "$sum" "$cpu" "$(echo "$most / 1048576" | bc -l)"
}
# usage: whole N: the same of the whole count.
whole() {
    local seconds user system kib
    /usr/bin/time -f "%e %U %S %M" -o /tmp/koravel-count-time "$report" --range "$1" --count --memory 20G >/tmp/koravel-count-out
    read -r seconds user system kib </tmp/koravel-count-time
    printf '%-12s %24s %9.0fs %9.2f GiB\n' whole "$(cat /tmp/koravel-count-out)" "$(echo "$user + $system" | bc)" \
        "$(echo "$kib / 1048576" | bc -l)"
}

echo
printf '%-12s %24s %10s %13s\n' "1 to 106" count "cpu time" "largest peak"
whole 106
for m in 4 16 64; do pieces 106 "$m"; done
echo
printf '%-12s %24s %10s %13s\n' "1 to 110" count "cpu time" "largest peak"
pieces 110 16
rm -f /tmp/koravel-count-time /tmp/koravel-count-out
