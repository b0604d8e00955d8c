#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/model_parameters.h"
#include "model/numbered_rows.h"

namespace quillane {

// Memory laid out feature by feature: column f holds feature f of traces 1..n at positions
// 0..n-1, and zeros after them up to a whole number of vector registers. One probe is compared
// with all traces at once, a feature at a time, in small integers; the same S and N as Similarity
// counts, so the same activations.
class TraceColumns {
 public:
  static constexpr int Lanes = 16;  // traces per vector register of bytes

  // Memory's traces 1..traces, features 1 .. memory.Width() - 1.
  void Fill(const FeatureRows& memory, int traces);
  void Reserve(int traces, int features);

  int Width() const { return present_.Width(); }
  int Features() const { return present_.Rows(); }
  // +1, -1 or 0; the features' rows follow one another, Value(f + 1) at Value(f) + Width().
  const std::int8_t* Value(int f) const { return signed_[f].data(); }
  // -Value(f), at Value(f) + Features() * Width(): a probe's sign chooses between them by address.
  const std::int8_t* Negated(int f) const { return signed_[Features() + f].data(); }
  const std::int8_t* Present(int f) const { return present_[f].data(); }  // 1 where held, else 0

  static constexpr int WidthFor(int traces) { return (traces + Lanes - 1) / Lanes * Lanes; }
  static constexpr int MaxWidth = (MaxStimuli + Lanes - 1) / Lanes * Lanes;

 private:
  NumberedRows<std::int8_t> signed_;  // rows 1..F: Value(f); rows F+1..2F: Negated(f)
  NumberedRows<std::int8_t> present_;
};

// What the features a probe leaves out (holds 0 in) add to N, trace by trace, and how many
// features the probe holds: the same for every probe that leaves out the same features, so a
// measure whose probes all leave out the same features counts it once. It serves the columns it
// was counted on until Reset.
struct ProbeCoverage {
  // 1 where the probe counted last holds 0, else 0; 2 everywhere before any count, matching no
  // probe. Index 0 is unused: it keeps its 2.
  std::array<std::int8_t, MaxFeatures + 1> leftOut;
  std::vector<std::int16_t> n;
  int probeFeatures = 0;

  ProbeCoverage() { Reset(); }
  void Reserve(int traces) { n.reserve(static_cast<std::size_t>(TraceColumns::WidthFor(traces))); }
  void Count(const TraceColumns& columns, std::span<const std::int8_t> probe);
  void Reset() { leftOut.fill(2); }
};

// The activation of every similarity S / N that can occur with `features` features
// (|S| <= N <= features), computed as Activation computes it, at
// (S + features) * RowLength() + N. N = 0 (a probe and a trace with no feature at all) gives
// 0 / 0, not a number.
class ActivationTable {
 public:
  // Rebuilt only when the feature count or the exponent changes.
  void Build(int features, int exponent);
  void Reserve(int features);
  int Features() const { return features_; }
  int RowLength() const { return features_ + 1; }
  double operator[](std::size_t index) const { return values_[index]; }

 private:
  int features_ = -1;
  int exponent_ = 0;
  std::vector<double> values_;
};

// Activation(m, probe, k) for every trace k = 1..traces into activations[k], for a probe of +1,
// -1 and 0 only.
void ActivationsOf(const TraceColumns& columns, std::span<const std::int8_t> probe,
                   ProbeCoverage& coverage, const ActivationTable& table, int traces,
                   std::span<double> activations);

// Features first..last of every trace as doubles, for the echo sums: in blocks of up to
// BlockWidth features, each block trace by trace (row 0 unused), so that the features of a block
// are summed side by side.
class TraceRows {
 public:
  static constexpr int BlockWidth = 7;

  void Fill(const FeatureRows& memory, int traces, int first, int last);
  void Reserve(int traces, int features) {
    values_.reserve(static_cast<std::size_t>(traces + 1) * static_cast<std::size_t>(features));
  }
  // What EchoContent(m, activations, first, last, echo) gives: each feature summed over the
  // traces in order, each in its own running sum.
  void Echo(std::span<const double> activations, std::span<double> echo) const;

 private:
  int count_ = 0;
  int traces_ = 0;
  std::vector<double> values_;
};

}  // namespace quillane
