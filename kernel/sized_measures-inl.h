// The results of a group of runs of a design of run-time sizes: the overall evaluation side by
// side, one run per lane, then cued recall run by run with its probes side by side in the lanes,
// every sum taken in the order the plain measures take it (see group_evaluation-inl.h and
// recall-inl.h for why the shortcuts keep the bits).
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_SIZED_MEASURES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_SIZED_MEASURES_INL_H_
#undef QUILLANE_KERNEL_SIZED_MEASURES_INL_H_
#else
#define QUILLANE_KERNEL_SIZED_MEASURES_INL_H_
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "hwy/highway.h"
#include "kernel/group_evaluation-inl.h"
#include "kernel/kernel_workspace.h"
#include "kernel/lane_streams-inl.h"
#include "kernel/recall-inl.h"
#include "kernel/run_generation-inl.h"
#include "kernel/sized_generation-inl.h"
#include "model/evaluation.h"
#include "run/run_results.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The weights of eight group features of a trace in the recall echo: +1 for a trace of group A
// and -1 for group B where it kept the feature, 0 where it lost it; row (B << 8) | kept bits.
alignas(64) inline constexpr auto SplitGroupWeights = [] {
  std::array<std::array<double, 8>, 512> weights{};
  for (std::size_t index = 0; index < weights.size(); ++index)
    for (int j = 0; j < 8; ++j)
      weights[index][j] = !Bit(index, j) ? 0.0 : Bit(index, 8) ? -1.0 : 1.0;
  return weights;
}();

// PatternCorrelation of every lane's `count` values x[j] with its pattern p[j], step by step.
HWY_INLINE hn::Vec<DF> CorrelationOf(const hn::Vec<DF>* x, const hn::Vec<DF>* p, int count) {
  const DF df;
  const auto zero = hn::Zero(df);
  auto sx = zero, sp = zero, sxx = zero, spp = zero, sxp = zero;
  for (int j = 0; j < count; ++j) {
    sx = hn::Add(sx, x[j]);
    sp = hn::Add(sp, p[j]);
    sxx = hn::Add(sxx, hn::Mul(x[j], x[j]));
    spp = hn::Add(spp, hn::Mul(p[j], p[j]));
    sxp = hn::Add(sxp, hn::Mul(p[j], x[j]));
  }
  const auto n = hn::Set(df, static_cast<double>(count));
  const auto mx = hn::Div(sx, n);
  const auto mp = hn::Div(sp, n);
  const auto cxx = hn::Sub(sxx, hn::Mul(hn::Mul(n, mx), mx));
  const auto cpp = hn::Sub(spp, hn::Mul(hn::Mul(n, mp), mp));
  const auto cxp = hn::Sub(sxp, hn::Mul(hn::Mul(n, mx), mp));
  const auto r = hn::Div(cxp, hn::Mul(hn::Sqrt(cxx), hn::Sqrt(cpp)));
  return hn::IfThenElseZero(hn::And(hn::Gt(cxx, zero), hn::Gt(cpp, zero)), r);
}

// The overall evaluation of every run of the group side by side, its faded traces, and where
// recall finds each trace's activations and weights (see EvaluateGroup).
inline void EvaluateSizedGroup(KernelWorkspace& ws, std::size_t count) {
  const D64 d;
  const DF df;
  const hn::RebindToSigned<D64> di;
  SizedLanes& lanes = ws.sized;
  const DesignSizes& s = lanes.sizes;
  const SizedTables& t = lanes.tables;
  const auto groupBits = hn::Set(d, s.groupBits);
  const auto groupHalf = hn::Set(d, s.groupHalfBits);
  const auto lowByte = hn::Set(d, std::uint64_t{0xFF});
  const auto groupFlag = hn::Set(d, std::uint64_t{1} << 8);
  const auto signBit = hn::Set(d, std::uint64_t{1} << 63);
  const auto fade = hn::Set(di, ws.parameters.fade);
  const auto features = hn::Set(di, s.features);
  const auto evaluationRow = static_cast<std::uint32_t>(t.evaluationRow);
  const auto recallRow = static_cast<std::uint32_t>(t.recallRow);
  const auto recallStride = static_cast<std::uint32_t>(t.recallGroupStride);
  for (std::size_t v = 0; v < GeneratorVectors; ++v) {
    hn::Vec<DF> sums[MaxKernelFeatures];
    for (int j = 0; j < s.valenceFeatures; ++j) sums[j] = hn::Zero(df);
    auto faded = hn::Zero(di);
    for (int k = 0; k < s.stimuli; ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * MaxLanes + v * Lanes;
      const auto kept = hn::LoadU(d, lanes.kept.data() + at);
      const auto groupB = hn::LoadU(d, lanes.groupB.data() + at);
      const auto negated = hn::Xor(groupB, hn::LoadU(d, lanes.undesirable.data() + at));
      const auto all = CountLaneBits(kept);
      const auto groupKept = hn::And(kept, groupBits);
      const auto group = CountLaneBits(groupKept);
      const auto groupHalfKept = CountLaneBits(hn::And(kept, groupHalf));
      const auto index = hn::Add(MulSmall(d, group, evaluationRow), hn::Sub(all, group));
      const auto activation = hn::GatherIndex(df, t.evaluation.data(), hn::BitCast(di, index));
      const auto term = hn::Xor(hn::BitCast(d, activation), hn::And(negated, signBit));
      for (int j = 0; j < s.valenceFeatures; ++j)
        sums[j] = hn::Add(sums[j], WhereKept(kept, s.ValenceShift() + j, term));
      const auto lost = hn::Sub(features, hn::BitCast(di, all));
      faded = hn::Sub(faded, hn::VecFromMask(di, hn::Gt(lost, fade)));
      const auto row = hn::Add(MulSmall(d, groupHalfKept, recallStride),
                               MulSmall(d, hn::Sub(all, groupHalfKept), recallRow));
      hn::StoreU(row, d, lanes.row.data() + at);
      const auto flag = hn::And(groupB, groupFlag);
      hn::StoreU(hn::ShiftLeft<3>(hn::Or(flag, hn::And(groupKept, lowByte))), d,
                 lanes.weightLow.data() + at);
      hn::StoreU(hn::ShiftLeft<3>(hn::Or(flag, hn::ShiftRight<8>(groupKept))), d,
                 lanes.weightHigh.data() + at);
    }
    const auto valenceNegative = hn::Load(d, ws.groupValenceNegative.data() + v * Lanes);
    hn::Vec<DF> echo[MaxKernelFeatures], pattern[MaxKernelFeatures];
    for (int j = 0; j < s.valenceFeatures; ++j) {
      pattern[j] = PatternValues(valenceNegative, j);
      echo[j] = hn::Mul(pattern[j], sums[j]);
    }
    hn::Store(CorrelationOf(echo, pattern, s.valenceFeatures), df,
              ws.groupCorrelation.data() + v * Lanes);
    hn::Store(faded, di, ws.groupFaded.data() + v * Lanes);
  }
  for (std::size_t lane = 0; lane < count; ++lane) {
    const double r = ws.groupCorrelation[lane];
    ws.groupZ[lane] = {FisherZ(r), FisherZ(-r)};
  }
}

// The group pattern of one run as recall's correlations use it.
struct SizedRecall {
  int features = 0;                  // group_features
  std::array<double, 16> pattern{};  // GroupPattern[1] as +1 and -1
  double meanPattern = 0, centredPattern = 0, rootPattern = 0;
};

// Gathers one run's traces and probes out of the lanes.
inline void PrepareSizedRecall(KernelWorkspace& ws, std::size_t lane, SizedRecall& out) {
  SizedLanes& lanes = ws.sized;
  const DesignSizes& s = lanes.sizes;
  const double* weights = SplitGroupWeights[0].data();
  for (int k = 0; k < s.stimuli; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * MaxLanes + lane;
    lanes.traceRow[k] = lanes.tables.recall.data() + lanes.row[at];
    lanes.traceWeightLow[k] = weights + lanes.weightLow[at];
    lanes.traceWeightHigh[k] = weights + lanes.weightHigh[at];
    lanes.valenceKept[k] = lanes.kept[at] & s.valenceHalfBits;
    lanes.probes[k] = lanes.negative[at];
  }
  out.features = s.groupFeatures;
  double sp = 0, spp = 0;
  for (int j = 0; j < s.groupFeatures; ++j) {
    out.pattern[j] = PatternValue(ws.groupGroupNegative[lane], j);
    sp += out.pattern[j];
    spp += out.pattern[j] * out.pattern[j];
  }
  const double n = s.groupFeatures;
  out.meanPattern = sp / n;
  out.centredPattern = spp - (n * out.meanPattern) * out.meanPattern;
  out.rootPattern = std::sqrt(out.centredPattern);
}

// row[d] in every lane, for rows of `Row` activations (16, 32 or 64). AVX-512 looks them up in
// registers, 16 at a time, and chooses between the lookups by the index's higher bits (the
// table's rows need not be aligned); other targets gather.
template <int Row>
HWY_INLINE hn::Vec<DF> LookUpSized(const double* row, hn::Vec<D64> d) {
#if HWY_TARGET <= HWY_AVX3
  const DF df;
  const auto sixteen = [&](int first) {
    return hn::Vec<DF>{_mm512_permutex2var_pd(hn::LoadU(df, row + first).raw, d.raw,
                                              hn::LoadU(df, row + first + 8).raw)};
  };
  const auto above = [&](std::uint64_t bit) {
    return hn::RebindMask(df, hn::TestBit(d, hn::Set(D64(), bit)));
  };
  auto value = sixteen(0);
  if constexpr (Row >= 32) value = hn::IfThenElse(above(16), sixteen(16), value);
  if constexpr (Row >= 64)
    value = hn::IfThenElse(above(32), hn::IfThenElse(above(16), sixteen(48), sixteen(32)), value);
  return value;
#else
  return hn::GatherIndex(DF(), row, hn::BitCast(hn::RebindToSigned<D64>(), d));
#endif
}

// PatternCorrelation of each lane's echo row (the first run.features sums) with the group
// pattern, step by step as it computes.
HWY_INLINE hn::Vec<DF> SizedRowCorrelation(const SizedRecall& run, const hn::Vec<DF>* sums) {
  const DF df;
  auto sx = hn::Zero(df), sxx = hn::Zero(df), sxp = hn::Zero(df);
  for (int j = 0; j < run.features; ++j) {
    const auto p = hn::Set(df, run.pattern[j]);
    const auto x = hn::Mul(p, sums[j]);
    sx = hn::Add(sx, x);
    sxx = hn::Add(sxx, hn::Mul(x, x));
    sxp = hn::Add(sxp, hn::Mul(p, x));
  }
  const auto n = hn::Set(df, static_cast<double>(run.features));
  const auto mx = hn::Div(sx, n);
  const auto cxx = hn::Sub(sxx, hn::Mul(hn::Mul(n, mx), mx));
  const auto cxp = hn::Sub(sxp, hn::Mul(hn::Mul(n, mx), hn::Set(df, run.meanPattern)));
  if (!(run.centredPattern > 0)) return hn::Zero(df);
  const auto r = hn::Div(cxp, hn::Mul(hn::Sqrt(cxx), hn::Set(df, run.rootPattern)));
  return hn::IfThenElseZero(hn::Gt(cxx, hn::Zero(df)), r);
}

// Probes firstVector * Lanes onwards, Block vectors of them, against every trace: Width sums (at
// least group_features; the weights beyond them are 0 and their sums unused), and the group each
// row goes to (ties in neither mask), into the bit words toA and toB.
template <std::size_t Block, int Width, int Row>
HWY_INLINE void RecallSizedVectors(const SizedLanes& lanes, const SizedRecall& run,
                                   std::size_t firstVector, std::uint64_t* toA,
                                   std::uint64_t* toB) {
  const D64 du;
  const DF df;
  hn::Vec<D64> probe[Block];
  hn::Vec<DF> sums[Block][Width];
  for (std::size_t b = 0; b < Block; ++b) {
    probe[b] = hn::LoadU(du, lanes.probes.data() + (firstVector + b) * Lanes);
    for (auto& sum : sums[b]) sum = hn::Zero(df);
  }
  const int n = lanes.sizes.stimuli;
  for (int k = 0; k < n; ++k) {
    const auto kept = hn::Set(du, lanes.valenceKept[k]);
    const auto sign = hn::Set(du, lanes.probes[k]);
    const double* row = lanes.traceRow[k];
    const double* low = lanes.traceWeightLow[k];
    const double* high = lanes.traceWeightHigh[k];
    for (std::size_t b = 0; b < Block; ++b) {
      const auto disagree = CountLaneBits(hn::And(hn::Xor(probe[b], sign), kept));
      const auto activation = LookUpSized<Row>(row, disagree);
      for (int j = 0; j < Width; ++j)
        sums[b][j] = hn::MulAdd(activation, hn::Set(df, j < 8 ? low[j] : high[j - 8]), sums[b][j]);
    }
  }
  for (std::size_t b = 0; b < Block; ++b) {
    const auto rA = SizedRowCorrelation(run, sums[b]);
    const auto rB = hn::Neg(rA);
    std::uint8_t a[(MaxLanes + 7) / 8] = {}, bb[(MaxLanes + 7) / 8] = {};
    hn::StoreMaskBits(df, hn::Gt(rA, rB), a);
    hn::StoreMaskBits(df, hn::Lt(rA, rB), bb);
    const std::size_t at = (firstVector + b) * Lanes;
    toA[at / 64] |= static_cast<std::uint64_t>(a[0]) << (at % 64);
    toB[at / 64] |= static_cast<std::uint64_t>(bb[0]) << (at % 64);
  }
}

template <std::size_t Block, int Width, int Row>
HWY_INLINE void RecallSizedAll(const SizedLanes& lanes, const SizedRecall& run,
                               std::size_t firstVector, std::size_t vectors, std::uint64_t* toA,
                               std::uint64_t* toB) {
  for (; firstVector + Block <= vectors; firstVector += Block)
    RecallSizedVectors<Block, Width, Row>(lanes, run, firstVector, toA, toB);
  if constexpr (Block > 1)
    if (firstVector < vectors)
      RecallSizedAll<Block - 1, Width, Row>(lanes, run, firstVector, vectors, toA, toB);
}

// Vectors of probes summed together: as many as keep their Width sums in registers.
template <int Width>
inline constexpr std::size_t SizedRecallBlock =
    std::clamp<std::size_t>((HWY_TARGET <= HWY_AVX3 ? 28 : 14) / (Width + 1), 1, 3);

// f(Width) with the fewest sums of these that hold the group features.
template <class F>
void WithRecallWidth(int groupFeatures, F&& f) {
  if (groupFeatures <= 2) return f(std::integral_constant<int, 2>{});
  if (groupFeatures <= 4) return f(std::integral_constant<int, 4>{});
  if (groupFeatures <= 6) return f(std::integral_constant<int, 6>{});
  if (groupFeatures <= 8) return f(std::integral_constant<int, 8>{});
  return f(std::integral_constant<int, 16>{});
}

// Words of bits, bit k for stimulus k (from 0).
using StimulusWords = std::array<std::uint64_t, (MaxStimuli + 63) / 64>;

// The run in the lane: its recall decisions, ties broken by the run's own stream.
inline RecallCounts SizedRecallLane(KernelWorkspace& ws, std::size_t lane, SizedRecall& recall) {
  PrepareSizedRecall(ws, lane, recall);
  const SizedLanes& lanes = ws.sized;
  const int n = lanes.sizes.stimuli;
  StimulusWords toA{}, toB{};
  const std::size_t vectors = (static_cast<std::size_t>(n) + Lanes - 1) / Lanes;
  WithRecallWidth(lanes.sizes.groupFeatures, [&](auto width) {
    constexpr int Width = decltype(width)::value;
    constexpr std::size_t Block = SizedRecallBlock<Width>;
#if HWY_TARGET <= HWY_AVX3
    const int row = lanes.tables.recallRow;
    if (row == 16)
      RecallSizedAll<Block, Width, 16>(lanes, recall, 0, vectors, toA.data(), toB.data());
    else if (row == 32)
      RecallSizedAll<Block, Width, 32>(lanes, recall, 0, vectors, toA.data(), toB.data());
    else
#endif
      RecallSizedAll<Block, Width, 64>(lanes, recall, 0, vectors, toA.data(), toB.data());
  });
  using D1 = hn::CappedTag<std::uint64_t, 1>;
  LaneStreams<D1, 1> tieStream;
  tieStream.Set(D1(), {ws.groupGenerator[0][lane], ws.groupGenerator[1][lane],
                       ws.groupGenerator[2][lane], ws.groupGenerator[3][lane]});
  RecallCounts counts{};
  const std::uint64_t half = Half.threshold;
  for (int k = 0; k < n; ++k) {
    const auto word = static_cast<std::size_t>(k / 64);
    const int bit = k % 64;
    bool a = Bit(toA[word], bit);
    if (!a && !Bit(toB[word], bit)) a = (hn::GetLane(tieStream.Next()[0]) >> 11) < half;
    const bool undesirable = lanes.undesirable[static_cast<std::size_t>(k) * MaxLanes + lane] != 0;
    ++counts[a ? GroupA : GroupB][undesirable ? Undesirable : Desirable];
  }
  return counts;
}

// The results of the group's first `count` runs: sink(lane, results).
template <class Sink>
void MeasureSizedGroup(KernelWorkspace& ws, std::size_t count, Sink&& sink) {
  EvaluateSizedGroup(ws, count);
  SizedRecall recall;
  for (std::size_t lane = 0; lane < count; ++lane) {
    RunResults results;
    results.z = ws.groupZ[lane];
    results.counts = SizedRecallLane(ws, lane, recall);
    results.faded = static_cast<int>(ws.groupFaded[lane]);
    sink(lane, results);
  }
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
