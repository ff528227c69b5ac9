#!/usr/bin/env bash
# koravel-count-mpi on this machine with 1, 2, 4 and 8 ranks: the time and the largest peak
# memory of a rank, beside the single-process counter.
# usage: bench/mpi_bench.sh KORAVEL_COUNT_MPI KORAVEL_REPORT [LAST]
set -euo pipefail
mpi=$1 report=$2 last=${3:-100}
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
/usr/bin/time -f "%e %M" -o /tmp/koravel-mpi-time "$report" --range "$last" --count >/dev/null
read -r seconds kib </tmp/koravel-mpi-time
printf '1 to %s: one process, every core: %s s, %.0f MiB\n' "$last" "$seconds" "$(echo "$kib / 1024" | bc -l)"
for ranks in 1 2 4 8; do
    started=$(date +%s.%N)
    said=$(mpirun --oversubscribe --mca btl self,vader -np "$ranks" "$mpi" --stats "$last" 2>&1 >/dev/null)
    printf '%d ranks: %.1f s; %s\n' "$ranks" "$(echo "$(date +%s.%N) - $started" | bc)" "$said"
done
rm -f /tmp/koravel-mpi-time
