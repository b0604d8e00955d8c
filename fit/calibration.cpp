/*
 * Checks a fit by fitting data whose truth is known. For each repeat a truth is drawn from the
 * prior, a data set is simulated from it and fitted, and the truth's rank in the posterior is
 * recorded per parameter, along with running sums of interval width and bias. Once all repeats are
 * in, those sums become means and the ranks become coverages, a histogram and a verdict, which a
 * separate function lays out as text. Each repeat derives its random streams from the request's
 * seed and the repeat's number, so no generator state passes from one repeat to the next.
 */
#include "fit/calibration.h"

#include <cmath>
#include <cstdio>

#include "fit/counter_draws.h"
#include "fit/recovery.h"
#include "fit/simulator.h"

namespace quillane::fit {
namespace {

// Truths that make a design the model cannot run are drawn again this many times.
constexpr int MaxTruthDraws = 1000;
// The normal quantile of the binomial intervals' 95 %.
constexpr double Z95 = 1.959963984540054;

// A truth from the prior for fit `repeat`, one the model can run.
Result<ModelParameters> DrawTruth(const CalibrationRequest& request, std::uint64_t repeat,
                                  std::vector<double>& values) {
  // The third key field tells a repeat's streams apart: 2 here for the truth, and in Calibrate 0
  // for the data, 1 for the fit's seed and 3 for the ranks. Reusing one of them would tie draws
  // together that the ranks need independent.
  CounterDraws draws(DrawKey(request.seed, repeat, 2, 0, DrawPurpose::DataSet));
  values.resize(request.free.size());
  // The stream is made once, outside the loop, so a rejected truth is followed by new numbers
  // instead of the same ones again.
  for (int r = 0; r < MaxTruthDraws; ++r) {
    DrawFromPrior(request.free, draws, values);
    ModelParameters truth = WithValues(request.design, request.free, values);
    // On success `values` still holds the accepted draw, which the caller later ranks within the
    // posterior.
    if (ValidateParameters(truth)) return truth;
  }
  return UsageError("the prior's ranges hold hardly any design the model can run");
}

// Turns what the repeats gathered into the reported figures. `width` and `bias` come in as sums
// over the fits and are divided in place, so this may run just once per parameter.
void Conclude(CalibratedParameter& p, const FreeParameter& f, int repeats) {
  const double n = repeats;
  bool above = false, under = false;
  for (std::size_t l = 0; l < CoverageLevels.size(); ++l) {
    const Coverage c = CoverageOf(p.ranks, CoverageLevels[l]);
    p.coverage[l] = c.share;
    p.low[l] = c.low;
    p.high[l] = c.high;
    // A level counts against the fit only when its whole Wilson interval lies to one side of it.
    // With 100 fits and a share of 0.65 at level 0.5 the interval is about [0.553, 0.736], so
    // `above` is set; it stays set whatever the later levels show.
    above = above || p.low[l] > CoverageLevels[l];
    under = under || p.high[l] < CoverageLevels[l];
  }
  // A rank of 0.37 falls in bin 3. A rank of exactly 1 would give index 10, one past the end, so
  // the product is capped at 9 and joins the last bin.
  for (double rank : p.ranks)
    ++p.histogram[static_cast<std::size_t>(std::min(rank * RankBins, RankBins - 1.0))];
  p.width /= n;
  p.bias /= n;
  p.priorWidth = f.high - f.low;
  // Both flags together must be tested first, or a fit too wide at one level and too narrow at
  // another would be reported as over-wide.
  p.verdict = above && under ? Verdict::Mixed
              : above        ? Verdict::OverWide
              : under        ? Verdict::Overconfident
                             : Verdict::Calibrated;
}

}  // namespace

// Needs at least one rank, since every formula divides by their number; Calibrate ensures it by
// refusing fewer than one repeat.
Coverage CoverageOf(std::span<const double> ranks, double level) {
  const double n = static_cast<double>(ranks.size());
  const double tail = (1 - level) / 2;
  double covered = 0;
  // Each comparison adds 1 or 0, with both ends counted as inside: at level 0.5 the tail is 0.25,
  // and ranks from 0.25 to 0.75 are covered.
  for (double rank : ranks) covered += rank >= tail && rank <= 1 - tail;
  const double share = covered / n;
  const double z2 = Z95 * Z95;
  // The centre is pulled from the share towards one half, and the interval keeps a width even at a
  // share of 0 or 1, where the plain normal interval would shrink to a point. Ten ranks out of ten
  // covered give about [0.722, 1].
  const double centre = (share + z2 / (2 * n)) / (1 + z2 / n);
  const double half = Z95 * std::sqrt(share * (1 - share) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  return {share, centre - half, centre + half};
}

// `values` holds one row of `dims` numbers per particle, so parameter `d` is read with that
// stride. The weights are summed as they stand, and the rank lies between 0 and 1 only if they sum
// to 1.
double RankOf(const Population& posterior, std::size_t d, std::size_t dims, double truth,
              bool whole, double u) {
  double below = 0, at = 0;
  for (std::size_t i = 0; i < posterior.weights.size(); ++i) {
    const double v = posterior.values[i * dims + d];
    if (v < truth) below += posterior.weights[i];
    if (v == truth) at += posterior.weights[i];
  }
  // With weight 0.2 below the truth, 0.5 at it and `u` 0.4, a whole-number parameter gets rank
  // 0.4; any other takes all the weight at the truth and gets 0.7.
  return whole ? below + u * at : below + at;
}

Result<CalibrationResult> Calibrate(const CalibrationRequest& request, FitObserver& observer,
                                    const std::atomic<bool>& stop) {
  if (request.repeats < 1) return UsageError("--repeats takes a whole number from 1");
  // The settings shared by the fits are built and checked once, so a bad request is refused before
  // any truth is drawn.
  const Result<FitRequest> checked =
      RepeatedFit(request.design, request.free, request.participants, request.threads,
                  request.particles, request.maxSimulations);
  if (!checked) return std::unexpected(checked.error());
  const std::size_t dims = request.free.size();
  CalibrationResult result;
  result.parameters.resize(dims);
  std::vector<double> truth;
  for (int r = 0; r < request.repeats; ++r) {
    const auto repeat = static_cast<std::uint64_t>(r);
    Result<ModelParameters> design = DrawTruth(request, repeat, truth);
    if (!design) return std::unexpected(design.error());
    // Each repeat starts from a fresh copy of the checked request and replaces just its data and
    // seed.
    FitRequest fit = *checked;
    fit.data = SimulatedData(*design, request.participants,
                             DrawKey(request.seed, repeat, 0, 0, DrawPurpose::DataSet), &stop);
    fit.seed = DrawKey(request.seed, repeat, 1, 0, DrawPurpose::DataSet);
    const Result<FitResult> fitted = Estimate(fit, observer, stop);
    // A failed fit ends the whole calibration with its error, and the ranks gathered so far are
    // dropped.
    if (!fitted) return std::unexpected(fitted.error());
    result.simulations += fitted->simulations;
    CounterDraws draws(DrawKey(request.seed, repeat, 3, 0, DrawPurpose::DataSet));
    for (std::size_t d = 0; d < dims; ++d) {
      CalibratedParameter& p = result.parameters[d];
      const ParameterSummary& s = fitted->summaries[d];
      // A uniform number is drawn for continuous parameters too, though RankOf ignores it there,
      // so a parameter's number depends on its position and not on the kind of those before it.
      p.ranks.push_back(
          RankOf(fitted->posterior, d, dims, truth[d], request.free[d].Whole(), draws.Uniform()));
      p.width += s.high - s.low;
      p.bias += s.mean - truth[d];
    }
  }
  for (std::size_t d = 0; d < dims; ++d)
    Conclude(result.parameters[d], request.free[d], request.repeats);
  return result;
}

namespace {

const char* VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Calibrated:
      return "calibrated: its intervals cover the truth as often as they say";
    case Verdict::OverWide:
      return "over-wide: its intervals cover the truth more often than they say (conservative)";
    case Verdict::Overconfident:
      return "overconfident: its intervals miss the truth more often than they say";
    case Verdict::Mixed:
      return "miscalibrated: too wide at one level, too narrow at another";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

}  // namespace

// Expects `result` to hold one entry per free parameter, in the request's order, as Calibrate
// fills it. Each piece is formatted into `line` and appended before the buffer is used again;
// snprintf cuts a longer piece short instead of writing past the end.
std::string CalibrationText(const CalibrationRequest& request, const CalibrationResult& result) {
  std::string text;
  char line[512];
  std::snprintf(line, sizeof line,
                "calibration: %d fits of %llu participants, truths drawn from the prior, seed "
                "%llu, %d particles\n\nparameter         level  coverage  95%% interval\n",
                request.repeats, static_cast<unsigned long long>(request.participants),
                static_cast<unsigned long long>(request.seed), request.particles);
  text += line;
  for (std::size_t d = 0; d < request.free.size(); ++d) {
    const CalibratedParameter& p = result.parameters[d];
    for (std::size_t l = 0; l < CoverageLevels.size(); ++l) {
      // The name stands on the first level's row only. The temporary string lives until the call
      // ends, so its c_str() stays valid while it is printed.
      std::snprintf(line, sizeof line, "%-16s %5.0f%%  %8.3f  [%.3f, %.3f]\n",
                    l == 0 ? std::string(request.free[d].parameter->name).c_str() : "",
                    100 * CoverageLevels[l], p.coverage[l], p.low[l], p.high[l]);
      text += line;
    }
  }
  text += "\nparameter        mean width  prior width  mean bias\n";
  for (std::size_t d = 0; d < request.free.size(); ++d) {
    const CalibratedParameter& p = result.parameters[d];
    // The sign is printed even when positive: plus means the posterior means lay above the truths
    // on average.
    std::snprintf(line, sizeof line, "%-16s %10.4f  %11.4f  %+9.4f\n",
                  std::string(request.free[d].parameter->name).c_str(), p.width, p.priorWidth,
                  p.bias);
    text += line;
  }
  std::snprintf(line, sizeof line,
                "\nrank histogram (%d bins of the truth's rank in its posterior)\n", RankBins);
  text += line;
  for (std::size_t d = 0; d < request.free.size(); ++d) {
    std::snprintf(line, sizeof line, "%-16s", std::string(request.free[d].parameter->name).c_str());
    text += line;
    for (int count : result.parameters[d].histogram) {
      std::snprintf(line, sizeof line, " %4d", count);
      text += line;
    }
    text += "\n";
  }
  text += "\n";
  for (std::size_t d = 0; d < request.free.size(); ++d) {
    std::snprintf(line, sizeof line, "%s: %s\n",
                  std::string(request.free[d].parameter->name).c_str(),
                  VerdictText(result.parameters[d].verdict));
    text += line;
  }
  // Appended as it is, not through a format, so its percent sign is written once, unlike the
  // doubled one in the table's heading.
  text +=
      "\nA level's coverage is the share of fits whose central interval at that level held the\n"
      "truth; the 95% interval is its binomial (Wilson) interval. A calibrated fit's interval\n"
      "holds the level, and its rank histogram is flat. Whole-number parameters are ranked with\n"
      "a random share of the weight at the truth, so the grid does not inflate coverage.\n";
  return text;
}

}  // namespace quillane::fit
