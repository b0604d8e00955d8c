#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "batch/moments.h"
#include "batch/z_histogram.h"
#include "model/model_parameters.h"
#include "run/experiment.h"

namespace quillane {

// The phi coefficient of the recalled 2 x 2 table, rows group A and B, columns desirable and
// undesirable: (ad - bc) / sqrt of the product of the four margins. Positive when group A goes with
// desirable behaviour more than the table's margins predict; 0 for the presented 18 8 9 4. When
// a margin is zero (every behaviour went to one group) the coefficient is undefined and counted
// as 0, no association.
double Phi(const RecallCounts& counts);

// The four recall cells in the order A desirable, A undesirable, B desirable, B undesirable.
inline constexpr std::array<std::array<int, 2>, 4> RecallCells = {
    {{GroupA, Desirable}, {GroupA, Undesirable}, {GroupB, Desirable}, {GroupB, Undesirable}}};
inline constexpr std::size_t BUndesirableCell = 3;

// What the summary of a batch reports, gathered run by run. Every part is held exactly, so the
// statistics of a batch do not depend on the order of its runs: the statistics of any split of a
// batch, merged, are those of the whole to the last bit.
struct BatchStatistics {
  Moments<ExactSum> zA;
  std::uint64_t zAPositive = 0, zAZero = 0, zANegative = 0;
  std::array<Moments<WholeSum>, 4> recall;  // in the order of RecallCells
  Moments<ExactSum> phi;
  Moments<WholeSum> faded;
  ZHistogram zAHistogram;

  // The run of a participant of that account: zA and its shares and histogram count its favour of
  // group A (FavourOfA), z_A itself for the exemplar memory.
  void Add(const RunResults& run, AccountId account = DefaultAccount);
  void Merge(const BatchStatistics& other);
  std::uint64_t Runs() const { return zA.count; }
  bool operator==(const BatchStatistics&) const = default;
};

// A run's evaluation is at the clamp when its correlation is +-1 to rounding: z_A of 16 or more
// (or below -16), |r| within 3e-14 of 1. Only an echo lying on the desirable pattern, up to the
// rounding of the correlation, comes there; held at CorrelationLimit or a few ulps inside it, such
// runs give z of 18.1 to 18.72 whatever else the model does. The bound is an edge of the
// histogram's bins, so the count follows from the histogram alone and merges exactly.
inline constexpr double ClampZ = 16;
// The runs of the histogram whose z is at the clamp.
std::uint64_t ClampedRuns(const ZHistogram& histogram);

// The mean share of the design's undesirable behaviours that were attributed to group B; nothing
// when the design presents none.
std::optional<double> UndesirableToB(const BatchStatistics& stats, const ModelParameters& design);
// The same share in the presented table: 4 of 12 in the standard design.
std::optional<double> PresentedUndesirableToB(const ModelParameters& design);
// The presented counts as a recall table: 18 8 / 9 4 in the standard design.
RecallCounts PresentedTable(const ModelParameters& design);

}  // namespace quillane
