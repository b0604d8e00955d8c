// The two measures of a packed run and its recall counts, with the probes of recall side by side
// in the vector lanes. Every sum takes its terms in the order the plain measures take them; the
// shortcuts are exact:
// - a trace's feature (+1, -1 or 0) times an activation is the activation, its negation or a
//   zero, so a product and a sum may be fused, and adding a zero changes no sum (a sum that
//   starts at +0 is never -0);
// - negating every term negates every partial sum, so a pattern's sign is taken out of a sum;
// - the exponent is odd, so a trace of the other group gets the negated activation.
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_RUN_MEASURES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_RUN_MEASURES_INL_H_
#undef QUILLANE_KERNEL_RUN_MEASURES_INL_H_
#else
#define QUILLANE_KERNEL_RUN_MEASURES_INL_H_
#endif

#include <bit>
#include <cstdint>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"
#include "kernel/lane_streams-inl.h"
#include "kernel/run_generation-inl.h"
#include "model/echo.h"
#include "model/evaluation.h"
#include "model/random_source.h"
#include "run/experiment.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::Rebind<double, D64>;

inline constexpr std::uint64_t AllStimuli = (std::uint64_t{1} << StimulusCount) - 1;
inline constexpr int GroupHalf = ActivationTables::GroupHalf;
inline constexpr FeatureBits GroupHalfBits = (FeatureBits{1} << GroupHalf) - 1;
inline constexpr FeatureBits ValenceHalfBits = AllFeatures & ~GroupHalfBits;

inline bool Bit(std::uint64_t bits, int index) {
  return ((bits >> index) & 1) != 0;
}

// +1.0 or -1.0 for the pattern feature whose bit is given.
inline double PatternValue(FeatureBits negative, int feature) {
  return Bit(negative, feature) ? -1.0 : 1.0;
}

// ---------------------------------------------------------------- overall evaluation

// Group A's probe gets S = +-g and N = 6 + n from a trace that kept g group features and n others
// (+ for a trace of group A). Its echo over the valence features is the desirable pattern times
// sums of +-activations; group B's probe is A's negation, so its correlation is -r exactly.
inline std::array<double, 2> EvaluationScores(const ActivationTables& tables,
                                              const PackedRun& run) {
  std::array<double, ValenceFeatureCount> sums{};
  for (int k = 0; k < StimulusCount; ++k) {
    const FeatureBits kept = run.kept[k];
    const double activation = tables.evaluation[std::popcount(kept & GroupFeatures)]
                                               [std::popcount(kept >> GroupFeatureCount)];
    // The valence features of the trace are the desirable pattern times -1 when undesirable.
    const double term = Bit(run.groupB ^ run.undesirable, k) ? -activation : activation;
    for (int j = 0; j < ValenceFeatureCount; ++j)
      sums[j] += Bit(kept, ValenceFirst - 1 + j) ? term : 0.0;
  }
  std::array<double, ValenceFeatureCount> echo;
  std::array<std::int8_t, ValenceFeatureCount> pattern;
  for (int j = 0; j < ValenceFeatureCount; ++j) {
    const double value = PatternValue(run.valenceNegative, j);
    echo[j] = value * sums[j];
    pattern[j] = static_cast<std::int8_t>(value);
  }
  const double r = PatternCorrelation(echo, pattern);
  return {FisherZ(r), FisherZ(-r)};
}

// ---------------------------------------------------------------- cued recall

// What every probe needs of trace k.
struct RecallTrace {
  const double* row;                             // activation by disagreeing features
  FeatureBits valenceKept;                       // features 13-26 the trace kept
  FeatureBits negative;                          // the signs of its stimulus
  std::array<double, GroupFeatureCount> weight;  // +1 (A) or -1 (B) where kept, else 0
};

// The traces, and the parts of the correlation that depend on the pattern only.
struct RecallRun {
  std::array<RecallTrace, StimulusCount> traces;
  std::array<double, GroupFeatureCount> pattern;  // GroupPattern[1] as +1 and -1
  double meanPattern, centredPattern, rootPattern;
};

inline void PrepareRecall(const ActivationTables& tables, const PackedRun& run, RecallRun& out) {
  for (int k = 0; k < StimulusCount; ++k) {
    const FeatureBits kept = run.kept[k];
    RecallTrace& trace = out.traces[k];
    trace.row =
        tables.recall[std::popcount(kept & GroupHalfBits)][std::popcount(kept & ValenceHalfBits)]
            .data();
    trace.valenceKept = kept & ValenceHalfBits;
    trace.negative = run.negative[k];
    const double group = Bit(run.groupB, k) ? -1.0 : 1.0;
    for (int j = 0; j < GroupFeatureCount; ++j) trace.weight[j] = Bit(kept, j) ? group : 0.0;
  }
  // The pattern's sums, as PatternCorrelation forms them.
  double sp = 0, spp = 0;
  for (int j = 0; j < GroupFeatureCount; ++j) {
    out.pattern[j] = PatternValue(run.groupNegative, j);
    sp += out.pattern[j];
    spp += out.pattern[j] * out.pattern[j];
  }
  const double n = GroupFeatureCount;
  out.meanPattern = sp / n;
  out.centredPattern = spp - (n * out.meanPattern) * out.meanPattern;
  out.rootPattern = std::sqrt(out.centredPattern);
}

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

// Probes firstVector * Lanes onwards, Block vectors of them: the echo rows over the group features,
// summed trace by trace, and the group each row goes to (ties in neither mask).
template <std::size_t Block>
HWY_INLINE void RecallVectors(const RecallRun& run, const PackedRun& packed,
                              std::size_t firstVector, std::uint64_t& toA, std::uint64_t& toB) {
  const D64 du;
  const DF df;
  hn::Vec<D64> probe[Block];
  hn::Vec<DF> sums[Block][GroupFeatureCount];
  for (std::size_t b = 0; b < Block; ++b) {
    probe[b] = hn::Load(du, packed.negative.data() + (firstVector + b) * Lanes);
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
HWY_INLINE void RecallAll(const RecallRun& run, const PackedRun& packed, std::size_t firstVector,
                          std::uint64_t& toA, std::uint64_t& toB) {
  constexpr std::size_t Vectors = RunSlots / Lanes;
  for (; firstVector + Block <= Vectors; firstVector += Block)
    RecallVectors<Block>(run, packed, firstVector, toA, toB);
  if constexpr (Block > 1)
    if (firstVector < Vectors) RecallAll<Block - 1>(run, packed, firstVector, toA, toB);
}

// Vectors of probes summed together: as many as keep their sums in registers.
inline constexpr std::size_t RecallBlock = HWY_TARGET <= HWY_AVX3 ? 3 : 2;

// A tie goes to group A when the next draw of the run's generator is below 0.5.
inline void BreakTies(const PackedRun& run, std::uint64_t ties, std::uint64_t& toA,
                      std::uint64_t& toB) {
  using D1 = hn::CappedTag<std::uint64_t, 1>;
  const D1 d1;
  LaneStreams<D1> one;
  one.Set(d1, run.generator);
  const std::uint64_t half = RandomSource::DrawThreshold(0.5);
  for (; ties != 0; ties &= ties - 1) {
    const std::uint64_t behaviour = ties & (~ties + 1);
    if ((hn::GetLane(one.Next()) >> 11) < half)
      toA |= behaviour;
    else
      toB |= behaviour;
  }
}

inline RunResults MeasureRun(const KernelWorkspace& ws, const PackedRun& run, RecallRun& recall) {
  RunResults results;
  results.z = EvaluationScores(ws.tables, run);
  PrepareRecall(ws.tables, run, recall);
  std::uint64_t toA = 0, toB = 0;
  RecallAll<RecallBlock>(recall, run, 0, toA, toB);
  toA &= AllStimuli;
  toB &= AllStimuli;
  if (const std::uint64_t ties = AllStimuli & ~(toA | toB); ties != 0)
    BreakTies(run, ties, toA, toB);
  const std::uint64_t desirable = AllStimuli & ~run.undesirable;
  results.counts[GroupA][Desirable] = std::popcount(toA & desirable);
  results.counts[GroupA][Undesirable] = std::popcount(toA & run.undesirable);
  results.counts[GroupB][Desirable] = std::popcount(toB & desirable);
  results.counts[GroupB][Undesirable] = std::popcount(toB & run.undesirable);
  for (int k = 0; k < StimulusCount; ++k)
    results.faded += FeatureCount - std::popcount(run.kept[k]) > ws.parameters.fade;
  return results;
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
