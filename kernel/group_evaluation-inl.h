// The overall evaluation of a group of runs, one run per lane, in the order the plain measure
// takes its terms. A trace's feature (+1, -1 or 0) times an activation is the activation, its
// negation or a zero, and adding a zero changes no sum (a sum that starts at +0 is never -0);
// negating every term negates every partial sum, so a pattern's sign is taken out of a sum; the
// exponent is odd, so a trace of the other group gets the negated activation.
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_GROUP_EVALUATION_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_GROUP_EVALUATION_INL_H_
#undef QUILLANE_KERNEL_GROUP_EVALUATION_INL_H_
#else
#define QUILLANE_KERNEL_GROUP_EVALUATION_INL_H_
#endif

#include <bit>
#include <cstdint>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"
#include "kernel/lane_streams-inl.h"
#include "kernel/run_generation-inl.h"
#include "model/evaluation.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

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
  const auto sixOnes = hn::Set(d, GroupFeatureBits);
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
      const auto row =
          hn::Add(MulSmall(d, groupHalfKept, std::uint32_t{ActivationTables::RecallGroupStride}),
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

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
