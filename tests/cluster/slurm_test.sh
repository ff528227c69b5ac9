#!/usr/bin/env bash
# The counters as a cluster runs them, under a one-node Slurm: a job array of pieces whose
# counts add up to the whole, an MPI job of four ranks, and a long count that Slurm stops with a
# signal and a second job goes on with from its checkpoint.
# usage: slurm_test.sh KORAVEL_REPORT KORAVEL_COUNT_MPI
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
source "$here/one_node_slurm.sh"
report=$(realpath "$1") mpi=$(realpath "$2")
for tool in /usr/sbin/slurmctld /usr/sbin/slurmd /usr/sbin/munged sbatch mpirun; do
    skip_unless command -v "$tool" -- "$tool is not installed (slurmctld, slurmd, slurm-client, munge, openmpi-bin)"
done
fail() { echo "FAILED: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'stop_slurm "$scratch/slurm"; rm -rf "$scratch"' EXIT
start_slurm "$scratch/slurm"
cd "$scratch"
# CI and the fresh roots run as root, which Open MPI refuses unless told; the jobs inherit it.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Open MPI's hwloc would look for GPUs on the X displays of the window tests running beside.
export HWLOC_COMPONENTS=-gl

# usage: finished JOB: waits until Slurm no longer runs the job or any task of its array.
finished() {
    local deadline=$((SECONDS + 900))
    while [ -n "$(squeue -h -j "$1" 2>/dev/null)" ]; do
        [ $SECONDS -lt $deadline ] || fail "job $1 did not finish"
        sleep 0.5
    done
}

# usage: exit_code JOB: the exit status of a finished job, as Slurm kept it.
exit_code() {
    scontrol show job "$1" | grep -o " ExitCode=[0-9]*" | head -n 1 | cut -d= -f2
}

# The pieces of a job array, each a task of its own, add up to the whole.
job=$(sbatch --parsable --array=1-8 -o "piece-%a" --wrap "'$report' --range 90 --count --threads 1 --piece \$SLURM_ARRAY_TASK_ID/8")
finished "$job"
[ "$(ls piece-* | wc -l)" -eq 8 ] || fail "the job array left $(ls piece-* | wc -l) pieces"
sum=$(cat piece-* | paste -sd+ | bc)
[ "$sum" = "$("$report" --range 90 --count)" ] || fail "the job array's pieces add up to $sum"
echo "ok: sbatch --array=1-8 counts 1 to 90 in pieces that add up to the whole"

# An MPI job of four tasks, its ranks started by mpirun inside the allocation.
job=$(sbatch --parsable -n 4 -o mpi.out -e mpi.err --wrap "mpirun --mca btl self,vader '$mpi' --range 100 --threads 1")
finished "$job"
[ "$(exit_code "$job")" = 0 ] && [ "$(cat mpi.out)" = "$("$report" --range 100 --count)" ] ||
    fail "the MPI job: $(cat mpi.out mpi.err)"
echo "ok: sbatch -n 4 counts 1 to 100 over four MPI ranks"

# Slurm stops a long count with the signal a job gets before its end; the checkpoint it leaves
# takes a second job on to the count.
# A stop while the order is planned (a slow or busy machine) has no states to save: the count is
# stopped again, later.
for after in 3 6 12 24; do
    rm -f checkpoint
    job=$(sbatch --parsable -o stopped.out --wrap "exec '$report' --range 104 --count --threads 1 --checkpoint '$scratch/checkpoint'")
    deadline=$((SECONDS + 120))
    until [ "$(squeue -h -j "$job" -o %T)" = RUNNING ]; do
        [ $SECONDS -lt $deadline ] || fail "the long count did not start"
        sleep 0.2
    done
    sleep "$after"
    scancel --signal=TERM --full "$job"
    finished "$job"
    [ "$(exit_code "$job")" = 130 ] && [ ! -e checkpoint ] || break
done
[ "$(exit_code "$job")" = 130 ] && [ -s checkpoint ] || fail "the stopped count: exit $(exit_code "$job"), $(cat stopped.out)"
job=$(sbatch --parsable -o resumed.out --wrap "exec '$report' --range 104 --count --threads 2 --resume '$scratch/checkpoint'")
finished "$job"
[ "$(exit_code "$job")" = 0 ] && [ "$(cat resumed.out)" = 432473429472896482 ] ||
    fail "the resumed count: $(cat resumed.out)"
echo "ok: a count stopped by Slurm's SIGTERM goes on in a second job from its checkpoint to the count"
