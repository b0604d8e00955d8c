#!/bin/bash
# A batch of quillane-sim as a Slurm job array: each array task runs one shard, and task 0 submits
# the merge as a job that starts once every task has succeeded (and is cancelled if one fails).
#
#   sbatch --array=0-(SHARDS-1) cluster/slurm/sweep.sbatch DIR BATCH_OPTIONS...
#
# Task K runs `quillane-sim BATCH_OPTIONS --shard K/SHARDS --state DIR/shard-K.json` with
# --threads set to the task's CPUs. The merge job writes the summary (or sweep table) of the
# whole batch to DIR/summary.txt, the points CSV to DIR/points.csv and the merged state to
# DIR/merged.json; its job id is in DIR/merge-job, and the states it merges are listed in
# DIR/states.txt. BATCH_OPTIONS are those of a batch (--runs, --seed, --set, --sweep); give
# --seed, so that every task runs the same batch. QUILLANE_SIM in the environment names the
# program (default: quillane-sim on PATH). DIR must be on a filesystem that every node shares.
#SBATCH --job-name=quillane-sweep
#SBATCH --cpus-per-task=1
#SBATCH --output=quillane-sweep-%A_%a.out
set -euo pipefail

if (($# < 2)) || [[ -z ${SLURM_ARRAY_TASK_ID:-} ]]; then
  echo "usage: sbatch --array=0-(SHARDS-1) sweep.sbatch DIR BATCH_OPTIONS..." >&2
  exit 2
fi
dir=$1
shift
shards=$SLURM_ARRAY_TASK_COUNT
if ((SLURM_ARRAY_TASK_MIN != 0 || SLURM_ARRAY_TASK_MAX != shards - 1)); then
  echo "sweep.sbatch: the array must be 0-$((shards - 1)), every task once" >&2
  exit 2
fi
sim=${QUILLANE_SIM:-quillane-sim}
mkdir -p "$dir"

if ((SLURM_ARRAY_TASK_ID == 0)); then
  # The states' names, one a line, in a file that merge reads: however many tasks there are,
  # the merge's command line stays short.
  for ((k = 0; k < shards; ++k)); do printf '%s\n' "$dir/shard-$k.json"; done \
    >"$dir/states.txt.part"
  mv "$dir/states.txt.part" "$dir/states.txt"
  merge=$(printf '%q ' "$sim" merge --states-from "$dir/states.txt" --points-csv "$dir/points.csv" \
    --state "$dir/merged.json")
  # Where jobs may not submit jobs, the shard still runs and the merge is left to be run by hand.
  sbatch --parsable --job-name=quillane-merge --dependency="afterok:$SLURM_ARRAY_JOB_ID" \
    --kill-on-invalid-dep=yes --output="$dir/summary.txt" --error="$dir/merge.err" \
    --wrap="$merge" >"$dir/merge-job" ||
    echo "sweep.sbatch: the merge job could not be submitted; once every task is done, run: $merge" >&2
fi

"$sim" "$@" --threads "${SLURM_CPUS_PER_TASK:-1}" --quiet \
  --shard "$SLURM_ARRAY_TASK_ID/$shards" --state "$dir/shard-$SLURM_ARRAY_TASK_ID.json"
