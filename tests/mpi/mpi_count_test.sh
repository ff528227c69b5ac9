#!/usr/bin/env bash
# koravel-count-mpi under mpirun on this machine, with 1, 2 and 4 ranks of 1 and 2 threads (more
# ranks than cores where need be): each count and each partner's count koravel-report's, a piece
# its piece's; ranks given different arguments refused at once; a count stopped by a signal goes
# on from the ranks' checkpoints, which are checked together; a bad range refused with status 2.
# usage: mpi_count_test.sh KORAVEL_COUNT_MPI KORAVEL_REPORT
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
mpi=$1 report=$2
skip_unless command -v mpirun -- "mpirun (openmpi-bin) is not installed"
fail() { echo "FAILED: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# CI and the fresh roots run as root, which Open MPI refuses unless told.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# Open MPI's own allocations outlive MPI_Finalize, which the sanitizer build would take for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Open MPI's hwloc would look for GPUs on the X displays of the window tests running beside.
export HWLOC_COMPONENTS=-gl
# Shared memory between the ranks of this machine, no network.
run() { mpirun --oversubscribe --mca btl self,vader "$@"; }

for ranks in 1 2 4; do
    for threads in 1 2; do
        for range in 0-25 40 13-46 64 7-20; do
            expected=$("$report" --range "$range" --count)
            got=$(run -np "$ranks" "$mpi" --range "$range" --threads "$threads")
            [ "$got" = "$expected" ] || fail "$range on $ranks ranks of $threads threads: $got, not $expected"
        done
    done
    for what in "--range 26 --partners" "--range 6-19 --partners --piece 2/2" "--range 56 --count --piece 3/7"; do
        # shellcheck disable=SC2086
        expected=$("$report" $what)
        # shellcheck disable=SC2086
        got=$(run -np "$ranks" "$mpi" $what --threads 2)
        [ "$got" = "$expected" ] || fail "$what on $ranks ranks: $got, not $expected"
    done
    echo "ok: $ranks ranks count, and count partners and pieces, as one process does"
done

# usage: split_ranks FIRST_ARGUMENTS -- OTHER_ARGUMENTS: four ranks, the first two given the
# first arguments and the others the others (by the rank Open MPI tells each; its MPMD form
# "a : b" crashes Open MPI 5's mpirun).
split_ranks() {
    timeout 60 mpirun --oversubscribe --mca btl self,vader -np 4 bash -c '
        mpi=$1; shift
        first=(); while [ "$1" != -- ]; do first+=("$1"); shift; done; shift
        if [ "$OMPI_COMM_WORLD_RANK" -lt 2 ]; then exec "$mpi" "${first[@]}"; else exec "$mpi" "$@"; fi
    ' split-ranks "$mpi" "$@"
}

# Ranks that would count different things end together, at once, with one line.
for second in "--range 0-89" "--range 88" "x"; do
    status=0
    # shellcheck disable=SC2086
    said=$(split_ranks --range 90 -- $second 2>&1) || status=$?
    [ "$status" -eq 2 ] && grep -q "^koravel-count-mpi: the ranks were not given the same arguments" <<<"$said" ||
        fail "ranks given --range 90 and $second: status $status, $said"
    [ "$(grep -c "^koravel-count-mpi:" <<<"$said")" -eq 1 ] || fail "ranks given different arguments: more than one line: $said"
done
echo "ok: ranks given different arguments end at once with status 2 and one line"

# The same range written two ways is one range.
said=$(split_ranks --range 90 --threads 1 -- --range 1-90 --threads=1 2>&1) || fail "ranks given --range 90 and 1-90: $said"
[ "$said" = 89740086056548 ] || fail "ranks given --range 90 and --range 1-90: $said"
echo "ok: ranks given one range written two ways count it"

# A count stopped by a scheduler's signal saves every rank's checkpoint at the same step, and
# goes on from them to the same count; another number of ranks, or one rank's file damaged, is
# refused with one line naming the rank.
expected=$("$report" --range 104 --count)
# A stop while the order is planned (a slow or busy machine) has no states to save: the count is
# stopped again, later.
for after in 3 6 12 24; do
    rm -f "$scratch"/checkpoint.rank*
    mpirun --oversubscribe --mca btl self,vader -np 2 "$mpi" --range 104 --threads 1 --checkpoint "$scratch/checkpoint" \
        >"$scratch/out" 2>"$scratch/err" &
    counting=$!
    sleep "$after"
    kill -USR1 "$counting"
    status=0
    wait "$counting" || status=$?
    [ "$status" -eq 130 ] && [ ! -e "$scratch/checkpoint.rank0" ] || break
done
[ "$status" -eq 130 ] && [ -s "$scratch/checkpoint.rank0" ] && [ -s "$scratch/checkpoint.rank1" ] ||
    fail "SIGUSR1 with a checkpoint: status $status, $(cat "$scratch/err")"
turns=$(head -qn1 "$scratch/checkpoint.rank0" "$scratch/checkpoint.rank1" | grep -o " turn [0-9]*" | sort -u | wc -l)
[ "$turns" -eq 1 ] || fail "the ranks' checkpoints are of different turns"
# The ranks' files go on with other threads than they were saved with.
got=$(run -np 2 "$mpi" --range 104 --threads 2 --resume "$scratch/checkpoint")
[ "$got" = "$expected" ] || fail "resumed over 2 ranks: $got, not $expected"
status=0
said=$(run -np 3 "$mpi" --range 104 --resume "$scratch/checkpoint" 2>&1) || status=$?
[ "$status" -eq 1 ] && grep -q "^koravel-count-mpi: rank 2: cannot read the checkpoint '$scratch/checkpoint.rank2': No such file or directory$" <<<"$said" ||
    fail "resumed over 3 ranks: status $status, $said"
printf 'Z' | dd of="$scratch/checkpoint.rank1" bs=1 seek=500000 conv=notrunc status=none
status=0
said=$(run -np 2 "$mpi" --range 104 --resume "$scratch/checkpoint" 2>&1) || status=$?
[ "$status" -eq 1 ] && grep -q "^koravel-count-mpi: rank 1: cannot count: the checkpoint is damaged" <<<"$said" ||
    fail "one rank's checkpoint damaged: status $status, $said"
echo "ok: the ranks' checkpoints are saved at one step on a signal, go on to the same count, and are checked together"

# A rank that the system gives too little memory ends the job with one line that names it.
status=0
said=$(timeout 120 mpirun --oversubscribe --mca btl self,vader -np 2 bash -c '
    [ "$OMPI_COMM_WORLD_RANK" -eq 0 ] || ulimit -v 500000
    exec "$1" --range 104 --threads 1 --memory 100G' out-of-memory "$mpi" 2>&1) || status=$?
if ! sanitized "$mpi"; then
    [ "$status" -eq 1 ] && grep -q "^koravel-count-mpi: rank 1: the system has not enough memory for the count" <<<"$said" ||
        fail "a rank out of memory: status $status, $said"
    echo "ok: a rank out of memory ends the job with status 1 and a line naming it"
fi

status=0
run -np 2 "$mpi" --range 1-7 >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an odd range: status $status"
[ "$(run -np 2 "$mpi" --version)" = "$("$report" --version | sed 's/koravel-report/koravel-count-mpi/')" ] || fail "--version"
[[ $(run -np 2 "$mpi" --help) == *"--checkpoint FILE"* ]] || fail "--help"
echo "ok: a bad range is refused with status 2; --help and --version answer once"
