#pragma once

#include <span>
#include <string>
#include <string_view>

#include "fit/abc_smc.h"
#include "fit/recovery.h"

namespace quillane::fit {

// "uniform on 0 to 1": a free parameter's prior as the summaries describe it.
std::string PriorText(const FreeParameter& f);
// The lines under a fit's heading: each prior as PriorText says it, then each note.
void AppendPriorsAndNotes(std::string& text, std::span<const FreeParameter> priors,
                          std::span<const std::string> notes);

// What `quillane-sim fit` prints: the data and priors, the generations, the posterior of each
// free parameter and the predictive check. Its bytes depend on the request alone.
std::string SummaryText(const FitRequest& request, const FitResult& result);

// The final particles: one row each, its free parameters, weight and distance.
// The generations and the predictive check as CSV tables, each number exact, for front ends that
// hand them on as data (Python's data frames).
std::string GenerationsCsv(const FitResult& result);
std::string PredictiveCsv(const FitResult& result);
std::string PosteriorCsv(const FitRequest& request, const FitResult& result);
// The posterior CSV's header line, and its rows of `posterior` added to `text`, each after
// `lead` (the columns a table of several posteriors puts first).
std::string PosteriorCsvHeader(const FitRequest& request);
void AppendPosteriorRows(std::string& text, const FitRequest& request, const Population& posterior,
                         std::string_view lead);

// What `quillane-sim recover` prints: per free parameter the coverage of the central intervals at
// each of CoverageLevels, the mean bias of the posterior mean and the mean interval width.
std::string RecoveryTable(const RecoveryRequest& request, const RecoveryResult& result);

}  // namespace quillane::fit
