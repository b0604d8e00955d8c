#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fit/observed_data.h"
#include "run/run_results.h"

namespace quillane::fit {

// The statistics a fit compares: of the behaviours of each valence, the share attributed to
// group A (the four mean counts hold only these two free numbers once the totals are fixed);
// the mean phi of the participants' tables; the share favouring group A.
enum class StatisticKind { DesirableToA, UndesirableToA, MeanPhi, FavoursA };

// What --fit prints for each statistic.
std::string_view StatisticName(StatisticKind kind);

// The statistics the data and design allow: a share needs behaviours of its valence, the mean
// phi each participant's table, the share favouring A an answer from some participants.
std::vector<StatisticKind> StatisticsOf(const ObservedData& data, const ModelParameters& design);

// The data's statistics, in the order of `kinds`.
std::vector<double> ObservedStatistics(const ObservedData& data, const ModelParameters& design,
                                       std::span<const StatisticKind> kinds);

// The statistics of simulated participants, in the order of `kinds`, gathered from the runs a
// block at a time, in order; the share favouring A is taken over the first `favoursParticipants`
// runs (a run favours A when its FavourOfA is positive, half when it is zero).
class StatisticSums {
 public:
  void Add(std::span<const RunResults> runs, AccountId account, std::uint64_t favoursParticipants);
  void Statistics(const ModelParameters& design, std::span<const StatisticKind> kinds,
                  std::uint64_t favoursParticipants, std::span<double> out) const;

 private:
  std::int64_t desirableToA_ = 0, undesirableToA_ = 0;
  double phi_ = 0, favours_ = 0;
  std::uint64_t runs_ = 0;
};

}  // namespace quillane::fit
