#!/usr/bin/env bash
# A one-node Slurm of Debian's packages in a folder of its own: munged with a key of its own,
# slurmctld and slurmd on ports of their own, this machine as controller and node, no cgroups.
# Sourced by the cluster test; start_slurm FOLDER leaves SLURM_CONF set for sbatch and squeue,
# and stop_slurm ends every daemon it started.

start_slurm() {
    local folder=$1 cores port
    cores=$(nproc)
    # Ports of this run's own, so that two runs or a real Slurm on the machine do not meet.
    port=$((20000 + $$ % 20000))
    mkdir -p "$folder/spool" "$folder/state"
    dd if=/dev/urandom of="$folder/munge.key" bs=1024 count=1 status=none
    chmod 400 "$folder/munge.key"
    /usr/sbin/munged --force --origin=127.0.0.1 --key-file="$folder/munge.key" --socket="$folder/munge.socket" \
        --pid-file="$folder/munged.pid" --log-file="$folder/munged.log" --seed-file="$folder/munged.seed"
    cat >"$folder/slurm.conf" <<CONF
ClusterName=koravel
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=$(id -un)
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$folder/munge.socket
CredType=cred/munge
StateSaveLocation=$folder/state
SlurmdSpoolDir=$folder/spool
SlurmctldPidFile=$folder/slurmctld.pid
SlurmdPidFile=$folder/slurmd.pid
SlurmctldLogFile=$folder/slurmctld.log
SlurmdLogFile=$folder/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
SchedulerType=sched/builtin
NodeName=koravel NodeHostname=localhost NodeAddr=127.0.0.1 CPUs=$cores State=UNKNOWN
PartitionName=koravel Nodes=koravel Default=YES MaxTime=INFINITE State=UP
CONF
    # Slurm 23.11 and later set up cgroups unless told there are none to use; 22.05 only where a
    # plugin asks for them.
    local version
    version=$(/usr/sbin/slurmd -V | grep -o "[0-9]*" | head -n 1)
    [ "$version" -lt 23 ] || echo "CgroupPlugin=disabled" >"$folder/cgroup.conf"
    export SLURM_CONF=$folder/slurm.conf
    /usr/sbin/slurmctld -i
    /usr/sbin/slurmd -N koravel
    local deadline=$((SECONDS + 60))
    until [ "$(sinfo -h -n koravel -o %t 2>/dev/null)" = idle ]; do
        if [ $SECONDS -ge $deadline ]; then
            echo "the one-node Slurm did not come up; its logs:"
            tail -n 20 "$folder"/*.log
            return 1
        fi
        sleep 0.5
    done
}

stop_slurm() {
    local folder=$1 pid
    for daemon in slurmd slurmctld munged; do
        pid=$(cat "$folder/$daemon.pid" 2>/dev/null) || continue
        kill "$pid" 2>/dev/null || continue
        # Each has a few seconds to end; the folder goes once they have.
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
}
