#!/usr/bin/env bash
# koravel-count-mpi under mpirun on this machine, with 1, 2 and 4 ranks (more ranks than cores
# where need be): each count the single-process counter's, for ranges with pairings, from 0, and
# without any; a bad range refused with status 2.
# usage: mpi_count_test.sh KORAVEL_COUNT_MPI KORAVEL_REPORT
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
mpi=$1 report=$2
skip_unless command -v mpirun -- "mpirun (openmpi-bin) is not installed"
fail() { echo "FAILED: $*"; exit 1; }
# CI and the fresh roots run as root, which Open MPI refuses unless told.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# Open MPI's own allocations outlive MPI_Finalize, which the sanitizer build would take for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Shared memory between the ranks of this machine, no network.
mca=(--mca btl self,vader)
for ranks in 1 2 4; do
    for range in 0-25 40 13-46 64; do
        expected=$("$report" --range "$range" --count)
        got=$(mpirun --oversubscribe "${mca[@]}" -np "$ranks" "$mpi" "$range")
        [ "$got" = "$expected" ] || fail "$range on $ranks ranks: $got, not $expected"
    done
    echo "ok: $ranks ranks count as one process does"
done
status=0
mpirun --oversubscribe "${mca[@]}" -np 2 "$mpi" 1-7 >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an odd range: status $status"
echo "ok: a bad range is refused with status 2"
