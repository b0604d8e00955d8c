/*
 * Formats finished fits and recovery studies, as aligned tables for people and as CSV for
 * programs. SummaryText walks a result from its priors through the generations and the posterior
 * to the predictive check, and takes the reason for stopping from EndText. The tables round their
 * numbers to fit the columns, while the CSV writers print statistics, weights and distances with
 * 17 significant digits. Parameters are matched by position: entry d of a summary or of a
 * particle's row belongs to request.free[d].
 */
#include "fit/fit_text.h"

#include <cmath>
#include <cstdio>

#include "base/counted.h"
#include "base/formatted.h"

namespace quillane::fit {
namespace {

// Returns an owned string, which lives to the end of the caller's full expression, so its c_str()
// can go straight into a formatting call.
std::string Name(const FreeParameter& f) {
  return std::string(f.parameter->name);
}

// A nonzero expectedSimulations means the fit stopped on a forecast for the next generation; zero
// means the limit was met while simulating. With a budget of 100000 and 70000 simulations done,
// the forecast text gives 30000 as left.
std::string EndText(const FitRequest& request, const FitResult& result) {
  char text[256];
  if (result.expectedSimulations > 0 && result.end == FitEnd::Budget)
    std::snprintf(text, sizeof text,
                  "the next generation would need about %llu simulations, more than the %llu "
                  "left of the budget of %llu",
                  static_cast<unsigned long long>(result.expectedSimulations),
                  static_cast<unsigned long long>(request.maxSimulations - result.simulations),
                  static_cast<unsigned long long>(request.maxSimulations));
  else if (result.expectedSimulations > 0)
    std::snprintf(text, sizeof text,
                  "the next generation would accept about %.4f of its proposals, below %g",
                  result.expectedRate, MinAcceptanceRate);
  else if (result.end == FitEnd::Budget)
    std::snprintf(text, sizeof text, "the simulation budget of %llu was spent",
                  static_cast<unsigned long long>(request.maxSimulations));
  else
    std::snprintf(text, sizeof text, "the acceptance rate fell below %g", MinAcceptanceRate);
  return text;
}

// What the tables' terms mean, under them.
constexpr const char* Legend =
    "\ntolerance: how close a simulated data set had to come to the data (the distance between\n"
    "  their scaled statistics) for its particle to be kept; acceptance: the share of the\n"
    "  generation's proposals kept; ESS: how many equally weighted particles the weighted\n"
    "  population is worth. The predictive check simulates a data set from each of as many\n"
    "  posterior draws as there are particles; quantile: the share of them below the data (near 0\n"
    "  or 1 the fitted model seldom produces data like these).\n";

}  // namespace

std::string PriorText(const FreeParameter& f) {
  const std::string low = FormatParameterValue(*f.parameter, f.low);
  const std::string high = FormatParameterValue(*f.parameter, f.high);
  // Anything other than Decimal and Whole is described as odd numbers, so a new kind needs a
  // branch of its own.
  const char* values = f.parameter->kind == ValueKind::Decimal ? "uniform on "
                       : f.parameter->kind == ValueKind::Whole ? "uniform on the whole numbers "
                                                               : "uniform on the odd numbers ";
  return std::string(values).append(low).append(" to ").append(high);
}

void AppendPriorsAndNotes(std::string& text, std::span<const FreeParameter> priors,
                          std::span<const std::string> notes) {
  for (const FreeParameter& f : priors)
    AppendFormatted(text, "  prior of %s: %s\n", Name(f).c_str(), PriorText(f).c_str());
  for (const std::string& note : notes) AppendFormatted(text, "  note: %s\n", note.c_str());
}

// Needs at least one generation, because the last record is read without a check, and one summary
// for each free parameter in the request's order.
std::string SummaryText(const FitRequest& request, const FitResult& result) {
  std::string text;
  AppendFormatted(text, "fit of %s: %s, seed %llu, %d particles\n", request.data.source.c_str(),
                  Counted(request.data.participants, "participant", "participants").c_str(),
                  static_cast<unsigned long long>(request.seed), request.particles);
  // The result's own priors take precedence; the request's free parameters stand in when it
  // carries none.
  AppendPriorsAndNotes(text, result.priors.empty() ? request.free : result.priors, result.notes);
  text += "\ngeneration  tolerance  acceptance       ESS  simulations\n";
  for (const GenerationRecord& g : result.generations) {
    char tolerance[32];
    // An infinite tolerance turns no finite distance away, so the row says "prior" instead of a
    // number, padded to the same 9 characters to keep the columns aligned.
    if (std::isinf(g.tolerance))
      std::snprintf(tolerance, sizeof tolerance, "%9s", "prior");
    else
      std::snprintf(tolerance, sizeof tolerance, "%9.4f", g.tolerance);
    AppendFormatted(text, "%10d  %s  %10.4f  %8.1f  %11llu\n", g.index, tolerance, g.acceptanceRate,
                    g.effectiveSize, static_cast<unsigned long long>(g.simulations));
  }
  // Simulations that belong to no listed generation show up as a difference: with generations of
  // 1000 and 2500 and a total of 4000, the line below reports 500 in an unfinished one.
  std::uint64_t listed = 0;
  for (const GenerationRecord& g : result.generations) listed += g.simulations;
  AppendFormatted(text, "stopped: %s\n", EndText(request, result).c_str());
  // Fewer particles than requested in the last record means the generation ended early and its
  // partial population was kept.
  if (const GenerationRecord& last = result.generations.back();
      last.particles < static_cast<std::uint64_t>(request.particles))
    AppendFormatted(text,
                    "generation %d was cut short: its %llu accepted particles are the posterior\n",
                    last.index, static_cast<unsigned long long>(last.particles));
  AppendFormatted(text, "simulated: %llu data sets",
                  static_cast<unsigned long long>(result.simulations));
  if (result.simulations > listed)
    AppendFormatted(text, " (%llu in a generation left unfinished)",
                    static_cast<unsigned long long>(result.simulations - listed));
  AppendFormatted(text, ", %s\n", Counted(result.runs, "participant", "participants").c_str());
  AppendFormatted(text, "\n%-16s %7s  %8s  %8s  %s\n", "posterior", "mean", "median", "sd",
                  "95% credible interval");
  for (std::size_t d = 0; d < request.free.size(); ++d) {
    const ParameterSummary& s = result.summaries[d];
    AppendFormatted(text, "%-16s %7.4f  %8.4f  %8.4f  [%.4f, %.4f]\n",
                    Name(request.free[d]).c_str(), s.mean, s.median, s.sd, s.low, s.high);
  }
  AppendFormatted(text, "\nposterior predictive check (%zu simulated data sets)\n",
                  result.posterior.weights.size());
  text += "statistic          observed  95% interval        inside  quantile\n";
  // The name column is 17 wide and the longest name, "undesirable to A", takes 16, so a longer one
  // would push its row out of line.
  for (const PredictiveCheck& c : result.checks)
    AppendFormatted(text, "%-17s %9.4f  [%.4f, %.4f]  %-6s  %8.3f\n",
                    std::string(StatisticName(c.kind)).c_str(), c.observed, c.low, c.high,
                    c.Inside() ? "yes" : "no", c.quantile);
  if (!result.warnings.empty()) text += "\n";
  for (const std::string& warning : result.warnings)
    AppendFormatted(text, "warning: %s\n", warning.c_str());
  text += Legend;
  return text;
}

// Seventeen significant digits are enough to read back the same double. An infinite tolerance is
// printed as a number here, not as "prior".
std::string GenerationsCsv(const FitResult& result) {
  std::string text = "generation,tolerance,acceptance,ess,simulations,particles\n";
  for (const GenerationRecord& g : result.generations)
    AppendFormatted(text, "%d,%.17g,%.17g,%.17g,%llu,%llu\n", g.index, g.tolerance,
                    g.acceptanceRate, g.effectiveSize,
                    static_cast<unsigned long long>(g.simulations),
                    static_cast<unsigned long long>(g.particles));
  return text;
}

// The names from StatisticName hold no commas or quotes, so they go in unquoted; a new name must
// keep to that.
std::string PredictiveCsv(const FitResult& result) {
  std::string text = "statistic,observed,low,high,inside,quantile\n";
  for (const PredictiveCheck& c : result.checks)
    AppendFormatted(text, "%s,%.17g,%.17g,%.17g,%d,%.17g\n",
                    std::string(StatisticName(c.kind)).c_str(), c.observed, c.low, c.high,
                    c.Inside() ? 1 : 0, c.quantile);
  return text;
}

// The columns must stay in the order in which AppendPosteriorRows writes them: index, parameters,
// weight, distance.
std::string PosteriorCsvHeader(const FitRequest& request) {
  std::string text = "particle";
  for (const FreeParameter& f : request.free) text.append(",").append(Name(f));
  return text + ",weight,distance\n";
}

// `lead` must bring its own trailing comma: "7," makes rows that start 7,0 and 7,1. The index
// starts again at 0 on each call, so with several posteriors only the lead tells their rows apart.
void AppendPosteriorRows(std::string& text, const FitRequest& request, const Population& posterior,
                         std::string_view lead) {
  const std::size_t dims = request.free.size();
  for (std::size_t i = 0; i < posterior.weights.size(); ++i) {
    text.append(lead).append(std::to_string(i));
    for (std::size_t d = 0; d < dims; ++d)
      text.append(",").append(
          FormatParameterValue(*request.free[d].parameter, posterior.values[i * dims + d]));
    AppendFormatted(text, ",%.17g,%.17g\n", posterior.weights[i], posterior.distances[i]);
  }
}

std::string PosteriorCsv(const FitRequest& request, const FitResult& result) {
  std::string text = PosteriorCsvHeader(request);
  AppendPosteriorRows(text, request, result.posterior, "");
  return text;
}

std::string RecoveryTable(const RecoveryRequest& request, const RecoveryResult& result) {
  std::string text;
  AppendFormatted(text, "recovery: %d data sets of %s, seed %llu, %d particles\n", request.repeats,
                  Counted(request.participants, "participant", "participants").c_str(),
                  static_cast<unsigned long long>(request.seed), request.particles);
  text += "parameter           truth";
  // Each heading takes 11 characters for a two-digit percentage, as 0.5 gives "cover 50%" after
  // two spaces, and matches the width of the shares printed below.
  for (double level : CoverageLevels) AppendFormatted(text, "  cover %2.0f%%", 100 * level);
  text += "  mean bias  mean width\n";
  for (std::size_t d = 0; d < request.free.size(); ++d) {
    const RecoveredParameter& p = result.parameters[d];
    AppendFormatted(text, "%-16s %8s", Name(request.free[d]).c_str(),
                    FormatParameterValue(*request.free[d].parameter, p.truth).c_str());
    // The shares carry no label, so they must come in the order of CoverageLevels to stand under
    // the right heading.
    for (double share : p.coverage) AppendFormatted(text, "  %9.2f", share);
    AppendFormatted(text, "  %9.4f  %10.4f\n", p.bias, p.width);
  }
  return text;
}

}  // namespace quillane::fit
