#include "model/trace_layout.h"

#include <algorithm>
#include <array>
#include <limits>

#include "model/activation.h"
#include "model/sizes.h"

namespace quillane {
namespace {

// The most terms of +-1 a byte can sum without overflowing.
constexpr int ByteTerms = std::numeric_limits<std::int8_t>::max();

// to[k] += from[k] for k < width, a whole number of lanes, a lane block at a time.
template <class T, class U>
void AddLanes(T* __restrict to, const U* __restrict from, int width) {
  constexpr int Lanes = TraceColumns::Lanes;
  for (int b = 0; b < width; b += Lanes)
    for (int j = 0; j < Lanes; ++j) to[b + j] = static_cast<T>(to[b + j] + from[b + j]);
}

// One block of TraceRows: W features of every trace, trace by trace. The trace count is an int
// or a compile-time constant (WithTraceCount).
template <int W>
struct RowBlock {
  template <class Traces>
  static void Fill(const std::int8_t* memory, int stride, int first, Traces traces, double* block) {
    const int n = traces;
    for (int k = 1; k <= n; ++k)
      for (int j = 0; j < W; ++j) block[k * W + j] = memory[k * stride + first + j];
  }
  // echo[j] = sum over k = 1..traces, in order, of block[k * W + j] * a[k], the W features side
  // by side. Written trace by trace with a row pointer, the compiler sums the features of a row
  // in vector registers.
  template <class Traces>
  static void Echo(const double* block, Traces traces, const double* a, double* echo) {
    const int n = traces;
    std::array<double, W> sum{};
    const double* row = block + W;
    // Three traces a step: fewer loop instructions around the additions, in the same order.
#pragma GCC unroll 3
    for (int k = 1; k <= n; ++k, row += W) {
      const double activation = a[k];
      for (int j = 0; j < W; ++j) sum[j] += row[j] * activation;
    }
    for (int j = 0; j < W; ++j) echo[j] = sum[j];
  }
};

// f(RowBlock<w>{}) for w = 1 .. TraceRows::BlockWidth.
template <int W = 1, class F>
void WithBlock(int w, F&& f) {
  if constexpr (W < TraceRows::BlockWidth)
    if (w != W) return WithBlock<W + 1>(w, f);
  f(RowBlock<W>{});
}

}  // namespace

void TraceColumns::Reserve(int traces, int features) {
  signed_.Reserve(2 * features, WidthFor(traces));
  present_.Reserve(features, WidthFor(traces));
}

// The values of each feature trace by trace, zeros after them, then their negations and
// presence.
void TraceColumns::Fill(const FeatureRows& memory, int traces) {
  WithCounts(traces, memory.Width() - 1, [&](auto traceCount, auto featureCount) {
    const int n = traceCount;
    const int features = featureCount;
    const int width = WidthFor(n);
    signed_.Shape(2 * features, width);
    present_.Shape(features, width);
    const std::int8_t* trace = memory.Data();
    const int stride = features + 1;
    std::int8_t* value = signed_.Data();
    for (int k = 1; k <= n; ++k)
      for (int f = 1; f <= features; ++f) value[f * width + k - 1] = trace[k * stride + f];
    for (int f = 1; f <= features; ++f)
      for (int k = n; k < width; ++k) value[f * width + k] = 0;
    std::int8_t* negated = value + features * width;
    std::int8_t* present = present_.Data();
    for (int i = width; i < (features + 1) * width; ++i) {
      negated[i] = static_cast<std::int8_t>(-value[i]);
      present[i] = value[i] != 0;
    }
  });
}

void ProbeCoverage::Count(const TraceColumns& columns, std::span<const std::int8_t> probe) {
  const int features = columns.Features();
  const int width = columns.Width();
  n.assign(static_cast<std::size_t>(width), 0);
  probeFeatures = 0;
  leftOut[0] = 0;
  for (int f = 1; f <= features; ++f) {
    leftOut[static_cast<std::size_t>(f)] = probe[f] == 0;
    if (probe[f] != 0)
      ++probeFeatures;
    else
      AddLanes(n.data(), columns.Present(f), width);
  }
}

void ActivationTable::Reserve(int features) {
  values_.reserve(static_cast<std::size_t>(2 * features + 1) *
                  static_cast<std::size_t>(features + 1));
}

void ActivationTable::Build(int features, int exponent) {
  if (features == features_ && exponent == exponent_) return;
  features_ = features;
  exponent_ = exponent;
  const auto rowLength = static_cast<std::size_t>(RowLength());
  values_.assign(static_cast<std::size_t>(2 * features + 1) * rowLength, 0.0);
  const auto at = [&](int s, int n) {
    return static_cast<std::size_t>(s + features) * rowLength + static_cast<std::size_t>(n);
  };
  values_[at(0, 0)] = std::numeric_limits<double>::quiet_NaN();
  for (int s = -features; s <= features; ++s)
    for (int n = std::max(1, s < 0 ? -s : s); n <= features; ++n)
      values_[at(s, n)] = Power(SimilarityRatio(s, n), exponent);
}

namespace {

// S of the probe with every trace, a feature at a time over all traces side by side, then N from
// the coverage, then each trace's activation from the table. Sum holds +-features, Index the
// table's indexes. The counts are ints or compile-time constants (WithCounts); with constants the
// sums of all traces stay in registers.
template <class Sum, class Index, class Traces, class Features>
void TableActivations(const TraceColumns& columns, const std::int8_t* probe,
                      ProbeCoverage& coverage, const ActivationTable& table, Traces traces,
                      Features featureCount, double* activations) {
  constexpr int Capacity = std::is_same_v<Traces, int>
                               ? TraceColumns::MaxWidth
                               : TraceColumns::WidthFor(static_cast<int>(Traces{}));
  const int n = traces;
  const int features = featureCount;
  const int width = TraceColumns::WidthFor(n);
  std::int8_t changed = coverage.n.size() != static_cast<std::size_t>(width);
  for (int f = 1; f <= features; ++f)
    changed = static_cast<std::int8_t>(changed | ((probe[f] == 0) ^ coverage.leftOut[f]));
  if (changed != 0)
    coverage.Count(columns, std::span(probe, static_cast<std::size_t>(features + 1)));
  std::array<Sum, Capacity> s;
  std::fill_n(s.data(), width, Sum{0});
  // Feature f's values at values + (f - 1) * width, their negations features * width further on.
  const std::int8_t* values = columns.Value(1);
  for (int f = 1; f <= features; ++f) {
    // Which features are left out stays the same from probe to probe, so this branch is
    // foreseen; the sign chooses the column by address instead, as the signs are random.
    if (probe[f] == 0) continue;
    const int negative = probe[f] < 0;
    AddLanes(s.data(), values + (f - 1 + negative * features) * width, width);
  }
  const auto offset = static_cast<Index>(features);
  const auto rowLength = static_cast<Index>(table.RowLength());
  const auto probeFeatures = static_cast<Index>(coverage.probeFeatures);
  const std::int16_t* covered = coverage.n.data();
  std::array<Index, Capacity> index;
  for (int k = 0; k < width; ++k)
    index[static_cast<std::size_t>(k)] =
        static_cast<Index>(static_cast<Index>(s[static_cast<std::size_t>(k)] + offset) * rowLength +
                           static_cast<Index>(covered[k] + probeFeatures));
    // Unrolled whole when the count is a constant: the indexes are then taken from the registers
    // they were computed in, not read back from memory just written.
#pragma GCC unroll 48
  for (int k = 1; k <= n; ++k)
    activations[k] = table[static_cast<std::size_t>(index[static_cast<std::size_t>(k - 1)])];
}

}  // namespace

// Up to 127 features, S fits a byte and the table index 16 bits, so more traces go into one
// vector step.
void ActivationsOf(const TraceColumns& columns, std::span<const std::int8_t> probe,
                   ProbeCoverage& coverage, const ActivationTable& table, int traces,
                   std::span<double> activations) {
  WithCounts(traces, columns.Features(), [&](auto n, auto features) {
    if (features <= ByteTerms)
      TableActivations<std::int8_t, std::int16_t>(columns, probe.data(), coverage, table, n,
                                                  features, activations.data());
    else
      TableActivations<std::int16_t, std::int32_t>(columns, probe.data(), coverage, table, n,
                                                   features, activations.data());
  });
}

void TraceRows::Fill(const FeatureRows& memory, int traces, int first, int last) {
  count_ = last - first + 1;
  traces_ = traces;
  values_.resize(static_cast<std::size_t>(traces + 1) * static_cast<std::size_t>(count_));
  double* block = values_.data();
  WithTraceCount(traces, [&](auto n) {
    for (int j0 = 0; j0 < count_; j0 += BlockWidth) {
      const int w = std::min(BlockWidth, count_ - j0);
      WithBlock(w,
                [&](auto rows) { rows.Fill(memory.Data(), memory.Width(), first + j0, n, block); });
      block += (traces + 1) * w;
    }
  });
}

void TraceRows::Echo(std::span<const double> activations, std::span<double> echo) const {
  const double* block = values_.data();
  WithTraceCount(traces_, [&](auto n) {
    for (int j0 = 0; j0 < count_; j0 += BlockWidth) {
      const int w = std::min(BlockWidth, count_ - j0);
      WithBlock(w, [&](auto rows) { rows.Echo(block, n, activations.data(), echo.data() + j0); });
      block += (traces_ + 1) * w;
    }
  });
}

}  // namespace quillane
