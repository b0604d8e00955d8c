// Cued recall of one run, the probes side by side in the vector lanes (one probe at a time on the
// portable target), every echo sum taken in the order the plain measure takes it. A weight of +1,
// -1 or 0 times an activation is exact, so a product and its sum may be fused.
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_RECALL_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_RECALL_INL_H_
#undef QUILLANE_KERNEL_RECALL_INL_H_
#else
#define QUILLANE_KERNEL_RECALL_INL_H_
#endif

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"
#include "kernel/lane_streams-inl.h"
#include "kernel/run_generation-inl.h"
#include "model/echo.h"
#include "model/random_source.h"
#include "model/recall.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// +1.0 or -1.0 for the pattern feature whose bit is given.
inline double PatternValue(FeatureBits negative, int feature) {
  return Bit(negative, feature) ? -1.0 : 1.0;
}

// The weights of a trace's group features in the recall echo: +1 for a trace of group A and -1
// for group B where the trace kept the feature, 0 where it lost it; row (B << 6) | kept bits.
alignas(64) inline constexpr auto GroupFeatureWeights = [] {
  std::array<std::array<double, 8>, 2 << GroupFeatureCount> weights{};
  for (std::size_t index = 0; index < weights.size(); ++index)
    for (int j = 0; j < GroupFeatureCount; ++j)
      weights[index][j] = !Bit(index, j) ? 0.0 : Bit(index, GroupFeatureCount) ? -1.0 : 1.0;
  return weights;
}();

// What every probe needs of trace k.
struct RecallTrace {
  const double* row;        // activation by number of disagreeing features
  const double* weight;     // of each group feature, a row of GroupFeatureWeights
  FeatureBits valenceKept;  // features 13-26 the trace kept
  FeatureBits negative;     // the signs of its stimulus
};

// One run's traces, its probes (the stimuli) and the parts of the correlation that depend on
// the pattern only.
struct RecallRun {
  std::array<RecallTrace, StimulusCount> traces;
  const FeatureBits* probes;
  std::array<double, GroupFeatureCount> pattern;  // GroupPattern[1] as +1 and -1
  double meanPattern, centredPattern, rootPattern;
};

inline void PrepareRecall(const KernelWorkspace& ws, std::size_t lane, RecallRun& out) {
  const double* rows = ws.tables.recall[0][0].data();
  const double* weights = GroupFeatureWeights[0].data();
  for (int k = 0; k < StimulusCount; ++k) {
    RecallTrace& trace = out.traces[k];
    trace.row = rows + ws.groupRow[k][lane];
    trace.weight = weights + ws.groupWeight[k][lane];
    trace.valenceKept = ws.groupKept[k][lane] & ValenceHalfBits;
    trace.negative = ws.group[lane].negative[k];
  }
  out.probes = ws.group[lane].negative.data();
  // The pattern's sums, as PatternCorrelation forms them.
  double sp = 0, spp = 0;
  for (int j = 0; j < GroupFeatureCount; ++j) {
    out.pattern[j] = PatternValue(ws.group[lane].groupNegative, j);
    sp += out.pattern[j];
    spp += out.pattern[j] * out.pattern[j];
  }
  const double n = GroupFeatureCount;
  out.meanPattern = sp / n;
  out.centredPattern = spp - (n * out.meanPattern) * out.meanPattern;
  out.rootPattern = std::sqrt(out.centredPattern);
}

#if HWY_TARGET == HWY_SCALAR

// Bits set in each 7-bit number.
inline constexpr auto SevenBitCounts = [] {
  std::array<std::uint8_t, 128> counts{};
  for (std::size_t x = 0; x < counts.size(); ++x)
    counts[x] = static_cast<std::uint8_t>(std::popcount(x));
  return counts;
}();

// PatternCorrelation of the echo row pattern[j] * sums[j] with the group pattern, step by step as
// it computes.
inline double RowCorrelation(const RecallRun& run, const double (&sums)[GroupFeatureCount]) {
  double sx = 0, sxx = 0, sxp = 0;
  for (int j = 0; j < GroupFeatureCount; ++j) {
    const double x = run.pattern[j] * sums[j];
    sx += x;
    sxx += x * x;
    sxp += run.pattern[j] * x;
  }
  const double n = GroupFeatureCount;
  const double mx = sx / n;
  const double cxx = sxx - (n * mx) * mx;
  const double cxp = sxp - (n * mx) * run.meanPattern;
  if (!(cxx > 0 && run.centredPattern > 0)) return 0;
  return cxp / (std::sqrt(cxx) * run.rootPattern);
}

// The six sums of a probe's echo row side by side in plain arrays, which the compiler vectorises
// as far as the processor allows; the same products, added in the same order.
// A probe and a trace disagree in all the valence-pattern features the trace kept when their
// valences differ and in none when they agree, so only the noise features are counted, in a table.
inline void RecallDecisions(const RecallRun& run, const PackedRun& packed, std::uint64_t& toA,
                            std::uint64_t& toB) {
  constexpr int NoiseShift = ValenceNoiseFirst - 1;
  struct Trace {
    std::array<const double*, 2> row;  // for a desirable probe, and for an undesirable one
    FeatureBits noise, noiseKept;
  };
  std::array<Trace, StimulusCount> traces;
  for (int k = 0; k < StimulusCount; ++k) {
    const RecallTrace& trace = run.traces[k];
    const double* other = trace.row + CountBits(trace.valenceKept & ValenceFeatureBits);
    traces[k].row =
        Bit(packed.undesirable, k) ? std::array{other, trace.row} : std::array{trace.row, other};
    traces[k].noise = trace.negative >> NoiseShift;
    traces[k].noiseKept = trace.valenceKept >> NoiseShift;
  }
  // Three probes at a time, so that the additions of one overlap those of the others.
  constexpr int Probes = 3;
  static_assert(StimulusCount % Probes == 0);
  for (int first = 0; first < StimulusCount; first += Probes) {
    FeatureBits noise[Probes];
    std::uint64_t valence[Probes];
    alignas(16) double sums[Probes][GroupFeatureCount] = {};
    for (int p = 0; p < Probes; ++p) {
      noise[p] = run.probes[first + p] >> NoiseShift;
      valence[p] = Bit(packed.undesirable, first + p);
    }
    for (int k = 0; k < StimulusCount; ++k) {
      const Trace& trace = traces[k];
      const double* weight = run.traces[k].weight;
      for (int p = 0; p < Probes; ++p) {
        const double* row = trace.row[valence[p]];
        const double activation = row[SevenBitCounts[(noise[p] ^ trace.noise) & trace.noiseKept]];
        for (int j = 0; j < GroupFeatureCount; ++j) sums[p][j] += activation * weight[j];
      }
    }
    for (int p = 0; p < Probes; ++p) {
      const double rA = RowCorrelation(run, sums[p]);
      const double rB = -rA;
      toA |= static_cast<std::uint64_t>(rA > rB) << (first + p);
      toB |= static_cast<std::uint64_t>(rA < rB) << (first + p);
    }
  }
}

#else

// row[d] in every lane.
HWY_INLINE hn::Vec<DF> LookUp(const double* row, hn::Vec<D64> d) {
#if HWY_TARGET <= HWY_AVX3
  const DF df;
  return hn::Vec<DF>{
      _mm512_permutex2var_pd(hn::Load(df, row).raw, d.raw, hn::Load(df, row + 8).raw)};
#else
  const DF df;
  return hn::GatherIndex(df, row, hn::BitCast(hn::RebindToSigned<D64>(), d));
#endif
}

// PatternCorrelation of each lane's echo row with the group pattern, step by step as it computes.
HWY_INLINE hn::Vec<DF> RowCorrelation(const RecallRun& run, const hn::Vec<DF>* sums) {
  const DF df;
  auto sx = hn::Zero(df), sxx = hn::Zero(df), sxp = hn::Zero(df);
  for (int j = 0; j < GroupFeatureCount; ++j) {
    const auto p = hn::Set(df, run.pattern[j]);
    const auto x = hn::Mul(p, sums[j]);
    sx = hn::Add(sx, x);
    sxx = hn::Add(sxx, hn::Mul(x, x));
    sxp = hn::Add(sxp, hn::Mul(p, x));
  }
  const auto n = hn::Set(df, static_cast<double>(GroupFeatureCount));
  const auto mx = hn::Div(sx, n);
  const auto cxx = hn::Sub(sxx, hn::Mul(hn::Mul(n, mx), mx));
  const auto cxp = hn::Sub(sxp, hn::Mul(hn::Mul(n, mx), hn::Set(df, run.meanPattern)));
  if (!(run.centredPattern > 0)) return hn::Zero(df);
  const auto r = hn::Div(cxp, hn::Mul(hn::Sqrt(cxx), hn::Set(df, run.rootPattern)));
  return hn::IfThenElseZero(hn::Gt(cxx, hn::Zero(df)), r);
}

// Probes firstVector * Lanes onwards, Block vectors of them: the echo rows over the group
// features, summed trace by trace, and the group each row goes to (ties in neither mask). A
// weight of +1, -1 or 0 times an activation is exact, so product and sum may be fused.
template <std::size_t Block>
HWY_INLINE void RecallVectors(const RecallRun& run, std::size_t firstVector, std::uint64_t& toA,
                              std::uint64_t& toB) {
  const D64 du;
  const DF df;
  hn::Vec<D64> probe[Block];
  hn::Vec<DF> sums[Block][GroupFeatureCount];
  for (std::size_t b = 0; b < Block; ++b) {
    probe[b] = hn::Load(du, run.probes + (firstVector + b) * Lanes);
    for (auto& sum : sums[b]) sum = hn::Zero(df);
  }
  for (int k = 0; k < StimulusCount; ++k) {
    const RecallTrace& trace = run.traces[k];
    const auto kept = hn::Set(du, trace.valenceKept);
    const auto sign = hn::Set(du, trace.negative);
    for (std::size_t b = 0; b < Block; ++b) {
      const auto disagree = hn::PopulationCount(hn::And(hn::Xor(probe[b], sign), kept));
      const auto activation = LookUp(trace.row, disagree);
      for (int j = 0; j < GroupFeatureCount; ++j)
        sums[b][j] = hn::MulAdd(activation, hn::Set(df, trace.weight[j]), sums[b][j]);
    }
  }
  for (std::size_t b = 0; b < Block; ++b) {
    const auto rA = RowCorrelation(run, sums[b]);
    const auto rB = hn::Neg(rA);
    std::uint8_t a[(MaxLanes + 7) / 8] = {}, bb[(MaxLanes + 7) / 8] = {};
    hn::StoreMaskBits(df, hn::Gt(rA, rB), a);
    hn::StoreMaskBits(df, hn::Lt(rA, rB), bb);
    const std::size_t shift = (firstVector + b) * Lanes;
    toA |= static_cast<std::uint64_t>(a[0]) << shift;
    toB |= static_cast<std::uint64_t>(bb[0]) << shift;
  }
}

template <std::size_t Block>
HWY_INLINE void RecallAll(const RecallRun& run, std::size_t firstVector, std::uint64_t& toA,
                          std::uint64_t& toB) {
  constexpr std::size_t Vectors = RunSlots / Lanes;
  for (; firstVector + Block <= Vectors; firstVector += Block)
    RecallVectors<Block>(run, firstVector, toA, toB);
  if constexpr (Block > 1)
    if (firstVector < Vectors) RecallAll<Block - 1>(run, firstVector, toA, toB);
}

// Vectors of probes summed together: as many as keep their sums in registers.
inline constexpr std::size_t RecallBlock = HWY_TARGET <= HWY_AVX3 ? 3 : 2;

// The group each behaviour's recall echo goes to, probes side by side in the lanes; ties in
// neither mask.
inline void RecallDecisions(const RecallRun& run, const PackedRun&, std::uint64_t& toA,
                            std::uint64_t& toB) {
  RecallAll<RecallBlock>(run, 0, toA, toB);
}

#endif

// A tie goes to group A when the next draw of the run's generator is below 0.5.
inline void BreakTies(const std::array<std::uint64_t, 4>& generator, std::uint64_t ties,
                      std::uint64_t& toA, std::uint64_t& toB) {
  using D1 = hn::CappedTag<std::uint64_t, 1>;
  const D1 d1;
  LaneStreams<D1, 1> one;
  one.Set(d1, generator);
  const std::uint64_t half = Half.threshold;
  for (; ties != 0; ties &= ties - 1) {
    const std::uint64_t behaviour = ties & (~ties + 1);
    if ((hn::GetLane(one.Next()[0]) >> 11) < half)
      toA |= behaviour;
    else
      toB |= behaviour;
  }
}

// The recall counts of the run in the lane.
inline RecallCounts RecallLane(const KernelWorkspace& ws, std::size_t lane, RecallRun& recall) {
  PrepareRecall(ws, lane, recall);
  std::uint64_t toA = 0, toB = 0;
  const PackedRun& run = ws.group[lane];
  RecallDecisions(recall, run, toA, toB);
  toA &= AllStimuli;
  toB &= AllStimuli;
  if (const std::uint64_t ties = AllStimuli & ~(toA | toB); ties != 0)
    BreakTies(run.generator, ties, toA, toB);
  const std::uint64_t desirable = AllStimuli & ~run.undesirable;
  RecallCounts counts{};
  counts[GroupA][Desirable] = CountBits(toA & desirable);
  counts[GroupA][Undesirable] = CountBits(toA & run.undesirable);
  counts[GroupB][Desirable] = CountBits(toB & desirable);
  counts[GroupB][Undesirable] = CountBits(toB & run.undesirable);
  return counts;
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
