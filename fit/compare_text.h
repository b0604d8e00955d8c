#pragma once

#include <string>

#include "fit/model_choice.h"

namespace quillane::fit {

// What `quillane-sim compare` prints: the data, the accounts and their priors, the generations,
// each account's posterior probability with its Monte Carlo error, the Bayes factors, and each
// account's parameter posterior and predictive check. Its bytes depend on the request alone.
std::string CompareSummaryText(const CompareRequest& request, const CompareResult& result);

// The final particles: one row each, its account, the free parameters of every account (empty
// where its account lacks one), its weight and distance.
std::string ComparePosteriorCsv(const CompareRequest& request, const CompareResult& result);

// "exemplar".
std::string AccountName(const ComparedAccount& account);

}  // namespace quillane::fit
