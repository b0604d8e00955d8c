#!/usr/bin/env bash
# Brings up a single-node Slurm on this machine (munged, slurmctld and slurmd on localhost, all
# state, sockets and logs in SCRATCH, ports that are free), runs a sweep as a job array with
# cluster/slurm/sweep.sbatch, waits for its merge job and compares the merged table and points CSV
# with the sweep run at once. Fails with the reason, and the daemons' logs, when Slurm cannot be
# brought up. Whatever the outcome it cancels its jobs, stops the daemons it started by their
# process ids, ends any process left that belongs to its cluster, and removes SCRATCH.
#   slurm_test.sh QUILLANE_SIM SOURCE_DIR SCRATCH
set -euo pipefail
sim=$1 source=$2 scratch=$3
shards=4
batch=(--runs 2000 --seed 21 --sweep 'loss=0.1,0.3,0.5')

daemons=()  # pids, in the order started
fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/log/*; do
    [[ -f $log ]] && { echo "--- $log" && tail -n 40 "$log"; } >&2
  done
  exit 1
}
# The test's own shell does not have SLURM_CONF: only what runs with this cluster's configuration
# does, the commands and daemons started through `slurm`, the job steps and what they start.
conf=$scratch/slurm.conf
slurm() { SLURM_CONF=$conf "$@"; }
cluster_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "SLURM_CONF=$conf" && echo "$pid"
  done
  return 0
}
stop() {
  local i pid
  set +e
  if ((${#daemons[@]} >= 2)); then
    slurm scancel --quiet --full --user=root --partition=quillane >/dev/null 2>&1
  fi
  for ((i = ${#daemons[@]} - 1; i >= 0; --i)); do
    kill -TERM "${daemons[i]}" 2>/dev/null
    for _ in $(seq 50); do kill -0 "${daemons[i]}" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "${daemons[i]}" 2>/dev/null
    wait "${daemons[i]}" 2>/dev/null
  done
  # What outlived the daemons: job steps, the controller's script helper.
  for pid in $(cluster_processes); do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 143' TERM INT HUP

# A TCP port nobody listens on.
free_port() {
  local port hex
  while :; do
    port=$((20000 + RANDOM % 30000))
    hex=$(printf ':%04X ' "$port")
    grep -q "$hex" /proc/net/tcp /proc/net/tcp6 2>/dev/null || { echo "$port"; return; }
  done
}
# Waits up to `seconds` for `command` to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
running() { kill -0 "$1" 2>/dev/null; }

rm -rf "$scratch"
mkdir -p "$scratch"/{munge,log,state,spool,out}
chmod 700 "$scratch" "$scratch/munge"
socket=$scratch/munge/munge.socket
cpus=$(nproc)
memory=$(($(awk '/^MemTotal:/ {print $2}' /proc/meminfo) / 1024 / 2))
cat >"$conf" <<CONF
ClusterName=quillane-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SchedulerParameters=sched_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=quillane Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF

mungekey --create --keyfile="$scratch/munge/munge.key" >"$scratch/log/mungekey.log" 2>&1 ||
  fail "mungekey could not create a key"
munged --foreground --force --socket="$socket" --key-file="$scratch/munge/munge.key" \
  --pid-file="$scratch/munge/munged.pid" --seed-file="$scratch/munge/munged.seed" \
  --log-file="$scratch/log/munged.log" >>"$scratch/log/munged.log" 2>&1 &
daemons+=($!)
wait_for 10 test -S "$socket" || fail "munged did not start"
SLURM_CONF=$conf slurmctld -D -i >"$scratch/log/slurmctld.out" 2>&1 &
daemons+=($!)
wait_for 30 slurm scontrol ping || fail "slurmctld did not answer"
running "${daemons[1]}" || fail "slurmctld ended"
SLURM_CONF=$conf slurmd -D -N localhost >"$scratch/log/slurmd.out" 2>&1 &
daemons+=($!)
idle() { [[ $(slurm sinfo --noheader --nodes=localhost --format=%t) == idle ]]; }
wait_for 60 idle || fail "the node did not come up idle: $(slurm sinfo --noheader --format='%t %E' 2>&1)"

start=$SECONDS
"$sim" "${batch[@]}" --quiet --points-csv "$scratch/whole.csv" >"$scratch/whole.txt"
whole=$((SECONDS - start))

start=$SECONDS
QUILLANE_SIM=$sim slurm sbatch --wait --quiet --array=0-$((shards - 1)) --chdir="$scratch" \
  --output="$scratch/out/task-%a.out" "$source/cluster/slurm/sweep.sbatch" \
  "$scratch/sweep" "${batch[@]}" || fail "the array job failed: $(cat "$scratch"/out/* 2>&1)"
[[ -s $scratch/sweep/merge-job ]] || fail "task 0 did not submit the merge job"
merge=$(<"$scratch/sweep/merge-job")
merge_state() { slurm scontrol --oneliner show job "$merge" | grep -o 'JobState=[A-Z_]*'; }
merge_ended() { [[ $(merge_state) =~ =(COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY)$ ]]; }
wait_for 300 merge_ended || fail "the merge job $merge did not end: $(merge_state)"
sharded=$((SECONDS - start))
[[ $(merge_state) == JobState=COMPLETED ]] ||
  fail "the merge job $merge ended $(merge_state): $(cat "$scratch/sweep/merge.err" 2>&1)"

[[ -s $scratch/sweep/merged.json ]] ||
  fail "the merge job wrote no state: $(cat "$scratch/sweep/merge.err" 2>&1)"
cmp "$scratch/whole.txt" "$scratch/sweep/summary.txt" || fail "the merged table differs"
cmp "$scratch/whole.csv" "$scratch/sweep/points.csv" || fail "the merged points CSV differs"
echo "Slurm: $shards shards and their merge equal the whole batch (${sharded} s, whole ${whole} s)"
