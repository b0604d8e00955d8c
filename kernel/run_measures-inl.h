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
// Distance between the recall rows of successive counts of kept group-half features.
inline constexpr std::uint32_t RecallRowsPerGroupCount =
    (ActivationTables::ValenceHalf + 1) * ActivationTables::RecallRowLength;

constexpr bool Bit(std::uint64_t bits, int index) {
  return ((bits >> index) & 1) != 0;
}

// +1.0 or -1.0 for the pattern feature whose bit is given.
inline double PatternValue(FeatureBits negative, int feature) {
  return Bit(negative, feature) ? -1.0 : 1.0;
}

// ---------------------------------------------------------------- overall evaluation

// PatternCorrelation of every lane's values x[j] with its pattern p[j], step by step as it
// computes.
template <std::size_t Count>
HWY_INLINE hn::Vec<DF> Correlation(const hn::Vec<DF> (&x)[Count], const hn::Vec<DF> (&p)[Count]) {
  const DF df;
  const auto zero = hn::Zero(df);
  auto sx = zero, sp = zero, sxx = zero, spp = zero, sxp = zero;
  for (std::size_t j = 0; j < Count; ++j) {
    sx = hn::Add(sx, x[j]);
    sp = hn::Add(sp, p[j]);
    sxx = hn::Add(sxx, hn::Mul(x[j], x[j]));
    spp = hn::Add(spp, hn::Mul(p[j], p[j]));
    sxp = hn::Add(sxp, hn::Mul(p[j], x[j]));
  }
  const auto n = hn::Set(df, static_cast<double>(Count));
  const auto mx = hn::Div(sx, n);
  const auto mp = hn::Div(sp, n);
  const auto cxx = hn::Sub(sxx, hn::Mul(hn::Mul(n, mx), mx));
  const auto cpp = hn::Sub(spp, hn::Mul(hn::Mul(n, mp), mp));
  const auto cxp = hn::Sub(sxp, hn::Mul(hn::Mul(n, mx), mp));
  const auto r = hn::Div(cxp, hn::Mul(hn::Sqrt(cxx), hn::Sqrt(cpp)));
  return hn::IfThenElseZero(hn::And(hn::Gt(cxx, zero), hn::Gt(cpp, zero)), r);
}

// The bits set in every lane (see CountBits).
HWY_INLINE hn::Vec<D64> CountLaneBits(hn::Vec<D64> v) {
#if HWY_TARGET == HWY_SCALAR
  return hn::Vec<D64>{static_cast<std::uint64_t>(CountBits(hn::GetLane(v)))};
#else
  return hn::PopulationCount(v);
#endif
}

// The value (as the bits of a double) in the lanes whose trace kept the feature, +0.0 elsewhere;
// the portable target computes it in arithmetic, as a compiler turns the mask into a branch.
HWY_INLINE hn::Vec<DF> WhereKept(hn::Vec<D64> kept, int feature, hn::Vec<D64> value) {
  const DF df;
#if HWY_TARGET == HWY_SCALAR
  const std::uint64_t mask = 0 - ((hn::GetLane(kept) >> feature) & 1);
  return hn::Set(df, std::bit_cast<double>(hn::GetLane(value) & mask));
#else
  const auto present = hn::TestBit(kept, hn::Set(D64(), FeatureBits{1} << feature));
  return hn::BitCast(df, hn::IfThenElseZero(present, value));
#endif
}

// +1.0 in the lanes whose bit of `negative` is clear, -1.0 where it is set.
HWY_INLINE hn::Vec<DF> PatternValues(hn::Vec<D64> negative, int feature) {
  const DF df;
  const auto set =
      hn::RebindMask(df, hn::TestBit(negative, hn::Set(D64(), FeatureBits{1} << feature)));
  return hn::IfThenElse(set, hn::Set(df, -1.0), hn::Set(df, 1.0));
}

// The overall evaluation of every run of the group side by side, one run per lane, its faded
// traces, and where recall finds each trace's activations and weights. Group A's probe gets
// S = +-g and N = 6 + n from a trace that kept g group features and n others (+ for a trace of
// group A); its echo over the valence features is the desirable pattern times sums of
// +-activations, and group B's probe is A's negation, so B's correlation is -r exactly.
inline void EvaluateGroup(KernelWorkspace& ws, std::size_t count) {
  const D64 d;
  const DF df;
  const hn::RebindToSigned<D64> di;
  const double* evaluation = ws.tables.evaluation[0].data();
  constexpr int EvaluationRowShift =
      std::countr_zero(unsigned{ActivationTables::EvaluationRowLength});
  static_assert(1 << EvaluationRowShift == ActivationTables::EvaluationRowLength);
  constexpr int RecallRowShift = std::countr_zero(unsigned{ActivationTables::RecallRowLength});
  static_assert(1 << RecallRowShift == ActivationTables::RecallRowLength);
  const auto sixOnes = hn::Set(d, GroupFeatures);
  const auto groupHalf = hn::Set(d, GroupHalfBits);
  const auto fade = hn::Set(di, ws.parameters.fade);
  const auto features = hn::Set(di, FeatureCount);
  for (std::size_t v = 0; v < GeneratorVectors; ++v) {
    const std::size_t at = v * Lanes;
    const auto groupB = hn::Load(d, ws.groupGroupB.data() + at);
    // The valence features of a trace are the desirable pattern times -1 when undesirable.
    const auto negated = hn::Xor(groupB, hn::Load(d, ws.groupUndesirable.data() + at));
    hn::Vec<DF> sums[ValenceFeatureCount];
    for (auto& sum : sums) sum = hn::Zero(df);
    auto faded = hn::Zero(di);
    for (int k = 0; k < StimulusCount; ++k) {
      const auto kept = hn::Load(d, ws.groupKept[k].data() + at);
      const auto all = CountLaneBits(kept);
      const auto group = CountLaneBits(hn::And(kept, sixOnes));
      const auto groupHalfKept = CountLaneBits(hn::And(kept, groupHalf));
      const auto index = hn::Add(hn::ShiftLeft<EvaluationRowShift>(group), hn::Sub(all, group));
      const auto activation = hn::GatherIndex(df, evaluation, hn::BitCast(di, index));
      const auto sign = hn::ShiftLeft<63>(hn::ShiftRightSame(negated, k));
      const auto term = hn::Xor(hn::BitCast(d, activation), sign);
      for (int j = 0; j < ValenceFeatureCount; ++j)
        sums[j] = hn::Add(sums[j], WhereKept(kept, ValenceFirst - 1 + j, term));
      const auto lost = hn::Sub(features, hn::BitCast(di, all));
      faded = hn::Sub(faded, hn::VecFromMask(di, hn::Gt(lost, fade)));
      // Recall: the row of the trace's kept counts, and the weights of its group features.
      const auto valenceHalfKept = hn::Sub(all, groupHalfKept);
      const auto row = hn::Add(MulSmall(d, groupHalfKept, RecallRowsPerGroupCount),
                               hn::ShiftLeft<RecallRowShift>(valenceHalfKept));
      hn::Store(row, d, ws.groupRow[k].data() + at);
      const auto weights = hn::Or(
          hn::ShiftLeft<GroupFeatureCount>(hn::And(hn::ShiftRightSame(groupB, k), hn::Set(d, 1))),
          hn::And(kept, sixOnes));
      hn::Store(hn::ShiftLeft<3>(weights), d, ws.groupWeight[k].data() + at);
    }
    const auto valenceNegative = hn::Load(d, ws.groupValenceNegative.data() + at);
    hn::Vec<DF> echo[ValenceFeatureCount], pattern[ValenceFeatureCount];
    for (int j = 0; j < ValenceFeatureCount; ++j) {
      pattern[j] = PatternValues(valenceNegative, j);
      echo[j] = hn::Mul(pattern[j], sums[j]);
    }
    hn::Store(Correlation(echo, pattern), df, ws.groupCorrelation.data() + at);
    hn::Store(faded, di, ws.groupFaded.data() + at);
  }
  for (std::size_t lane = 0; lane < count; ++lane) {
    const double r = ws.groupCorrelation[lane];
    ws.groupZ[lane] = {FisherZ(r), FisherZ(-r)};
  }
}

// ---------------------------------------------------------------- cued recall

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
  constexpr FeatureBits PatternBits = ValencePatternBits << (ValenceFirst - 1);
  struct Trace {
    std::array<const double*, 2> row;  // for a desirable probe, and for an undesirable one
    FeatureBits noise, noiseKept;
  };
  std::array<Trace, StimulusCount> traces;
  for (int k = 0; k < StimulusCount; ++k) {
    const RecallTrace& trace = run.traces[k];
    const double* other = trace.row + CountBits(trace.valenceKept & PatternBits);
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
  const std::uint64_t half = RandomSource::DrawThreshold(0.5);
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

// The results of the group's first `count` runs: sink(lane, results).
template <class Sink>
void MeasureGroup(KernelWorkspace& ws, std::size_t count, RecallRun& recall, Sink&& sink) {
  EvaluateGroup(ws, count);
  for (std::size_t lane = 0; lane < count; ++lane) {
    RunResults results;
    results.z = ws.groupZ[lane];
    results.counts = RecallLane(ws, lane, recall);
    results.faded = static_cast<int>(ws.groupFaded[lane]);
    sink(lane, results);
  }
}

// Puts packed runs into the group's lanes, as DrawGroup leaves drawn ones.
inline void LoadGroup(KernelWorkspace& ws, const PackedRun* runs, std::size_t count) {
  for (std::size_t lane = 0; lane < GroupRuns; ++lane) {
    const PackedRun& run = lane < count ? runs[lane] : PackedRun{};
    ws.group[lane] = run;
    ws.groupGroupNegative[lane] = run.groupNegative;
    ws.groupValenceNegative[lane] = run.valenceNegative;
    ws.groupGroupB[lane] = run.groupB;
    ws.groupUndesirable[lane] = run.undesirable;
    for (int k = 0; k < StimulusCount; ++k) {
      ws.groupNegative[k][lane] = run.negative[k];
      ws.groupKept[k][lane] = run.kept[k];
    }
  }
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
