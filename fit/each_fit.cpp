/*
 * Fits participants one at a time and reports them together. Each row of data goes through the
 * ordinary estimation with a seed of its own, and its summaries, warnings and posterior rows are
 * gathered in one result, from which the text is later made. An observer wrapper adds the
 * simulations of the finished fits to those of the running one, so the caller sees one rising
 * count. The first fit that fails ends the run with its error, and no partial result is returned.
 */
#include "fit/each_fit.h"

#include "base/counted.h"
#include "base/formatted.h"
#include "fit/fit_text.h"
#include "fit/fit_warnings.h"

namespace quillane::fit {
namespace {

// Passes a participant's fit on to the caller's observer, its simulations counted on from those
// of the fits before it.
class CountedOn final : public FitObserver {
 public:
  // Both arguments are kept by reference and must outlive this object. Holding `before` that way
  // lets one wrapper serve all the fits, since it reads the total as it stands at each call.
  CountedOn(FitObserver& observer, const std::uint64_t& before)
      : observer_(observer), before_(before) {}
  bool Generation(const GenerationRecord& record, const Population& population) override {
    // The caller's answer is handed back unchanged, and the record still describes the single
    // participant's fit.
    return observer_.Generation(record, population);
  }
  // With 5000 simulations in earlier fits and 300 in this one, the caller hears 5300.
  void Progress(std::uint64_t simulations) override { observer_.Progress(before_ + simulations); }

 private:
  FitObserver& observer_;
  const std::uint64_t& before_;
};

// Joined into one string first, so that the table can pad the whole interval to a single column.
std::string Interval(const ParameterSummary& s) {
  std::string text;
  AppendFormatted(text, "[%.4f, %.4f]", s.low, s.high);
  return text;
}

std::string SeedsText(const FitRequest& request, std::size_t participants) {
  std::string text;
  // A single participant's format uses just the first number, and the surplus argument is ignored.
  // Seed 7 with three participants reads "seeds 7 to 9".
  AppendFormatted(text, participants == 1 ? "seed %llu" : "seeds %llu to %llu",
                  static_cast<unsigned long long>(request.seed),
                  static_cast<unsigned long long>(ParticipantSeed(request.seed, participants)));
  return text;
}

// The rows of the table, then each parameter close to its prior in words.
void AppendTable(std::string& text, const FitRequest& request, const EachResult& result) {
  AppendFormatted(text, "\n%11s  %-16s %7s  %8s  %-22s  %s\n", "participant", "parameter", "mean",
                  "sd", "95% credible interval", "near prior");
  // Gathered during the same pass as the rows but appended after them, so the sentences do not
  // break up the table.
  std::string near;
  for (std::size_t k = 0; k < result.participants.size(); ++k)
    for (std::size_t d = 0; d < request.free.size(); ++d) {
      const FreeParameter& prior = result.priors[d];
      const ParameterSummary& s = result.participants[k].summaries[d];
      const bool close = NearPrior(prior, s.sd);
      const std::string name(prior.parameter->name);
      AppendFormatted(text, "%11zu  %-16s %7.4f  %8.4f  %-22s  %s\n", k + 1, name.c_str(), s.mean,
                      s.sd, Interval(s).c_str(), close ? "yes" : "no");
      // The sentence gives the ratio behind the "yes": a posterior sd of 0.26 under a uniform
      // prior on 0 to 1, whose sd is 0.2887, is shown as 0.90 of it.
      if (close)
        AppendFormatted(near,
                        "participant %zu: the data leave %s close to its prior (posterior sd "
                        "%.4f, %.2f of the prior's %.4f)\n",
                        k + 1, name.c_str(), s.sd, s.sd / PriorSd(prior), PriorSd(prior));
    }
  if (!near.empty()) text += "\n" + near;
}

}  // namespace

std::uint64_t ParticipantSeed(std::uint64_t seed, std::uint64_t k) {
  // `k` counts from 1, so the first participant keeps the request's seed. Unsigned arithmetic
  // wraps past the largest value instead of overflowing.
  return seed + (k - 1);  // modulo 2^64, as a batch's seeds
}

Result<EachResult> EstimateEach(const FitRequest& request, std::span<const ObservedData> rows,
                                FitObserver& observer, const std::atomic<bool>& stop) {
  EachResult each;
  each.posteriorCsv = "participant," + PosteriorCsvHeader(request);
  FitRequest one = request;
  // Bound to the running total itself, not to its present value of zero.
  CountedOn counted(observer, each.simulations);
  for (std::size_t k = 1; k <= rows.size(); ++k) {
    one.data = rows[k - 1];
    one.seed = ParticipantSeed(request.seed, k);
    Result<FitResult> fitted = Estimate(one, counted, stop);
    if (!fitted) return std::unexpected(std::move(fitted.error()));
    // The first fit's priors and notes stand for all of them in the report. AppendTable indexes
    // these priors for each participant, so they must be in place whenever there is at least one.
    if (k == 1) {
      each.priors = fitted->priors;
      each.notes = fitted->notes;
    }
    each.participants.push_back({fitted->summaries, fitted->warnings});
    // The prefix fills the "participant" column put in front of the header above; the two must
    // change together.
    AppendPosteriorRows(each.posteriorCsv, request, fitted->posterior, std::to_string(k) + ",");
    // Added only after the fit has ended: counted any earlier, its simulations would be included
    // twice in the progress reported while it runs.
    each.simulations += fitted->simulations;
  }
  return each;
}

std::string EachText(const FitRequest& request, const EachResult& result) {
  const std::size_t participants = result.participants.size();
  std::string text;
  AppendFormatted(text, "fits of each participant of %s alone: %s, %s, %d particles each\n",
                  request.data.source.c_str(),
                  Counted(participants, "participant", "participants").c_str(),
                  SeedsText(request, participants).c_str(), request.particles);
  AppendPriorsAndNotes(text, result.priors, result.notes);
  AppendFormatted(text, "simulated: %llu data sets of one participant\n",
                  static_cast<unsigned long long>(result.simulations));
  AppendTable(text, request, result);
  // Collected apart so that the blank line before the warnings appears only when there are some.
  std::string warned;
  for (std::size_t k = 0; k < participants; ++k)
    for (const std::string& warning : result.participants[k].warnings)
      AppendFormatted(warned, "participant %zu: warning: %s\n", k + 1, warning.c_str());
  if (!warned.empty()) text += "\n" + warned;
  AppendFormatted(
      text,
      "\nEach participant's row is fitted alone: participant k's fit is that of a file "
      "of its row\n  alone, with the seed S + k - 1 (S the seed given).\n"
      "  near prior: the posterior sd is above %g of the prior's sd (of a uniform prior "
      "on LO to HI,\n  (HI - LO) / sqrt(12)): that participant's data say little of "
      "the parameter, and its\n  posterior is mostly its prior.\n",
      NearPriorShare);
  return text;
}

}  // namespace quillane::fit
