/*
 * Measures how well model comparison recovers a known account. For each account and repeat,
 * RecoverAccounts draws true parameters from that account's prior with DrawTruth, simulates a data
 * set from them, and passes it to Compare with all the accounts as candidates. The choices and
 * probabilities are tallied per true account, and CompareRecoveryTable prints them as shares and
 * means. Every random step takes its key from the request's seed, the account and the repeat. The
 * first error ends the run and discards the tallies so far.
 */
#include "fit/account_recovery.h"

#include "base/counted.h"
#include "base/formatted.h"
#include "fit/compare_text.h"
#include "fit/counter_draws.h"
#include "fit/recovery.h"
#include "fit/simulator.h"

namespace quillane::fit {
namespace {

// Draws of a prior that the model cannot run are drawn again this many times.
constexpr int MaxTruthRedraws = 1000;

// Account t's design with its free parameters drawn from its prior for data set `repeat`.
Result<ModelParameters> DrawTruth(const CompareRecoveryRequest& request, std::size_t t,
                                  std::uint64_t repeat) {
  const ComparedAccount& account = request.accounts[t];
  // Made once, outside the loop, so that a redraw goes on along the sequence instead of repeating
  // the rejected values. The 2 keeps this key apart from the data's 0 and the comparison's 1.
  CounterDraws draws(DrawKey(request.seed, t, repeat, 2, DrawPurpose::DataSet));
  std::vector<double> values(account.free.size());
  for (int r = 0; r < MaxTruthRedraws; ++r) {
    DrawFromPrior(account.free, draws, values);
    const ModelParameters design = WithValues(account.design, account.free, values);
    if (ValidateParameters(design)) return design;
  }
  return UsageError("the prior's ranges of the " + AccountName(account) +
                    " account hold hardly any design the model can run");
}

}  // namespace

Result<CompareRecoveryResult> RecoverAccounts(const CompareRecoveryRequest& request,
                                              FitObserver& observer,
                                              const std::atomic<bool>& stop) {
  const std::size_t accounts = request.accounts.size();
  CompareRequest checked{request.accounts,      {}, 0, request.threads, request.particles,
                         request.maxSimulations};
  // No data exist yet, so the participant count alone stands in for them while the settings are
  // checked, before any simulation is paid for.
  checked.data.participants = request.participants;
  if (Result<> valid = CheckCompare(checked); !valid) return std::unexpected(valid.error());
  // Also keeps the divisions by repeats, here and in the table, away from zero.
  if (request.repeats < 1) return UsageError("--repeats takes a whole number from 1");
  CompareRecoveryResult result;
  result.chosen.assign(accounts * accounts, 0);
  result.truthProbability.assign(accounts, 0.0);
  for (std::size_t t = 0; t < accounts; ++t) {
    for (int r = 0; r < request.repeats; ++r) {
      const auto repeat = static_cast<std::uint64_t>(r);
      const Result<ModelParameters> truth = DrawTruth(request, t, repeat);
      if (!truth) return std::unexpected(truth.error());
      // A fresh copy for each data set, so each comparison starts with the whole maxSimulations.
      CompareRequest compare = checked;
      compare.data =
          SimulatedData(*truth, request.participants,
                        DrawKey(request.seed, t, repeat, 0, DrawPurpose::DataSet), &stop);
      compare.seed = DrawKey(request.seed, t, repeat, 1, DrawPurpose::DataSet);
      const Result<CompareResult> compared = Compare(compare, observer, stop);
      if (!compared) return std::unexpected(compared.error());
      std::size_t best = 0;
      for (std::size_t c = 1; c < accounts; ++c)
        if (compared->accounts[c].probability > compared->accounts[best].probability) best = c;
      // Rows are true accounts: with 3 accounts, data from account 1 judged to be account 2 count
      // at 1 * 3 + 2 = 5.
      ++result.chosen[t * accounts + best];
      result.truthProbability[t] += compared->accounts[t].probability;
    }
    // The sum becomes a mean: 0.9 and 0.7 over 2 repeats give 0.8.
    result.truthProbability[t] /= request.repeats;
  }
  return result;
}

std::string CompareRecoveryTable(const CompareRecoveryRequest& request,
                                 const CompareRecoveryResult& result) {
  const std::size_t accounts = request.accounts.size();
  // Needs at least one account; the heading shows the first one's presented counts.
  const ModelParameters& design = request.accounts.front().design;
  std::string text;
  AppendFormatted(
      text,
      "account recovery: %d data sets of %s from each account, presented counts "
      "%d/%d/%d/%d, seed %llu, %d particles\n",
      request.repeats, Counted(request.participants, "participant", "participants").c_str(),
      design.a_desirable, design.a_undesirable, design.b_desirable, design.b_undesirable,
      static_cast<unsigned long long>(request.seed), request.particles);
  text += "rows: the account that made the data; columns: how often each was the most probable\n";
  AppendFormatted(text, "%-13s", "");
  for (const ComparedAccount& a : request.accounts)
    AppendFormatted(text, " %12s", AccountName(a).c_str());
  text += "  P(true account)\n";
  for (std::size_t t = 0; t < accounts; ++t) {
    AppendFormatted(text, "%-13s", AccountName(request.accounts[t]).c_str());
    // Each repeat chose exactly one column, so a row's shares sum to 1 before rounding: 15 of 20
    // prints 0.75.
    for (std::size_t c = 0; c < accounts; ++c)
      AppendFormatted(text, " %12.2f",
                      static_cast<double>(result.chosen[t * accounts + c]) / request.repeats);
    AppendFormatted(text, "  %15.4f\n", result.truthProbability[t]);
  }
  return text;
}

}  // namespace quillane::fit
