#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernel/activation_tables.h"
#include "kernel/kernel_design.h"
#include "kernel/packed_run.h"
#include "kernel/sized_lanes.h"

namespace quillane::kernel {

// Runs drawn side by side: a few vectors of generators, whose steps the processor overlaps, of
// up to eight 64-bit lanes (AVX-512); narrower targets use the first lanes.
inline constexpr std::size_t MaxLanes = 16;
static_assert(SizedLanes::Lanes == MaxLanes);

// One array per generator word, lane by lane.
using LaneWords = std::array<std::array<std::uint64_t, MaxLanes>, 4>;

// A run whose patterns are drawn, waiting for a lockstep group to draw the rest of it.
struct ReadyRun {
  std::uint64_t index = 0;  // the run's place in the block
  std::array<std::uint64_t, 4> generator{};
  FeatureBits groupNegative = 0;
  FeatureBits valenceNegative = 0;
};

// A probability for draws compared in lanes: (next >> 11) < threshold is next < threshold * 2^11
// below certainty; at certainty (threshold 2^53, whose limit would not fit) every draw is below.
struct DrawLimit {
  explicit constexpr DrawLimit(std::uint64_t threshold)
      : limit(threshold == Certainty ? 0 : threshold << 11),
        always(threshold == Certainty ? ~std::uint64_t{0} : 0) {}
  static constexpr std::uint64_t Certainty = std::uint64_t{1} << 53;
  std::uint64_t limit;
  std::uint64_t always;  // all ones when certain
};

// The chances of loss by trace (model/trace_loss.h): the rarest kind's group and valence as lane
// masks, and its limit beside everyone else's. Used only when the two differ.
struct KindLoss {
  explicit KindLoss(const ModelParameters& design);
  bool uniform;  // every trace has the same chance: the plain draws below lossThreshold
  std::uint64_t rarestGroupB = 0, rarestUndesirable = 0;  // all ones or none
  DrawLimit loss{0}, spared{0};
};

// Everything a worker's lockstep runs work in, allocated once per worker.
struct KernelWorkspace {
  explicit KernelWorkspace(const ModelParameters& design);
  // Takes another design the kernel runs; the tables are filled again only for other sizes or
  // another exponent, and the run-time layout's lanes grow only for more behaviours than before.
  void SetParameters(const ModelParameters& design);

  ModelParameters parameters;
  bool compiledSizes;  // HasKernelSizes(parameters): the layout compiled for the standard sizes
  std::uint64_t lossThreshold;  // a feature is lost when the integer behind its draw is below this
  KindLoss kindLoss;            // unless the rarest kind has its own chance
  ActivationTables tables;

  // The search for group patterns: a run per lane, replaced by the next run as soon as its
  // patterns are accepted.
  std::uint64_t firstSeed = 0;
  std::uint64_t runCount = 0;
  std::uint64_t nextRun = 0;
  std::size_t searching = 0;  // lanes holding a run
  alignas(64) LaneWords searchGenerator{};
  alignas(64) std::array<std::uint64_t, MaxLanes> searchActive{};  // all ones for a lane in use
  alignas(64) std::array<std::uint64_t, MaxLanes> searchPattern{};
  std::array<std::uint64_t, MaxLanes> searchRun{};

  // Runs whose patterns are accepted; a search step accepts at most one run per lane, and the
  // search stops once a whole group is ready, so twice the lanes always suffice.
  std::array<ReadyRun, 2 * MaxLanes> ready{};
  std::size_t readyCount = 0;

  // The lockstep group: its generators and patterns lane by lane, then its runs.
  alignas(64) LaneWords groupGenerator{};
  alignas(64) std::array<FeatureBits, MaxLanes> groupGroupNegative{};
  alignas(64) std::array<FeatureBits, MaxLanes> groupValenceNegative{};
  alignas(64) std::array<std::array<std::uint64_t, MaxLanes>, StimulusCount> groupNegative{};
  alignas(64) std::array<std::array<std::uint64_t, MaxLanes>, StimulusCount> groupKept{};
  alignas(64) std::array<std::uint64_t, MaxLanes> groupGroupB{};
  alignas(64) std::array<std::uint64_t, MaxLanes> groupUndesirable{};
  std::array<PackedRun, MaxLanes> group{};
  std::array<std::uint64_t, MaxLanes> groupRun{};

  // What the group's evaluation leaves: per lane the correlation, z and faded traces, and per
  // trace and lane where recall finds its activations and the weights of its group features.
  alignas(64) std::array<double, MaxLanes> groupCorrelation{};
  std::array<std::array<double, 2>, MaxLanes> groupZ{};
  alignas(64) std::array<std::int64_t, MaxLanes> groupFaded{};
  alignas(64) std::array<std::array<std::uint64_t, MaxLanes>, StimulusCount> groupRow{};
  alignas(64) std::array<std::array<std::uint64_t, MaxLanes>, StimulusCount> groupWeight{};

  // The lanes of the layout for run-time sizes, which takes every other design.
  SizedLanes sized;
};

}  // namespace quillane::kernel
