/*
 * Renders a finished comparison of accounts in two forms: a summary to read and a CSV of the final
 * particles. The summary is built from top to bottom out of helpers that each return one section,
 * and it runs no simulation, reading only the request and the result. The two are matched by
 * position: entry m of the result's accounts belongs to account m of the request, and a particle's
 * account number indexes the same list. Reordering either one alone would put figures under the
 * wrong names.
 */
#include "fit/compare_text.h"

#include <algorithm>
#include <cmath>

#include "base/counted.h"
#include "base/formatted.h"
#include "fit/fit_text.h"

namespace quillane::fit {
namespace {

// Returns an owned string so that callers can pass its c_str() to a %s; the pointer holds only
// until the end of that statement.
std::string ParameterName(const FreeParameter& f) {
  return std::string(f.parameter->name);
}

std::string Generations(const CompareRequest& request, const CompareResult& result) {
  std::string text = "generation  tolerance  acceptance       ESS  simulations\n";
  for (const GenerationRecord& g : result.generations) {
    // An infinite tolerance accepts any distance, so such a generation is labelled as the prior.
    // The word takes the same nine columns as a number, which keeps the rest of the row aligned.
    if (std::isinf(g.tolerance))
      AppendFormatted(text, "%10d  %9s", g.index, "prior");
    else
      AppendFormatted(text, "%10d  %9.4f", g.index, g.tolerance);
    AppendFormatted(text, "  %10.4f  %8.1f  %11llu\n", g.acceptanceRate, g.effectiveSize,
                    static_cast<unsigned long long>(g.simulations));
  }
  // Every end other than a spent budget is reported as a fallen acceptance rate, so a new FitEnd
  // value would need its own branch here.
  if (result.end == FitEnd::Budget)
    AppendFormatted(text, "stopped: the simulation budget of %llu was spent\n",
                    static_cast<unsigned long long>(request.maxSimulations));
  else
    AppendFormatted(text, "stopped: the acceptance rate fell below %g\n", MinAcceptanceRate);
  AppendFormatted(text, "simulated: %llu data sets, %s\n",
                  static_cast<unsigned long long>(result.simulations),
                  Counted(result.runs, "participant", "participants").c_str());
  return text;
}

// B = p_row / p_column; "inf" where the column's account died out, "-" where both did.
std::string BayesFactors(const CompareRequest& request, const CompareResult& result) {
  std::string text = "\nBayes factors (the row's account over the column's)\n";
  // An empty cell as wide as the row names, so that the column names start above their figures.
  AppendFormatted(text, "%-13s", "");
  for (const ComparedAccount& a : request.accounts)
    AppendFormatted(text, " %12s", AccountName(a).c_str());
  text += '\n';
  for (std::size_t r = 0; r < request.accounts.size(); ++r) {
    AppendFormatted(text, "%-13s", AccountName(request.accounts[r]).c_str());
    for (std::size_t c = 0; c < request.accounts.size(); ++c) {
      // The ratio of posterior probabilities equals the Bayes factor only because the accounts are
      // equally likely beforehand; unequal priors would have to be divided out. Probabilities 0.6
      // and 0.2 give 3 in one cell and 0.3333 in its mirror.
      const double top = result.accounts[r].probability, bottom = result.accounts[c].probability;
      // Testing the divisor first keeps a division by zero out of the table. An account that died
      // out therefore shows "-" against itself, where a surviving one shows 1.
      if (bottom > 0)
        AppendFormatted(text, " %12.4g", top / bottom);
      else
        AppendFormatted(text, " %12s", top > 0 ? "inf" : "-");
    }
    text += '\n';
  }
  return text;
}

std::string AccountSection(const ComparedAccount& account, const AccountPosterior& p) {
  std::string text;
  AppendFormatted(text, "\n%s account: probability %.4f\n", AccountName(account).c_str(),
                  p.probability);
  // Returns before the summaries and checks are touched, since an account without particles has
  // nothing to fill them from.
  if (p.particles == 0) return text + "no particles are left to describe its posterior\n";
  AppendFormatted(text, "%-16s %7s  %8s  %8s  %s\n", "posterior", "mean", "median", "sd",
                  "95% credible interval");
  for (std::size_t d = 0; d < account.free.size(); ++d) {
    // Summaries run parallel to the account's own list of free parameters, not to the union of
    // columns the CSV uses.
    const ParameterSummary& s = p.summaries[d];
    AppendFormatted(text, "%-16s %7.4f  %8.4f  %8.4f  [%.4f, %.4f]\n",
                    ParameterName(account.free[d]).c_str(), s.mean, s.median, s.sd, s.low, s.high);
  }
  text += "statistic          observed  95% interval        inside\n";
  for (const PredictiveCheck& c : p.checks)
    AppendFormatted(text, "%-17s %9.4f  [%.4f, %.4f]  %s\n",
                    std::string(StatisticName(c.kind)).c_str(), c.observed, c.low, c.high,
                    c.Inside() ? "yes" : "no");
  return text;
}

// The union of the accounts' free parameters, in the order they are first named.
std::vector<const ParameterInfo*> ParameterColumns(const CompareRequest& request) {
  std::vector<const ParameterInfo*> columns;
  for (const ComparedAccount& a : request.accounts)
    for (const FreeParameter& f : a.free)
      if (std::ranges::find(columns, f.parameter) == columns.end()) columns.push_back(f.parameter);
  return columns;
}

}  // namespace

std::string AccountName(const ComparedAccount& account) {
  return std::string(InfoOf(account.design.account).name);
}

std::string CompareSummaryText(const CompareRequest& request, const CompareResult& result) {
  std::string text;
  AppendFormatted(text, "comparison of %zu accounts on %s: %s, seed %llu, %d particles\n",
                  request.accounts.size(), request.data.source.c_str(),
                  Counted(request.data.participants, "participant", "participants").c_str(),
                  static_cast<unsigned long long>(request.seed), request.particles);
  // One line per account and parameter, because two accounts may free the same parameter under
  // different priors.
  for (const ComparedAccount& a : request.accounts)
    for (const FreeParameter& f : a.free)
      AppendFormatted(text, "  %s: prior of %s: %s\n", AccountName(a).c_str(),
                      ParameterName(f).c_str(), PriorText(f).c_str());
  AppendFormatted(text,
                  "  the accounts equally likely a priori; a particle keeps its account with "
                  "probability %g\n\n",
                  KeepAccount);
  text += Generations(request, result);
  AppendFormatted(text, "\n%-13s %11s  %8s  %9s\n", "account", "probability", "MC error",
                  "particles");
  // Accounts without particles keep their row here, so the table lists every account the request
  // named.
  for (std::size_t m = 0; m < request.accounts.size(); ++m) {
    const AccountPosterior& p = result.accounts[m];
    AppendFormatted(text, "%-13s %11.4f  %8.4f  %9zu\n", AccountName(request.accounts[m]).c_str(),
                    p.probability, p.error, p.particles);
  }
  text += BayesFactors(request, result);
  AppendFormatted(text, "\nposterior predictive checks: %d simulated data sets per account\n",
                  request.particles);
  for (std::size_t m = 0; m < request.accounts.size(); ++m)
    text += AccountSection(request.accounts[m], result.accounts[m]);
  return text;
}

std::string ComparePosteriorCsv(const CompareRequest& request, const CompareResult& result) {
  const std::vector<const ParameterInfo*> columns = ParameterColumns(request);
  std::string text = "particle,account";
  for (const ParameterInfo* p : columns) text.append(",").append(p->name);
  text += ",weight,distance\n";
  // The length of a particle's row in `values`, the same for every particle whatever its account,
  // which lets row i start at i * width.
  const std::size_t width = Width(request);
  const ChoicePopulation& population = result.posterior;
  for (std::size_t i = 0; i < population.weights.size(); ++i) {
    const ComparedAccount& account = request.accounts[population.account[i]];
    text += std::to_string(i) + "," + AccountName(account);
    for (const ParameterInfo* p : columns) {
      // The comma is written before the parameter is looked up, so one the account lacks leaves an
      // empty field and the later columns stay in place.
      text += ',';
      // A value's slot is its position in the particle's own account, not its CSV column. With
      // width 3, particle 2 of an account freeing b, c has its c at index 2 * 3 + 1 = 7.
      const auto d = std::ranges::find(account.free, p, &FreeParameter::parameter);
      if (d != account.free.end())
        text += FormatParameterValue(
            *p, population.values[i * width + static_cast<std::size_t>(d - account.free.begin())]);
    }
    // Seventeen significant digits are enough for a double to be read back exactly.
    AppendFormatted(text, ",%.17g,%.17g\n", population.weights[i], population.distances[i]);
  }
  return text;
}

}  // namespace quillane::fit
