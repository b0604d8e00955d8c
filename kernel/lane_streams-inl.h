// Vectors of xoshiro256** generators, one per lane, and the ways the model turns draws into
// features. Included once per compiled target.
#if defined(QUILLANE_KERNEL_LANE_STREAMS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_KERNEL_LANE_STREAMS_INL_H_
#undef QUILLANE_KERNEL_LANE_STREAMS_INL_H_
#else
#define QUILLANE_KERNEL_LANE_STREAMS_INL_H_
#endif

#include <array>
#include <bit>
#include <cstdint>

#include "hwy/highway.h"
#include "kernel/kernel_workspace.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class D, std::size_t N>
using Vectors = std::array<hn::Vec<D>, N>;

// N vectors of generators: lane i of vector v draws exactly the stream RandomSource draws from
// the state in column v * lanes + i. Several vectors let the steps of one overlap the next's.
template <class D, std::size_t N>
struct LaneStreams {
  using V = hn::Vec<D>;
  static constexpr std::size_t Lanes = hn::MaxLanes(D());
  Vectors<D, N> s0, s1, s2, s3;

  HWY_INLINE void Load(D d, const LaneWords& words) {
    for (std::size_t v = 0; v < N; ++v) {
      s0[v] = hn::Load(d, words[0].data() + v * Lanes);
      s1[v] = hn::Load(d, words[1].data() + v * Lanes);
      s2[v] = hn::Load(d, words[2].data() + v * Lanes);
      s3[v] = hn::Load(d, words[3].data() + v * Lanes);
    }
  }
  HWY_INLINE void Store(D d, LaneWords& words) const {
    for (std::size_t v = 0; v < N; ++v) {
      hn::Store(s0[v], d, words[0].data() + v * Lanes);
      hn::Store(s1[v], d, words[1].data() + v * Lanes);
      hn::Store(s2[v], d, words[2].data() + v * Lanes);
      hn::Store(s3[v], d, words[3].data() + v * Lanes);
    }
  }
  // Every lane from the same state (with one lane of one vector: one run's generator).
  HWY_INLINE void Set(D d, const std::array<std::uint64_t, 4>& state) {
    for (std::size_t v = 0; v < N; ++v) {
      s0[v] = hn::Set(d, state[0]);
      s1[v] = hn::Set(d, state[1]);
      s2[v] = hn::Set(d, state[2]);
      s3[v] = hn::Set(d, state[3]);
    }
  }
  HWY_INLINE std::array<std::uint64_t, 4> FirstLane() const {
    return {hn::GetLane(s0[0]), hn::GetLane(s1[0]), hn::GetLane(s2[0]), hn::GetLane(s3[0])};
  }

  // rotl(s1 * 5, 7) * 9 of every lane, then the states move on; the products are shifts and adds.
  HWY_INLINE Vectors<D, N> Next() {
    Vectors<D, N> out;
    for (std::size_t v = 0; v < N; ++v) {
      const V times5 = hn::Add(s1[v], hn::ShiftLeft<2>(s1[v]));
      const V rotated = hn::RotateRight<64 - 7>(times5);
      out[v] = hn::Add(rotated, hn::ShiftLeft<3>(rotated));
      Advance(v);
    }
    return out;
  }
  // The step without its output, for draws whose value does not matter.
  HWY_INLINE void Skip() {
    for (std::size_t v = 0; v < N; ++v) Advance(v);
  }

 private:
  HWY_INLINE void Advance(std::size_t v) {
    const V t = hn::ShiftLeft<17>(s1[v]);
    s2[v] = hn::Xor(s2[v], s0[v]);
    s3[v] = hn::Xor(s3[v], s1[v]);
    s1[v] = hn::Xor(s1[v], s2[v]);
    s0[v] = hn::Xor(s0[v], s3[v]);
    s2[v] = hn::Xor(s2[v], t);
    s3[v] = hn::RotateRight<64 - 45>(s3[v]);
  }
};

// bits | bit where the draw's top bit is set. A random sign is -1 when the real draw
// (next >> 11) * 2^-53 is 0.5 or more, that is when the top bit of the draw is set. The portable
// target computes it in arithmetic: a compiler turns its masks into branches.
template <class D>
HWY_INLINE hn::Vec<D> WhereNegative(D d, hn::Vec<D> bits, hn::Vec<D> draw, hn::Vec<D> bit) {
#if HWY_TARGET == HWY_SCALAR
  (void)d;
  return hn::Vec<D>{hn::GetLane(bits) | (hn::GetLane(bit) & (0 - (hn::GetLane(draw) >> 63)))};
#else
  const hn::RebindToSigned<D> di;
  return hn::BitCast(
      d, hn::IfNegativeThenElse(hn::BitCast(di, draw), hn::BitCast(di, hn::Or(bits, bit)),
                                hn::BitCast(di, bits)));
#endif
}

// bits | bit where draw < limit (unsigned).
template <class D>
HWY_INLINE hn::Vec<D> WhereBelow(D d, hn::Vec<D> bits, hn::Vec<D> draw, hn::Vec<D> limit,
                                 hn::Vec<D> bit) {
#if HWY_TARGET == HWY_SCALAR
  (void)d;
  const std::uint64_t below = hn::GetLane(draw) < hn::GetLane(limit);
  return hn::Vec<D>{hn::GetLane(bits) | (hn::GetLane(bit) & (0 - below))};
#else
  (void)d;
  return hn::IfThenElse(hn::Lt(draw, limit), hn::Or(bits, bit), bits);
#endif
}

// Bit i of each lane is set where set(bits, draw i of the lane's next `Count`, 1 << i) sets it.
template <int Count, class D, std::size_t N, class Set>
HWY_INLINE Vectors<D, N> CollectBits(D d, LaneStreams<D, N>& streams, Set set) {
  Vectors<D, N> bits;
  for (auto& b : bits) b = hn::Zero(d);
#pragma GCC unroll 32
  for (int i = 0; i < Count; ++i) {
    const auto bit = hn::Set(d, std::uint64_t{1} << i);
    const auto draws = streams.Next();
    for (std::size_t v = 0; v < N; ++v) bits[v] = set(bits[v], draws[v], bit);
  }
  return bits;
}

// Bit i is set where draw i of the next `Count` gives a random sign of -1.
template <int Count, class D, std::size_t N>
HWY_INLINE Vectors<D, N> NegativeSigns(D d, LaneStreams<D, N>& streams) {
  return CollectBits<Count>(d, streams, [d](hn::Vec<D> bits, hn::Vec<D> draw, hn::Vec<D> bit) {
    return WhereNegative(d, bits, draw, bit);
  });
}

// Bit i is set where draw i of the next `Count` is below the probability whose threshold is
// given: (next >> 11) < threshold, which for 1 <= threshold < 2^53 is next < threshold * 2^11.
template <int Count, class D, std::size_t N>
HWY_INLINE Vectors<D, N> DrawsBelow(D d, LaneStreams<D, N>& streams, std::uint64_t threshold) {
  const auto limit = hn::Set(d, threshold << 11);
  return CollectBits<Count>(d, streams,
                            [d, limit](hn::Vec<D> bits, hn::Vec<D> draw, hn::Vec<D> bit) {
                              return WhereBelow(d, bits, draw, limit, bit);
                            });
}

// CollectBits for a count known only at run time (at most 64).
template <class D, std::size_t N, class Set>
HWY_INLINE Vectors<D, N> CollectBitsN(D d, LaneStreams<D, N>& streams, int count, Set set) {
  Vectors<D, N> bits;
  for (auto& b : bits) b = hn::Zero(d);
  auto bit = hn::Set(d, std::uint64_t{1});
#pragma GCC unroll 4
  for (int i = 0; i < count; ++i) {
    const auto draws = streams.Next();
    for (std::size_t v = 0; v < N; ++v) bits[v] = set(bits[v], draws[v], bit, v);
    bit = hn::ShiftLeft<1>(bit);
  }
  return bits;
}

template <class D, std::size_t N>
HWY_INLINE Vectors<D, N> NegativeSignsN(D d, LaneStreams<D, N>& streams, int count) {
  return CollectBitsN(d, streams, count,
                      [d](hn::Vec<D> bits, hn::Vec<D> draw, hn::Vec<D> bit, std::size_t) {
                        return WhereNegative(d, bits, draw, bit);
                      });
}

template <class D, std::size_t N>
HWY_INLINE Vectors<D, N> DrawsBelowN(D d, LaneStreams<D, N>& streams, int count,
                                     std::uint64_t threshold) {
  const auto limit = hn::Set(d, threshold << 11);
  return CollectBitsN(d, streams, count,
                      [d, limit](hn::Vec<D> bits, hn::Vec<D> draw, hn::Vec<D> bit, std::size_t) {
                        return WhereBelow(d, bits, draw, limit, bit);
                      });
}

// DrawsBelowN with a probability per lane: bit i of a lane is set where draw i of its next
// `count` is below the lane's probability, given as its limit (DrawLimit); lanes where it is
// certain have every bit set.
template <class D, std::size_t N>
HWY_INLINE Vectors<D, N> DrawsBelowEachN(D d, LaneStreams<D, N>& streams, int count,
                                         const Vectors<D, N>& limits, const Vectors<D, N>& always) {
  Vectors<D, N> bits =
      CollectBitsN(d, streams, count,
                   [d, &limits](hn::Vec<D> bits, hn::Vec<D> draw, hn::Vec<D> bit, std::size_t v) {
                     return WhereBelow(d, bits, draw, limits[v], bit);
                   });
  for (std::size_t v = 0; v < N; ++v) bits[v] = hn::Or(bits[v], always[v]);
  return bits;
}

// The number of bits set. The portable target may run on processors without a bit-count
// instruction, where the library call would cost more than these few steps.
HWY_INLINE int CountBits(std::uint64_t x) {
#if HWY_TARGET == HWY_SCALAR
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#else
  return std::popcount(x);
#endif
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
