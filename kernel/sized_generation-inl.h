// Draws runs of a design of run-time sizes in lockstep, one run per vector lane, as
// run_generation-inl.h does for the standard sizes: the same search for group patterns, then the
// order, stimuli and forgetting of whole groups, with the counts and feature blocks read from the
// workspace. Every lane draws exactly the stream of its run's seed.
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_SIZED_GENERATION_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_SIZED_GENERATION_INL_H_
#undef QUILLANE_KERNEL_SIZED_GENERATION_INL_H_
#else
#define QUILLANE_KERNEL_SIZED_GENERATION_INL_H_
#endif

#include <algorithm>
#include <cstdint>
#include <utility>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"
#include "kernel/lane_streams-inl.h"
#include "kernel/run_generation-inl.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Blocks of valence_features signs until the desirable pattern is not constant.
inline FeatureBits DrawSizedValencePattern(const DesignSizes& s,
                                           std::array<std::uint64_t, 4>& generator) {
  using D1 = hn::CappedTag<std::uint64_t, 1>;
  const D1 d1;
  LaneStreams<D1, 1> one;
  one.Set(d1, generator);
  FeatureBits pattern;
  do {
    pattern = hn::GetLane(NegativeSignsN(d1, one, s.valenceFeatures)[0]);
  } while (pattern == 0 || pattern == s.valencePatternBits);
  generator = one.FirstLane();
  return pattern;
}

inline void AcceptSizedPatterns(KernelWorkspace& ws, std::size_t lane) {
  ReadyRun& ready = ws.ready[ws.readyCount++];
  ready.index = ws.searchRun[lane];
  ready.groupNegative = ws.searchPattern[lane];
  for (int w = 0; w < 4; ++w) ready.generator[w] = ws.searchGenerator[w][lane];
  ready.valenceNegative = DrawSizedValencePattern(ws.sized.sizes, ready.generator);
  --ws.searching;
  TakeNextRun(ws, lane);
}

// Tries of 2 x group_features signs on every lane until a whole group of runs is ready or no
// lane searches: the two group patterns must differ in every feature and neither be constant.
inline void SearchSizedPatterns(KernelWorkspace& ws) {
  const D64 d;
  const int features = ws.sized.sizes.groupFeatures;
  const auto ones = hn::Set(d, ws.sized.sizes.groupBits);
  Streams streams;
  streams.Load(d, ws.searchGenerator);
  Planes active;
  for (std::size_t v = 0; v < GeneratorVectors; ++v)
    active[v] = hn::Load(d, ws.searchActive.data() + v * Lanes);
  for (;;) {
    const auto signs = NegativeSignsN(d, streams, 2 * features);
    bool any = false;
    std::array<std::uint8_t, GeneratorVectors> accepted{};
    for (std::size_t v = 0; v < GeneratorVectors; ++v) {
      const auto first = hn::And(signs[v], ones);
      const auto second = hn::ShiftRightSame(signs[v], features);
      const auto mirrored = hn::Eq(hn::Xor(first, second), ones);
      const auto varied = hn::And(hn::Ne(first, hn::Zero(d)), hn::Ne(first, ones));
      const auto ok = hn::And(hn::And(mirrored, varied), hn::MaskFromVec(active[v]));
      if (hn::AllFalse(d, ok)) continue;
      any = true;
      hn::Store(first, d, ws.searchPattern.data() + v * Lanes);
      hn::StoreMaskBits(d, ok, &accepted[v]);
    }
    if (!any) continue;
    streams.Store(d, ws.searchGenerator);
    for (std::size_t v = 0; v < GeneratorVectors; ++v)
      for (std::size_t lane = 0; lane < Lanes; ++lane)
        if ((accepted[v] >> lane) & 1) AcceptSizedPatterns(ws, v * Lanes + lane);
    if (ws.readyCount >= GroupRuns || ws.searching == 0) return;
    streams.Load(d, ws.searchGenerator);
    for (std::size_t v = 0; v < GeneratorVectors; ++v)
      active[v] = hn::Load(d, ws.searchActive.data() + v * Lanes);
  }
}

// Positions (bit k for position k + 1) of the categories that satisfy `in`, filled in blocks of
// the design's presented counts, for designs of at most 64 behaviours.
template <class Predicate>
std::uint64_t FilledPositionsOf(const ModelParameters& design, Predicate in) {
  std::uint64_t positions = 0;
  int first = 0;
  for (Category c = 1; c <= 4; ++c) {
    const int count = design.Presented(c);
    if (in(c) && count > 0) positions |= LowMask(count) << first;
    first += count;
  }
  return positions;
}

#if HWY_TARGET != HWY_SCALAR

// The passes of exchanges on two bit planes of the categories, as ShuffleOrder makes them, for
// designs of at most 64 behaviours; then each stimulus's group and valence as lane masks.
HWY_INLINE void ShufflePlanes(D64 d, Streams& streams, KernelWorkspace& ws) {
  SizedLanes& lanes = ws.sized;
  const int n = lanes.sizes.stimuli;
  Planes groupB, undesirable;
  const std::uint64_t filledB =
      FilledPositionsOf(ws.parameters, [](Category c) { return GroupCode(c) == GroupB; });
  const std::uint64_t filledU =
      FilledPositionsOf(ws.parameters, [](Category c) { return ValenceCode(c) == Undesirable; });
  for (auto& plane : groupB) plane = hn::Set(d, filledB);
  for (auto& plane : undesirable) plane = hn::Set(d, filledU);
  const auto one = hn::Set(d, std::uint64_t{1});
  for (int pass = 0; pass < ws.parameters.shuffle_passes; ++pass) {
    for (int k = n; k >= 2; --k) {
      const auto draws = streams.Next();
      const auto atK = hn::Set(d, std::uint64_t{1} << (k - 1));
      for (std::size_t v = 0; v < GeneratorVectors; ++v) {
        const auto atPartner = hn::Shl(one, Partner(d, draws[v], k));
        const auto both = hn::Or(atPartner, atK);
        groupB[v] = Exchange(groupB[v], atPartner, atK, both);
        undesirable[v] = Exchange(undesirable[v], atPartner, atK, both);
      }
    }
  }
  for (int k = 0; k < n; ++k) {
    const auto at = hn::Set(d, std::uint64_t{1} << k);
    const std::size_t row = static_cast<std::size_t>(k) * MaxLanes;
    for (std::size_t v = 0; v < GeneratorVectors; ++v) {
      hn::StoreU(hn::VecFromMask(d, hn::TestBit(groupB[v], at)), d,
                 lanes.groupB.data() + row + v * Lanes);
      hn::StoreU(hn::VecFromMask(d, hn::TestBit(undesirable[v], at)), d,
                 lanes.undesirable.data() + row + v * Lanes);
    }
  }
}

#endif

// The passes of exchanges over each lane's list of categories, filled in blocks of the presented
// counts: position k (the last down to 2) with 1 + Random(k - 1). Then each stimulus's group and
// valence as lane masks. Up to 64 behaviours, vector targets exchange bits of two planes instead.
HWY_INLINE void ShuffleSizedOrder(D64 d, Streams& streams, KernelWorkspace& ws) {
  SizedLanes& lanes = ws.sized;
  const int n = lanes.sizes.stimuli;
#if HWY_TARGET != HWY_SCALAR
  if (n <= 64) return ShufflePlanes(d, streams, ws);
#endif
  const std::size_t stride = lanes.orderStride;
  for (std::size_t lane = 0; lane < GroupRuns; ++lane) {
    std::uint8_t* order = lanes.order.data() + lane * stride;
    for (Category c = 1; c <= 4; ++c) order = std::fill_n(order, ws.parameters.Presented(c), c);
  }
  alignas(64) std::array<std::uint64_t, MaxLanes> partner{};
  for (int pass = 0; pass < ws.parameters.shuffle_passes; ++pass) {
    for (int k = n; k >= 2; --k) {
      const auto draws = streams.Next();
      for (std::size_t v = 0; v < GeneratorVectors; ++v)
        hn::Store(Partner(d, draws[v], k), d, partner.data() + v * Lanes);
      for (std::size_t lane = 0; lane < GroupRuns; ++lane) {
        std::uint8_t* order = lanes.order.data() + lane * stride;
        std::swap(order[k - 1], order[partner[lane]]);
      }
    }
  }
  for (std::size_t lane = 0; lane < GroupRuns; ++lane) {
    const std::uint8_t* order = lanes.order.data() + lane * stride;
    for (int k = 0; k < n; ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * MaxLanes + lane;
      lanes.groupB[at] = GroupCode(order[k]) == GroupB ? ~std::uint64_t{0} : 0;
      lanes.undesirable[at] = ValenceCode(order[k]) == Undesirable ? ~std::uint64_t{0} : 0;
    }
  }
}

// Stimulus k: the patterns of its group and valence, then its group noise and valence noise.
HWY_INLINE void DrawSizedStimuli(D64 d, Streams& streams, KernelWorkspace& ws) {
  SizedLanes& lanes = ws.sized;
  const DesignSizes& s = lanes.sizes;
  const auto groupFlip = hn::Set(d, s.groupBits);
  const auto valenceFlip = hn::Set(d, s.valencePatternBits);
  const auto groupNoiseBits = hn::Set(d, LowMask(s.groupNoise));
  const int noise = s.groupNoise + s.valenceNoise;
  Planes groupNegative, valenceNegative;
  for (std::size_t v = 0; v < GeneratorVectors; ++v) {
    groupNegative[v] = hn::Load(d, ws.groupGroupNegative.data() + v * Lanes);
    valenceNegative[v] = hn::Load(d, ws.groupValenceNegative.data() + v * Lanes);
  }
  for (int k = 0; k < s.stimuli; ++k) {
    const auto signs = NegativeSignsN(d, streams, noise);
    const std::size_t row = static_cast<std::size_t>(k) * MaxLanes;
    for (std::size_t v = 0; v < GeneratorVectors; ++v) {
      const std::size_t at = row + v * Lanes;
      const auto groupB = hn::LoadU(d, lanes.groupB.data() + at);
      const auto undesirable = hn::LoadU(d, lanes.undesirable.data() + at);
      const auto group = hn::Xor(groupNegative[v], hn::And(groupB, groupFlip));
      const auto valence = hn::ShiftLeftSame(
          hn::Xor(valenceNegative[v], hn::And(undesirable, valenceFlip)), s.ValenceShift());
      auto stimulus = hn::Or(hn::Or(group, valence),
                             hn::ShiftLeftSame(hn::And(signs[v], groupNoiseBits), s.groupFeatures));
      if (s.valenceNoise > 0)
        stimulus = hn::Or(stimulus, hn::ShiftLeftSame(hn::ShiftRightSame(signs[v], s.groupNoise),
                                                      s.ValenceNoiseShift()));
      hn::StoreU(stimulus, d, lanes.negative.data() + at);
    }
  }
}

// Trace k keeps feature f unless draw f of the trace is below the loss probability of its kind.
HWY_INLINE void ForgetSized(D64 d, Streams& streams, KernelWorkspace& ws) {
  SizedLanes& lanes = ws.sized;
  const int features = lanes.sizes.features;
  const std::uint64_t threshold = ws.lossThreshold;
  constexpr std::uint64_t Certain = std::uint64_t{1} << 53;
  const auto all = hn::Set(d, lanes.sizes.allFeatures);
  for (int k = 0; k < lanes.sizes.stimuli; ++k) {
    const std::size_t row = static_cast<std::size_t>(k) * MaxLanes;
    Planes lost;
    if (!ws.kindLoss.uniform) {
      Planes limits, always;
      for (std::size_t v = 0; v < GeneratorVectors; ++v)
        KindLimits(d, ws.kindLoss, hn::LoadU(d, lanes.groupB.data() + row + v * Lanes),
                   hn::LoadU(d, lanes.undesirable.data() + row + v * Lanes), limits[v], always[v]);
      lost = DrawsBelowEachN(d, streams, features, limits, always);
    } else if (threshold == 0 || threshold == Certain) {
      for (int f = 0; f < features; ++f) streams.Skip();
      for (auto& l : lost) l = threshold == 0 ? hn::Zero(d) : all;
    } else {
      lost = DrawsBelowN(d, streams, features, threshold);
    }
    for (std::size_t v = 0; v < GeneratorVectors; ++v)
      hn::StoreU(hn::AndNot(lost[v], all), d, lanes.kept.data() + row + v * Lanes);
  }
}

// Draws the first `count` ready runs side by side: their stimuli and traces into ws.sized, their
// generators (where recall's tie draws go on) into ws.groupGenerator, their places into
// ws.groupRun.
inline void DrawSizedGroup(KernelWorkspace& ws, std::size_t count) {
  TakeReadyRuns(ws, count);
  const D64 d;
  Streams streams;
  streams.Load(d, ws.groupGenerator);
  ShuffleSizedOrder(d, streams, ws);
  DrawSizedStimuli(d, streams, ws);
  ForgetSized(d, streams, ws);
  streams.Store(d, ws.groupGenerator);
}

// Draws every run of the block, a group at a time: sink(count) after each group.
template <class Sink>
void DrawSizedRuns(KernelWorkspace& ws, std::uint64_t firstSeed, std::uint64_t runCount,
                   Sink&& sink) {
  StartSearch(ws, firstSeed, runCount);
  for (;;) {
    if (ws.readyCount < GroupRuns && ws.searching > 0) SearchSizedPatterns(ws);
    const std::size_t count = std::min(GroupRuns, ws.readyCount);
    if (count == 0) return;
    DrawSizedGroup(ws, count);
    sink(count);
  }
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
