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
#include <utility>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"
#include "kernel/lane_streams-inl.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D64 = hn::ScalableTag<std::uint64_t>;
using DF = hn::Rebind<double, D64>;  // the same lanes as doubles
inline constexpr std::size_t Lanes = hn::MaxLanes(D64());
// Vectors of generators drawn side by side: enough for the processor to overlap their steps. On
// the portable target a vector is one run, and three of them overlap best.
inline constexpr std::size_t GeneratorVectors = HWY_TARGET == HWY_SCALAR ? 3 : 2;
inline constexpr std::size_t GroupRuns = GeneratorVectors * Lanes;  // runs drawn side by side
static_assert(GroupRuns <= MaxLanes && RunSlots % Lanes == 0);
using Streams = LaneStreams<D64, GeneratorVectors>;
using Planes = Vectors<D64, GeneratorVectors>;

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

// Blocks of 7 signs until the desirable pattern is not constant, on one run's generator.
inline FeatureBits DrawValencePattern(std::array<std::uint64_t, 4>& generator) {
  using D1 = hn::CappedTag<std::uint64_t, 1>;
  const D1 d1;
  LaneStreams<D1, 1> one;
  one.Set(d1, generator);
  FeatureBits pattern;
  do {
    pattern = hn::GetLane(NegativeSigns<ValenceFeatureCount>(d1, one)[0]);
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
  for (std::size_t lane = 0; lane < GroupRuns; ++lane) TakeNextRun(ws, lane);
}

// Tries of 12 signs on every lane: the two group patterns must differ in every feature and
// neither may be constant. Returns once a whole group of runs is ready or no lane searches.
inline void SearchPatterns(KernelWorkspace& ws) {
  const D64 d;
  const auto sixOnes = hn::Set(d, GroupFeatureBits);
  Streams streams;
  streams.Load(d, ws.searchGenerator);
  Planes active;
  for (std::size_t v = 0; v < GeneratorVectors; ++v)
    active[v] = hn::Load(d, ws.searchActive.data() + v * Lanes);
  for (;;) {
    const auto signs = NegativeSigns<2 * GroupFeatureCount>(d, streams);
    bool any = false;
    std::array<std::uint8_t, GeneratorVectors> accepted{};
    for (std::size_t v = 0; v < GeneratorVectors; ++v) {
      const auto first = hn::And(signs[v], sixOnes);
      const auto second = hn::ShiftRight<GroupFeatureCount>(signs[v]);
      const auto mirrored = hn::Eq(hn::Xor(first, second), sixOnes);
      const auto varied = hn::And(hn::Ne(first, hn::Zero(d)), hn::Ne(first, sixOnes));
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
        if ((accepted[v] >> lane) & 1) AcceptPatterns(ws, v * Lanes + lane);
    if (ws.readyCount >= GroupRuns || ws.searching == 0) return;
    streams.Load(d, ws.searchGenerator);
    for (std::size_t v = 0; v < GeneratorVectors; ++v)
      active[v] = hn::Load(d, ws.searchActive.data() + v * Lanes);
  }
}

// ---------------------------------------------------------------- the rest of a group of runs

// The partner of position k (39 down to 2) in an exchange: 1 + Random(k - 1), as a bit index
// from 0: ((draw >> 11) * (k - 1)) >> 53.
HWY_INLINE hn::Vec<D64> Partner(D64 d, hn::Vec<D64> draw, int k) {
  return hn::ShiftRight<53>(
      MulSmall(d, hn::ShiftRight<11>(draw), static_cast<std::uint32_t>(k - 1)));
}

#if HWY_TARGET == HWY_SCALAR

// The passes of exchanges over the presentation order. One run per vector: the categories are
// exchanged in a list, which costs a processor without vectors less than two bit planes do.
HWY_INLINE void ShuffleOrder(D64 d, Streams& streams, int passes, Planes& groupB,
                             Planes& undesirable) {
  // Bit 0 of an entry: undesirable; bit 1: group B.
  std::array<std::array<std::uint8_t, StimulusCount>, GeneratorVectors> order;
  for (std::size_t v = 0; v < GeneratorVectors; ++v)
    for (int k = 0; k < StimulusCount; ++k)
      order[v][k] = static_cast<std::uint8_t>(((hn::GetLane(undesirable[v]) >> k) & 1) |
                                              (((hn::GetLane(groupB[v]) >> k) & 1) << 1));
  for (int pass = 0; pass < passes; ++pass) {
    for (int k = StimulusCount; k >= 2; --k) {
      const auto draws = streams.Next();
      for (std::size_t v = 0; v < GeneratorVectors; ++v)
        std::swap(order[v][k - 1], order[v][hn::GetLane(Partner(d, draws[v], k))]);
    }
  }
  for (std::size_t v = 0; v < GeneratorVectors; ++v) {
    std::uint64_t b = 0, u = 0;
    for (int k = 0; k < StimulusCount; ++k) {
      u |= std::uint64_t{order[v][k] & 1u} << k;
      b |= static_cast<std::uint64_t>(order[v][k] >> 1) << k;
    }
    groupB[v] = hn::Set(d, b);
    undesirable[v] = hn::Set(d, u);
  }
}

#else

// Exchanges the bits at the positions in `a` and `b` (one bit each) where they differ.
template <class V>
HWY_INLINE V Exchange(V plane, V a, V b, V both) {
  const auto differ = hn::Xor(hn::TestBit(plane, a), hn::TestBit(plane, b));
  return hn::IfThenElse(differ, hn::Xor(plane, both), plane);
}

// The passes of exchanges over the presentation order, on the two bit planes of the categories:
// position k (39 down to 2) with its partner.
HWY_INLINE void ShuffleOrder(D64 d, Streams& streams, int passes, Planes& groupB,
                             Planes& undesirable) {
  const auto one = hn::Set(d, std::uint64_t{1});
  for (int pass = 0; pass < passes; ++pass) {
    for (int k = StimulusCount; k >= 2; --k) {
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
}

#endif

// Stimulus k: the patterns of its group and valence, 6 signs of group noise, 7 of valence noise.
HWY_INLINE void DrawStimuli(D64 d, Streams& streams, KernelWorkspace& ws, const Planes& groupB,
                            const Planes& undesirable) {
  constexpr int GroupNoise = GroupNoiseLast - GroupNoiseFirst + 1;
  constexpr int ValenceNoise = ValenceNoiseLast - ValenceNoiseFirst + 1;
  const auto groupFlip = hn::Set(d, GroupFeatureBits);
  const auto valenceFlip = hn::Set(d, ValenceFeatureBits);
  const auto groupNoiseBits = hn::Set(d, (FeatureBits{1} << GroupNoise) - 1);
  Planes groupNegative, valenceNegative;
  for (std::size_t v = 0; v < GeneratorVectors; ++v) {
    groupNegative[v] = hn::Load(d, ws.groupGroupNegative.data() + v * Lanes);
    valenceNegative[v] =
        hn::ShiftLeft<ValenceFirst - 1>(hn::Load(d, ws.groupValenceNegative.data() + v * Lanes));
  }
  for (int k = 0; k < StimulusCount; ++k) {
    const auto noise = NegativeSigns<GroupNoise + ValenceNoise>(d, streams);
    const auto at = hn::Set(d, std::uint64_t{1} << k);
    for (std::size_t v = 0; v < GeneratorVectors; ++v) {
      const auto group =
          hn::Xor(groupNegative[v], hn::IfThenElseZero(hn::TestBit(groupB[v], at), groupFlip));
      const auto valence = hn::Xor(
          valenceNegative[v], hn::IfThenElseZero(hn::TestBit(undesirable[v], at), valenceFlip));
      const auto groupNoise = hn::ShiftLeft<GroupNoiseFirst - 1>(hn::And(noise[v], groupNoiseBits));
      const auto valenceNoise =
          hn::ShiftLeft<ValenceNoiseFirst - 1>(hn::ShiftRight<GroupNoise>(noise[v]));
      hn::Store(hn::Or(hn::Or(group, groupNoise), hn::Or(valence, valenceNoise)), d,
                ws.groupNegative[k].data() + v * Lanes);
    }
  }
}

// The limits of trace k's draws in each lane (DrawLimit): the rarest kind's where the trace is
// of that kind, everyone else's where not.
HWY_INLINE void KindLimits(D64 d, const KindLoss& kinds, hn::Vec<D64> groupB,
                           hn::Vec<D64> undesirable, hn::Vec<D64>& limit, hn::Vec<D64>& always) {
  const auto isRarest = hn::And(hn::Eq(groupB, hn::Set(d, kinds.rarestGroupB)),
                                hn::Eq(undesirable, hn::Set(d, kinds.rarestUndesirable)));
  limit = hn::IfThenElse(isRarest, hn::Set(d, kinds.spared.limit), hn::Set(d, kinds.loss.limit));
  always = hn::IfThenElse(isRarest, hn::Set(d, kinds.spared.always), hn::Set(d, kinds.loss.always));
}

// Trace k keeps feature f unless draw f of the trace is below the loss probability of its kind.
// With one probability for every trace, and that 0 or 1, the draws are made all the same.
HWY_INLINE void Forget(D64 d, Streams& streams, KernelWorkspace& ws, const Planes& groupB,
                       const Planes& undesirable) {
  const std::uint64_t threshold = ws.lossThreshold;
  constexpr std::uint64_t Certain = std::uint64_t{1} << 53;
  const auto all = hn::Set(d, AllFeatures);
  for (int k = 0; k < StimulusCount; ++k) {
    Planes lost;
    if (!ws.kindLoss.uniform) {
      const auto at = hn::Set(d, std::uint64_t{1} << k);
      Planes limits, always;
      for (std::size_t v = 0; v < GeneratorVectors; ++v)
        KindLimits(d, ws.kindLoss, hn::VecFromMask(d, hn::TestBit(groupB[v], at)),
                   hn::VecFromMask(d, hn::TestBit(undesirable[v], at)), limits[v], always[v]);
      lost = DrawsBelowEachN(d, streams, FeatureCount, limits, always);
    } else if (threshold == 0 || threshold == Certain) {
      for (int f = 0; f < FeatureCount; ++f) streams.Skip();
      for (auto& l : lost) l = threshold == 0 ? hn::Zero(d) : all;
    } else {
      lost = DrawsBelow<FeatureCount>(d, streams, threshold);
    }
    for (std::size_t v = 0; v < GeneratorVectors; ++v)
      hn::Store(hn::AndNot(lost[v], all), d, ws.groupKept[k].data() + v * Lanes);
  }
}

// Puts the first `count` ready runs into the group's lanes (idle lanes after them) and takes them
// off the ready list.
inline void TakeReadyRuns(KernelWorkspace& ws, std::size_t count) {
  for (std::size_t lane = 0; lane < GroupRuns; ++lane) {
    const ReadyRun ready = lane < count ? ws.ready[lane] : ReadyRun{};
    for (int w = 0; w < 4; ++w) ws.groupGenerator[w][lane] = ready.generator[w];
    ws.groupGroupNegative[lane] = ready.groupNegative;
    ws.groupValenceNegative[lane] = ready.valenceNegative;
    ws.groupRun[lane] = ready.index;
  }
  std::copy(ws.ready.begin() + static_cast<std::ptrdiff_t>(count),
            ws.ready.begin() + static_cast<std::ptrdiff_t>(ws.readyCount), ws.ready.begin());
  ws.readyCount -= count;
}

// Draws the first `count` ready runs side by side into ws.group, their places into ws.groupRun.
inline void DrawGroup(KernelWorkspace& ws, std::size_t count) {
  TakeReadyRuns(ws, count);
  const D64 d;
  Streams streams;
  streams.Load(d, ws.groupGenerator);
  Planes groupB, undesirable;
  for (auto& plane : groupB) plane = hn::Set(d, FilledGroupB);
  for (auto& plane : undesirable) plane = hn::Set(d, FilledUndesirable);
  ShuffleOrder(d, streams, ws.parameters.shuffle_passes, groupB, undesirable);
  DrawStimuli(d, streams, ws, groupB, undesirable);
  Forget(d, streams, ws, groupB, undesirable);
  streams.Store(d, ws.groupGenerator);
  for (std::size_t v = 0; v < GeneratorVectors; ++v) {
    hn::Store(groupB[v], d, ws.groupGroupB.data() + v * Lanes);
    hn::Store(undesirable[v], d, ws.groupUndesirable.data() + v * Lanes);
  }

  for (std::size_t lane = 0; lane < count; ++lane) {
    PackedRun& run = ws.group[lane];
    run.groupNegative = ws.groupGroupNegative[lane];
    run.valenceNegative = ws.groupValenceNegative[lane];
    run.groupB = ws.groupGroupB[lane];
    run.undesirable = ws.groupUndesirable[lane];
    for (int k = 0; k < StimulusCount; ++k) {
      run.negative[k] = ws.groupNegative[k][lane];
      run.kept[k] = ws.groupKept[k][lane];
    }
    for (int w = 0; w < 4; ++w) run.generator[w] = ws.groupGenerator[w][lane];
  }
}

// Draws every run of the block, a group at a time: sink(count) after each group, whose runs are in
// the first `count` lanes (ws.group, their places in ws.groupRun); the runs come in groups, not
// in order.
template <class Sink>
void DrawRuns(KernelWorkspace& ws, std::uint64_t firstSeed, std::uint64_t runCount, Sink&& sink) {
  StartSearch(ws, firstSeed, runCount);
  for (;;) {
    if (ws.readyCount < GroupRuns && ws.searching > 0) SearchPatterns(ws);
    const std::size_t count = std::min(GroupRuns, ws.readyCount);
    if (count == 0) return;
    DrawGroup(ws, count);
    sink(count);
  }
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
