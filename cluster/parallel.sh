#!/usr/bin/env bash
# Runs a batch of quillane-sim as SHARDS shards with GNU parallel on this machine (or, with
# parallel's own --sshlogin, on several), then merges them.
#
#   cluster/parallel.sh SHARDS DIR BATCH_OPTIONS...
#
# Every shard runs `quillane-sim BATCH_OPTIONS --shard K/SHARDS --state DIR/shard-K.json`; when
# all have succeeded, `quillane-sim merge` prints the summary (or sweep table) of the whole batch,
# which is also kept in DIR/summary.txt; it writes the points CSV DIR/points.csv and the merged
# state DIR/merged.json. The shards' own lines go to DIR/shards.log. BATCH_OPTIONS
# are those of a batch (--runs, --seed, --set, --sweep, --threads); give --seed, so that every
# shard runs the same batch. The environment may set QUILLANE_SIM (the program; default
# quillane-sim on PATH) and JOBS (shards at a time; default: one per processor, each with
# --threads 1 unless BATCH_OPTIONS say otherwise).
set -euo pipefail

if (($# < 3)); then
  echo "usage: $0 SHARDS DIR BATCH_OPTIONS..." >&2
  exit 2
fi
shards=$1 dir=$2
shift 2
if ! [[ $shards =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: SHARDS must be a whole number from 1" >&2
  exit 2
fi
sim=${QUILLANE_SIM:-quillane-sim}
jobs=${JOBS:-$(nproc)}
threads=(--threads 1)
for option in "$@"; do [[ $option == --threads ]] && threads=(); done

mkdir -p "$dir"
seq 0 $((shards - 1)) |
  parallel --will-cite --quote --halt now,fail=1 -j "$jobs" \
    "$sim" "$@" "${threads[@]}" --quiet --shard "{}/$shards" --state "$dir/shard-{}.json" \
    >"$dir/shards.log"
# The states' names go to merge on its standard input, however many shards there are.
for ((k = 0; k < shards; ++k)); do printf '%s\n' "$dir/shard-$k.json"; done |
  "$sim" merge --states-from - --points-csv "$dir/points.csv" --state "$dir/merged.json" |
  tee "$dir/summary.txt"
