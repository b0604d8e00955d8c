// Draws runs in lockstep, one run per vector lane. The group patterns need a varying number of
// tries, so each lane searches on its own run and takes the next run of the block as soon as its
// patterns are accepted; runs with accepted patterns then draw the rest (order, stimuli,
// forgetting) in whole groups. Every lane draws exactly the stream of its run's seed.
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_RUN_GENERATION_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_RUN_GENERATION_INL_H_
#undef QUILLANE_KERNEL_RUN_GENERATION_INL_H_
#else
#define QUILLANE_KERNEL_RUN_GENERATION_INL_H_
#endif

#include <algorithm>
#include <cstdint>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"
#include "kernel/lane_streams-inl.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D64 = hn::ScalableTag<std::uint64_t>;
inline constexpr std::size_t Lanes = hn::MaxLanes(D64());
static_assert(Lanes <= MaxLanes && RunSlots % Lanes == 0);

inline constexpr FeatureBits GroupFeatures = (FeatureBits{1} << GroupFeatureCount) - 1;
inline constexpr FeatureBits ValencePatternBits = (FeatureBits{1} << ValenceFeatureCount) - 1;

// Stimulus positions (bit k - 1 for position k) of the categories that satisfy `in`, with the
// categories filled in blocks of the presented counts, as before the shuffle.
template <class Predicate>
constexpr std::uint64_t FilledPositions(Predicate in) {
  std::uint64_t positions = 0;
  int first = 0;
  for (Category c = 1; c <= 4; ++c) {
    if (in(c)) positions |= ((std::uint64_t{1} << PresentedCounts[c]) - 1) << first;
    first += PresentedCounts[c];
  }
  return positions;
}
inline constexpr std::uint64_t FilledGroupB =
    FilledPositions([](Category c) { return GroupCode(c) == GroupB; });
inline constexpr std::uint64_t FilledUndesirable =
    FilledPositions([](Category c) { return ValenceCode(c) == Undesirable; });

// ---------------------------------------------------------------- the search for patterns

// Puts the next run of the block on the lane, or leaves the lane idle when none is left.
inline void TakeNextRun(KernelWorkspace& ws, std::size_t lane) {
  if (ws.nextRun == ws.runCount) {
    ws.searchActive[lane] = 0;
    return;
  }
  const std::uint64_t run = ws.nextRun++;
  const auto generator = SeededGenerator(ws.firstSeed + run);
  for (int w = 0; w < 4; ++w) ws.searchGenerator[w][lane] = generator[w];
  ws.searchActive[lane] = ~std::uint64_t{0};
  ws.searchRun[lane] = run;
  ++ws.searching;
}

// Blocks of 7 signs until the desirable pattern is not constant, on one lane's generator.
inline FeatureBits DrawValencePattern(std::array<std::uint64_t, 4>& generator) {
  using D1 = hn::CappedTag<std::uint64_t, 1>;
  const D1 d1;
  LaneStreams<D1> one;
  one.Set(d1, generator);
  FeatureBits pattern;
  do {
    pattern = hn::GetLane(NegativeSigns<ValenceFeatureCount>(d1, one));
  } while (pattern == 0 || pattern == ValencePatternBits);
  generator = one.FirstLane();
  return pattern;
}

// The lane's group patterns are accepted: its run draws its valence patterns and waits for a
// group, and the lane takes the next run.
inline void AcceptPatterns(KernelWorkspace& ws, std::size_t lane) {
  ReadyRun& ready = ws.ready[ws.readyCount++];
  ready.index = ws.searchRun[lane];
  ready.groupNegative = ws.searchPattern[lane];
  for (int w = 0; w < 4; ++w) ready.generator[w] = ws.searchGenerator[w][lane];
  ready.valenceNegative = DrawValencePattern(ready.generator);
  --ws.searching;
  TakeNextRun(ws, lane);
}

inline void StartSearch(KernelWorkspace& ws, std::uint64_t firstSeed, std::uint64_t runCount) {
  ws.firstSeed = firstSeed;
  ws.runCount = runCount;
  ws.nextRun = 0;
  ws.searching = 0;
  ws.readyCount = 0;
  for (std::size_t lane = 0; lane < Lanes; ++lane) TakeNextRun(ws, lane);
}

// Tries of 12 signs on every lane: the two group patterns must differ in every feature and
// neither may be constant. Returns once a whole group of runs is ready or no lane searches.
inline void SearchPatterns(KernelWorkspace& ws) {
  const D64 d;
  const auto sixOnes = hn::Set(d, GroupFeatures);
  LaneStreams<D64> streams;
  streams.Load(d, ws.searchGenerator);
  auto active = hn::MaskFromVec(hn::Load(d, ws.searchActive.data()));
  for (;;) {
    const auto signs = NegativeSigns<2 * GroupFeatureCount>(d, streams);
    const auto first = hn::And(signs, sixOnes);
    const auto second = hn::ShiftRight<GroupFeatureCount>(signs);
    const auto mirrored = hn::Eq(hn::Xor(first, second), sixOnes);
    const auto varied = hn::And(hn::Ne(first, hn::Zero(d)), hn::Ne(first, sixOnes));
    const auto accepted = hn::And(hn::And(mirrored, varied), active);
    if (hn::AllFalse(d, accepted)) continue;
    streams.Store(d, ws.searchGenerator);
    hn::Store(first, d, ws.searchPattern.data());
    std::uint8_t lanes[(MaxLanes + 7) / 8] = {};
    hn::StoreMaskBits(d, accepted, lanes);
    for (std::size_t lane = 0; lane < Lanes; ++lane)
      if ((lanes[lane / 8] >> (lane % 8)) & 1) AcceptPatterns(ws, lane);
    if (ws.readyCount >= Lanes || ws.searching == 0) return;
    streams.Load(d, ws.searchGenerator);
    active = hn::MaskFromVec(hn::Load(d, ws.searchActive.data()));
  }
}

// ---------------------------------------------------------------- the rest of a group of runs

// Exchanges the bits at the positions in `a` and `b` (one bit each) where they differ.
template <class V>
HWY_INLINE V Exchange(V plane, V a, V b, V both) {
  const auto differ = hn::Xor(hn::TestBit(plane, a), hn::TestBit(plane, b));
  return hn::IfThenElse(differ, hn::Xor(plane, both), plane);
}

// The passes of exchanges over the presentation order, on the two bit planes of the categories:
// position k (39 down to 2) with 1 + Random(k - 1), ((draw >> 11) * (k - 1)) >> 53 + 1.
HWY_INLINE void ShuffleOrder(D64 d, LaneStreams<D64>& streams, int passes, hn::Vec<D64>& groupB,
                             hn::Vec<D64>& undesirable) {
  const auto one = hn::Set(d, std::uint64_t{1});
  for (int pass = 0; pass < passes; ++pass) {
    for (int k = StimulusCount; k >= 2; --k) {
      const auto draw = hn::ShiftRight<11>(streams.Next());
      const auto partner = hn::ShiftRight<53>(MulSmall(d, draw, static_cast<std::uint32_t>(k - 1)));
      const auto atPartner = hn::Shl(one, partner);
      const auto atK = hn::Set(d, std::uint64_t{1} << (k - 1));
      const auto both = hn::Or(atPartner, atK);
      groupB = Exchange(groupB, atPartner, atK, both);
      undesirable = Exchange(undesirable, atPartner, atK, both);
    }
  }
}

// Stimulus k: the patterns of its group and valence, 6 signs of group noise, 7 of valence noise.
HWY_INLINE void DrawStimuli(D64 d, LaneStreams<D64>& streams, const KernelWorkspace& ws,
                            hn::Vec<D64> groupB, hn::Vec<D64> undesirable,
                            std::array<std::array<std::uint64_t, MaxLanes>, StimulusCount>& out) {
  constexpr int GroupNoise = GroupNoiseLast - GroupNoiseFirst + 1;
  constexpr int ValenceNoise = ValenceNoiseLast - ValenceNoiseFirst + 1;
  const auto groupNegative = hn::Load(d, ws.groupGroupNegative.data());
  const auto valenceNegative =
      hn::ShiftLeft<ValenceFirst - 1>(hn::Load(d, ws.groupValenceNegative.data()));
  const auto groupFlip = hn::Set(d, GroupFeatures);
  const auto valenceFlip = hn::Set(d, ValencePatternBits << (ValenceFirst - 1));
  const auto groupNoiseBits = hn::Set(d, (FeatureBits{1} << GroupNoise) - 1);
  for (int k = 0; k < StimulusCount; ++k) {
    const auto noise = NegativeSigns<GroupNoise + ValenceNoise>(d, streams);
    const auto at = hn::Set(d, std::uint64_t{1} << k);
    const auto group =
        hn::Xor(groupNegative, hn::IfThenElseZero(hn::TestBit(groupB, at), groupFlip));
    const auto valence =
        hn::Xor(valenceNegative, hn::IfThenElseZero(hn::TestBit(undesirable, at), valenceFlip));
    const auto groupNoise = hn::ShiftLeft<GroupNoiseFirst - 1>(hn::And(noise, groupNoiseBits));
    const auto valenceNoise =
        hn::ShiftLeft<ValenceNoiseFirst - 1>(hn::ShiftRight<GroupNoise>(noise));
    hn::Store(hn::Or(hn::Or(group, groupNoise), hn::Or(valence, valenceNoise)), d, out[k].data());
  }
}

// Trace k keeps feature f unless draw f of the trace is below the loss probability.
HWY_INLINE void Forget(D64 d, LaneStreams<D64>& streams, std::uint64_t lossThreshold,
                       std::array<std::array<std::uint64_t, MaxLanes>, StimulusCount>& kept) {
  const auto threshold = hn::Set(d, lossThreshold);
  const auto all = hn::Set(d, AllFeatures);
  for (int k = 0; k < StimulusCount; ++k)
    hn::Store(hn::AndNot(DrawsBelow<FeatureCount>(d, streams, threshold), all), d, kept[k].data());
}

// Draws the first `count` ready runs in lockstep into ws.group, their places into ws.groupRun.
inline void DrawGroup(KernelWorkspace& ws, std::size_t count) {
  for (std::size_t lane = 0; lane < Lanes; ++lane) {
    const ReadyRun ready = lane < count ? ws.ready[lane] : ReadyRun{};
    for (int w = 0; w < 4; ++w) ws.groupGenerator[w][lane] = ready.generator[w];
    ws.groupGroupNegative[lane] = ready.groupNegative;
    ws.groupValenceNegative[lane] = ready.valenceNegative;
    ws.groupRun[lane] = ready.index;
  }
  std::copy(ws.ready.begin() + static_cast<std::ptrdiff_t>(count),
            ws.ready.begin() + static_cast<std::ptrdiff_t>(ws.readyCount), ws.ready.begin());
  ws.readyCount -= count;

  const D64 d;
  LaneStreams<D64> streams;
  streams.Load(d, ws.groupGenerator);
  auto groupB = hn::Set(d, FilledGroupB);
  auto undesirable = hn::Set(d, FilledUndesirable);
  ShuffleOrder(d, streams, ws.parameters.shufflePasses, groupB, undesirable);
  DrawStimuli(d, streams, ws, groupB, undesirable, ws.groupNegative);
  Forget(d, streams, ws.lossThreshold, ws.groupKept);
  streams.Store(d, ws.groupGenerator);
  alignas(64) std::array<std::uint64_t, MaxLanes> groupBLanes, undesirableLanes;
  hn::Store(groupB, d, groupBLanes.data());
  hn::Store(undesirable, d, undesirableLanes.data());

  for (std::size_t lane = 0; lane < count; ++lane) {
    PackedRun& run = ws.group[lane];
    run.groupNegative = ws.groupGroupNegative[lane];
    run.valenceNegative = ws.groupValenceNegative[lane];
    run.groupB = groupBLanes[lane];
    run.undesirable = undesirableLanes[lane];
    for (int k = 0; k < StimulusCount; ++k) {
      run.negative[k] = ws.groupNegative[k][lane];
      run.kept[k] = ws.groupKept[k][lane];
    }
    for (int w = 0; w < 4; ++w) run.generator[w] = ws.groupGenerator[w][lane];
  }
}

// Draws every run of the block and hands each to sink(index, run) as soon as it is drawn; the
// runs come in groups, not in order.
template <class Sink>
void DrawRuns(KernelWorkspace& ws, std::uint64_t firstSeed, std::uint64_t runCount, Sink&& sink) {
  StartSearch(ws, firstSeed, runCount);
  for (;;) {
    if (ws.readyCount < Lanes && ws.searching > 0) SearchPatterns(ws);
    const std::size_t count = std::min(Lanes, ws.readyCount);
    if (count == 0) return;
    DrawGroup(ws, count);
    for (std::size_t lane = 0; lane < count; ++lane) sink(ws.groupRun[lane], ws.group[lane]);
  }
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
