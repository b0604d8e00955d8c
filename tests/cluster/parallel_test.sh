#!/usr/bin/env bash
# The GNU parallel recipe runs a sweep as shards on this machine; its merged table and points CSV
# must be those of the sweep run at once.
#   parallel_test.sh QUILLANE_SIM SOURCE_DIR SCRATCH
set -euo pipefail
sim=$1 source=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
batch=(--runs 1000 --seed 12 --sweep 'loss=0.2,0.4' --set fade=5)

"$sim" "${batch[@]}" --quiet --points-csv "$scratch/whole.csv" >"$scratch/whole.txt"
QUILLANE_SIM=$sim JOBS=2 "$source/cluster/parallel.sh" 5 "$scratch/shards" "${batch[@]}" \
  >"$scratch/merged.txt"
cmp "$scratch/whole.txt" "$scratch/merged.txt"
cmp "$scratch/whole.txt" "$scratch/shards/summary.txt"
cmp "$scratch/whole.csv" "$scratch/shards/points.csv"
echo "merged summary of 5 shards equals the whole batch's"
