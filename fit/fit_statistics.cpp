/*
 * Reduces real and simulated data to the same short list of numbers, so that a fit can compare
 * them position by position. StatisticsOf chooses the kinds; ObservedStatistics and
 * StatisticSums::Statistics then fill their values in that order. On the simulated side, Add
 * gathers running sums over blocks of runs, and Statistics divides them without changing them.
 */
#include "fit/fit_statistics.h"

#include <algorithm>

#include "batch/batch_statistics.h"
#include "model/constants.h"

namespace quillane::fit {

std::string_view StatisticName(StatisticKind kind) {
  switch (kind) {
    case StatisticKind::DesirableToA:
      return "desirable to A";
    case StatisticKind::UndesirableToA:
      return "undesirable to A";
    case StatisticKind::MeanPhi:
      return "mean phi";
    case StatisticKind::FavoursA:
      return "favours A";
  }
  return "";
}

// Leaving out a valence with no behaviours also keeps the total that Share divides by above zero
// for the kinds listed.
std::vector<StatisticKind> StatisticsOf(const ObservedData& data, const ModelParameters& design) {
  std::vector<StatisticKind> kinds;
  if (design.a_desirable + design.b_desirable > 0) kinds.push_back(StatisticKind::DesirableToA);
  if (design.a_undesirable + design.b_undesirable > 0)
    kinds.push_back(StatisticKind::UndesirableToA);
  if (data.meanPhi) kinds.push_back(StatisticKind::MeanPhi);
  if (data.favoursA) kinds.push_back(StatisticKind::FavoursA);
  return kinds;
}

namespace {

// With 18 and 9 desirable behaviours, a mean count of 12 gives 12 / 27, about 0.444.
double Share(double part, int total) {
  return part / static_cast<double>(total);
}

}  // namespace

std::vector<double> ObservedStatistics(const ObservedData& data, const ModelParameters& design,
                                       std::span<const StatisticKind> kinds) {
  std::vector<double> values;
  for (StatisticKind kind : kinds) {
    switch (kind) {
      case StatisticKind::DesirableToA:
        values.push_back(Share(data.meanCounts[0], design.a_desirable + design.b_desirable));
        break;
      case StatisticKind::UndesirableToA:
        values.push_back(Share(data.meanCounts[1], design.a_undesirable + design.b_undesirable));
        break;
      case StatisticKind::MeanPhi:
        values.push_back(data.meanPhi.value_or(0));
        break;
      case StatisticKind::FavoursA:
        values.push_back(data.favoursA.value_or(0));
        break;
    }
  }
  return values;
}

void StatisticSums::Add(std::span<const RunResults> runs, AccountId account,
                        std::uint64_t favoursParticipants) {
  for (const RunResults& run : runs) {
    const double favour = FavourOfA(run, account);
    desirableToA_ += run.counts[GroupA][Desirable];
    undesirableToA_ += run.counts[GroupA][Undesirable];
    phi_ += Phi(run.counts);
    // runs_ counts across calls, so the limit applies to the whole sequence: with a limit of 3 and
    // blocks of 2 runs, both runs of the first block count and only the first of the second.
    if (runs_ < favoursParticipants) favours_ += favour > 0 ? 1.0 : favour == 0 ? 0.5 : 0.0;
    ++runs_;
  }
}

void StatisticSums::Statistics(const ModelParameters& design, std::span<const StatisticKind> kinds,
                               std::uint64_t favoursParticipants, std::span<double> out) const {
  // Fewer runs than the limit may have been added, so the divisor is the number of runs that
  // entered favours_.
  const std::uint64_t asked = std::min(favoursParticipants, runs_);
  // At least one run must have been added, since the shares and the mean phi divide by this; `out`
  // needs room for a value per kind.
  const double n = static_cast<double>(runs_);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    switch (kinds[k]) {
      case StatisticKind::DesirableToA:
        out[k] =
            Share(static_cast<double>(desirableToA_) / n, design.a_desirable + design.b_desirable);
        break;
      case StatisticKind::UndesirableToA:
        out[k] = Share(static_cast<double>(undesirableToA_) / n,
                       design.a_undesirable + design.b_undesirable);
        break;
      case StatisticKind::MeanPhi:
        out[k] = phi_ / n;
        break;
      case StatisticKind::FavoursA:
        out[k] = asked == 0 ? 0 : favours_ / static_cast<double>(asked);
        break;
    }
  }
}

}  // namespace quillane::fit
