#!/usr/bin/env bash
# koravel-count-mpi on this machine with 1, 2 and 4 ranks of as many threads as koravel-report is
# given: the time and the largest peak memory of a rank (as the kernel reports it), beside the
# single process. Ranks are not bound to a core each (Open MPI binds them so by default), so that
# a rank's threads can run on as many cores as the single process's.
# usage: bench/mpi_bench.sh KORAVEL_COUNT_MPI KORAVEL_REPORT [LAST [THREADS]]
set -euo pipefail
mpi=$1 report=$2 last=${3:-100} threads=${4:-2}
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
/usr/bin/time -f "%e %M" -o "$timing" "$report" --range "$last" --count --threads "$threads" >/dev/null
read -r seconds kib <"$timing"
printf '1 to %s, koravel-report, %s threads: %s s, %.0f MiB\n' "$last" "$threads" "$seconds" "$(echo "$kib / 1024" | bc -l)"
for ranks in 1 2 4; do
    started=$(date +%s.%N)
    said=$(mpirun --oversubscribe --bind-to none --mca btl self,vader -np "$ranks" "$mpi" --range "$last" --threads "$threads" --stats 2>&1 >/dev/null)
    printf 'koravel-count-mpi: %.1f s; %s\n' "$(echo "$(date +%s.%N) - $started" | bc)" "$said"
done
