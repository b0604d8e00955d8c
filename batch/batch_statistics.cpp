/*
 * Reduces runs to running totals and derives shares from them. Add takes in one run and Merge
 * joins totals gathered apart; both must cover the same fields, or a merged batch would differ
 * from a whole one. The share functions set those totals against the design's presented counts.
 */
#include "batch/batch_statistics.h"

#include <cmath>

namespace quillane {
namespace {

int PresentedUndesirable(const ModelParameters& d) {
  return PresentedCount(d, GroupA, Undesirable) + PresentedCount(d, GroupB, Undesirable);
}

}  // namespace

RecallCounts PresentedTable(const ModelParameters& design) {
  RecallCounts table{};
  for (const auto& [group, valence] : RecallCells)
    table[group][valence] = PresentedCount(design, group, valence);
  return table;
}

double Phi(const RecallCounts& c) {
  const std::int64_t a = c[GroupA][Desirable], b = c[GroupA][Undesirable];
  const std::int64_t d = c[GroupB][Undesirable], cc = c[GroupB][Desirable];
  const std::int64_t margins = (a + b) * (cc + d) * (a + cc) * (b + d);
  if (margins == 0) return 0;
  // Counts 18 8 / 5 8 give (144 - 40) / sqrt(26 * 13 * 23 * 16), about 0.29.
  return static_cast<double>(a * d - b * cc) / std::sqrt(static_cast<double>(margins));
}

void BatchStatistics::Add(const RunResults& run, AccountId account) {
  const double z = FavourOfA(run, account);
  zA.Add(z);
  // Each comparison adds 0 or 1, so a run counts under one sign at most.
  zAPositive += z > 0;
  zAZero += z == 0;
  zANegative += z < 0;
  zAHistogram.Add(z);
  for (std::size_t i = 0; i < RecallCells.size(); ++i)
    recall[i].Add(std::int64_t{run.counts[RecallCells[i][0]][RecallCells[i][1]]});
  phi.Add(Phi(run.counts));
  faded.Add(std::int64_t{run.faded});
}

void BatchStatistics::Merge(const BatchStatistics& other) {
  zA.Merge(other.zA);
  zAPositive += other.zAPositive;
  zAZero += other.zAZero;
  zANegative += other.zANegative;
  zAHistogram.Merge(other.zAHistogram);
  for (std::size_t i = 0; i < recall.size(); ++i) recall[i].Merge(other.recall[i]);
  phi.Merge(other.phi);
  faded.Merge(other.faded);
}

std::uint64_t ClampedRuns(const ZHistogram& histogram) {
  std::uint64_t runs = 0;
  for (int bin = 0; bin < ZHistogram::Bins; ++bin)
    if (ZHistogram::BinLow(bin) >= ClampZ || ZHistogram::BinLow(bin + 1) <= -ClampZ)
      runs += histogram.counts[static_cast<std::size_t>(bin)];
  return runs;
}

std::optional<double> UndesirableToB(const BatchStatistics& stats, const ModelParameters& design) {
  const int undesirable = PresentedUndesirable(design);
  if (undesirable == 0) return std::nullopt;
  // The presented count is the same for every run, so dividing the mean gives the mean share: 6 of
  // 12 is 0.5.
  return stats.recall[BUndesirableCell].Mean() / undesirable;
}

std::optional<double> PresentedUndesirableToB(const ModelParameters& design) {
  const int undesirable = PresentedUndesirable(design);
  if (undesirable == 0) return std::nullopt;
  // The cast comes before the division, since 4 / 12 in integers would be 0.
  return static_cast<double>(PresentedCount(design, GroupB, Undesirable)) / undesirable;
}

}  // namespace quillane
