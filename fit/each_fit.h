#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "fit/abc_smc.h"

namespace quillane::fit {

// One participant's fit, as the table of all of them shows it.
struct ParticipantFit {
  std::vector<ParameterSummary> summaries;  // one per free parameter
  std::vector<std::string> warnings;        // the fit's own, in words
};

// The fits of each participant alone.
struct EachResult {
  std::vector<ParticipantFit> participants;  // in the data's order
  std::vector<FreeParameter> priors;         // as the fits drew from them
  std::vector<std::string> notes;            // on the priors, as a fit gives them
  std::string posteriorCsv;                  // `participant`, then a fit's posterior columns
  std::uint64_t simulations = 0;             // of all the fits together
};

// The seed of participant k's fit (k from 1): the request's seed + k - 1, so that a participant's
// fit is the fit of a file of its row alone with that seed.
std::uint64_t ParticipantSeed(std::uint64_t seed, std::uint64_t k);

// Fits each row alone, one after the other: the request with the row's data (one participant)
// and its participant's seed, each fit on the request's threads, so the bytes do not depend on
// them. The observer hears the simulations of all the fits so far; interrupted when `stop` was
// set.
Result<EachResult> EstimateEach(const FitRequest& request, std::span<const ObservedData> rows,
                                FitObserver& observer, const std::atomic<bool>& stop);

// What `quillane-sim fit --each` prints: the priors, a table with a block of rows per
// participant (each free parameter's posterior mean, sd, 95 % interval and whether it lies close
// to its prior), each such parameter said in words, the fits' warnings and a legend.
std::string EachText(const FitRequest& request, const EachResult& result);

}  // namespace quillane::fit
