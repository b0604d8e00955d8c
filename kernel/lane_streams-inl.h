// One xoshiro256** generator per vector lane, and the ways the model turns draws into features.
// Included once per compiled target.
#if defined(QUILLANE_KERNEL_LANE_STREAMS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_LANE_STREAMS_INL_H_
#undef QUILLANE_KERNEL_LANE_STREAMS_INL_H_
#else
#define QUILLANE_KERNEL_LANE_STREAMS_INL_H_
#endif

#include <array>
#include <cstdint>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lane i draws exactly the stream RandomSource draws from the state in column i.
template <class D>
struct LaneStreams {
  using V = hn::Vec<D>;
  V s0, s1, s2, s3;

  HWY_INLINE void Load(D d, const LaneWords& words) {
    s0 = hn::Load(d, words[0].data());
    s1 = hn::Load(d, words[1].data());
    s2 = hn::Load(d, words[2].data());
    s3 = hn::Load(d, words[3].data());
  }
  HWY_INLINE void Store(D d, LaneWords& words) const {
    hn::Store(s0, d, words[0].data());
    hn::Store(s1, d, words[1].data());
    hn::Store(s2, d, words[2].data());
    hn::Store(s3, d, words[3].data());
  }

  // Every lane from the same state (for a one-lane D: one run's generator).
  HWY_INLINE void Set(D d, const std::array<std::uint64_t, 4>& state) {
    s0 = hn::Set(d, state[0]);
    s1 = hn::Set(d, state[1]);
    s2 = hn::Set(d, state[2]);
    s3 = hn::Set(d, state[3]);
  }
  HWY_INLINE std::array<std::uint64_t, 4> FirstLane() const {
    return {hn::GetLane(s0), hn::GetLane(s1), hn::GetLane(s2), hn::GetLane(s3)};
  }

  // rotl(s1 * 5, 7) * 9, then the state moves on; the products are shifts and adds.
  HWY_INLINE V Next() {
    const V times5 = hn::Add(s1, hn::ShiftLeft<2>(s1));
    const V rotated = hn::RotateRight<64 - 7>(times5);
    const V result = hn::Add(rotated, hn::ShiftLeft<3>(rotated));
    const V t = hn::ShiftLeft<17>(s1);
    s2 = hn::Xor(s2, s0);
    s3 = hn::Xor(s3, s1);
    s1 = hn::Xor(s1, s2);
    s0 = hn::Xor(s0, s3);
    s2 = hn::Xor(s2, t);
    s3 = hn::RotateRight<64 - 45>(s3);
    return result;
  }
};

// A random sign is -1 when the real draw (next >> 11) * 2^-53 is 0.5 or more, that is when the
// top bit of the draw is set. Bit i of the result is set when draw i of the next `Count` gives -1.
template <int Count, class D>
HWY_INLINE hn::Vec<D> NegativeSigns(D d, LaneStreams<D>& streams) {
  const auto top = hn::Set(d, std::uint64_t{1} << 63);
  auto bits = hn::Zero(d);
  for (int i = 0; i < Count; ++i) bits = hn::OrAnd(hn::ShiftRight<1>(bits), streams.Next(), top);
  return hn::ShiftRight<64 - Count>(bits);
}

// Bit i is set when draw i of the next `Count` is below the probability whose threshold is given:
// (next >> 11) < threshold, told by the sign of their difference, as both are at most 2^53.
template <int Count, class D>
HWY_INLINE hn::Vec<D> DrawsBelow(D d, LaneStreams<D>& streams, hn::Vec<D> threshold) {
  const auto top = hn::Set(d, std::uint64_t{1} << 63);
  auto bits = hn::Zero(d);
  for (int i = 0; i < Count; ++i) {
    const auto difference = hn::Sub(hn::ShiftRight<11>(streams.Next()), threshold);
    bits = hn::OrAnd(hn::ShiftRight<1>(bits), difference, top);
  }
  return hn::ShiftRight<64 - Count>(bits);
}

// x * m for x below 2^53 and a small m, in every lane.
template <class D>
HWY_INLINE hn::Vec<D> MulSmall(D d, hn::Vec<D> x, std::uint32_t m) {
#if HWY_TARGET <= HWY_AVX3 || HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
  return hn::Mul(x, hn::Set(d, std::uint64_t{m}));
#else
  const hn::Repartition<std::uint32_t, D> d32;
  const auto factor = hn::Set(d32, m);
  const auto low = hn::MulEven(hn::BitCast(d32, x), factor);
  const auto high = hn::MulEven(hn::BitCast(d32, hn::ShiftRight<32>(x)), factor);
  return hn::Add(low, hn::ShiftLeft<32>(high));
#endif
}

}  // namespace quillane::kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard
