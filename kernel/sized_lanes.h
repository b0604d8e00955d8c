#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/design_sizes.h"
#include "model/constants.h"

namespace quillane::kernel {

// The activations the two measures can meet in a design of run-time sizes, computed as the plain
// measures compute them (see ActivationTables, their standard-sized counterpart).
struct SizedTables {
  // A group probe against a trace that kept g group features and n others: S = g,
  // N = group_features + n, at g * evaluationRow + n.
  std::vector<double> evaluation;
  // A valence probe against a trace that kept c features of the group half and p of the valence
  // half, d of which disagree with the probe: S = p - 2d, N = valence half + c, at
  // c * recallGroupStride + p * recallRow + d; 0 where d > p.
  std::vector<double> recall;
  int evaluationRow = 0;
  int recallRow = 0;  // 16, 32 or 64: at least the valence half + 1, whole rows of registers
  int recallGroupStride = 0;

  // Builds them for the sizes and exponent unless they are built for them already.
  void Build(const DesignSizes& sizes, int exponent);
  // Room for the tables of every design no larger in any size than this one.
  void Reserve(const DesignSizes& largest);

 private:
  int features_ = -1, groupFeatures_ = -1, groupHalf_ = -1, exponent_ = 0;
};

// Per stimulus and lane of a lockstep group, at k * MaxLanes + lane: what the run-time layout
// draws and what its measures leave for recall. Sized for the largest design given so far.
struct SizedLanes {
  static constexpr std::size_t Lanes = 16;  // MaxLanes of kernel_workspace.h

  // Room for every design no larger in any size than this one; allocates only for more than
  // ever before.
  void Reserve(const ModelParameters& largest);

  DesignSizes sizes;
  SizedTables tables;
  std::vector<std::uint8_t> order;  // lane l's categories at l * orderStride + k (from 0)
  std::size_t orderStride = 0;
  std::vector<std::uint64_t> groupB,
      undesirable;                            // all ones for a stimulus of group B / undesirable
  std::vector<std::uint64_t> negative, kept;  // feature bits of stimulus and trace
  std::vector<std::uint64_t> row;             // where the trace's recall activations start
  std::vector<std::uint64_t> weightLow, weightHigh;  // its group features' weights, 8 at a time
  // One run's probes, padded with zeros to whole blocks of vectors.
  std::vector<std::uint64_t> probes;
  std::vector<std::uint64_t> valenceKept;  // one run's traces: valence-half features kept
  std::vector<const double*> traceRow, traceWeightLow, traceWeightHigh;
};

}  // namespace quillane::kernel
