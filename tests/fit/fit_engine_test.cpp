#include <gtest/gtest.h>

#include <atomic>

#include "quillane/charts.h"
#include "quillane/fit.h"

namespace {

using quillane::FitRequest;
using quillane::FitResult;
using quillane::RecoveryRequest;

quillane::FreeParameter Free(const char* text) {
  return *quillane::ReadFreeParameter(text);
}

FitResult Fit(const FitRequest& request) {
  quillane::FitObserver quiet;
  const std::atomic<bool> stop = false;
  auto result = quillane::RunFit(request, quiet, stop);
  EXPECT_TRUE(result) << result.error().message;
  return *result;
}

quillane::RecoveryResult Recover(const RecoveryRequest& request) {
  quillane::FitObserver quiet;
  const std::atomic<bool> stop = false;
  auto result = quillane::RunRecovery(request, quiet, stop);
  EXPECT_TRUE(result) << result.error().message;
  return *result;
}

// Two free parameters (one continuous, one odd) of simulated data, fitted on one thread and on
// two: the same summary and the same posterior to the last byte.
TEST(FitEngine, OneAndTwoThreadsGiveTheSameBytes) {
  FitRequest request;
  request.design.loss = 0.4;
  request.data = quillane::fit::SimulatedData(request.design, 30, 11);
  request.free = {Free("loss=0:1"), Free("exponent=1:7")};
  request.seed = 5;
  request.particles = 40;
  request.maxSimulations = 200;
  request.threads = 1;
  const FitResult one = Fit(request);
  request.threads = 2;
  const FitResult two = Fit(request);
  EXPECT_EQ(quillane::FitSummaryText(request, one), quillane::FitSummaryText(request, two));
  EXPECT_EQ(quillane::PosteriorCsvText(request, one), quillane::PosteriorCsvText(request, two));
  EXPECT_GT(one.generations.size(), 1u);
}

// The generations keep to the rules: a tolerance that never grows, weights summing to 1, the
// budget spent by at most one round of proposals more, and an ESS no larger than the particles.
TEST(FitEngine, GenerationsShrinkTheirToleranceWithinTheBudget) {
  FitRequest request;
  request.data = quillane::fit::SimulatedData(request.design, 20, 3);
  request.free = {Free("loss")};
  request.seed = 9;
  request.particles = 30;
  request.maxSimulations = 300;
  request.threads = 2;
  const FitResult fit = Fit(request);
  double sum = 0;
  for (double w : fit.posterior.weights) sum += w;
  EXPECT_NEAR(sum, 1, 1e-12);
  EXPECT_LE(fit.simulations, request.maxSimulations + request.particles);
  for (std::size_t g = 2; g < fit.generations.size(); ++g)
    EXPECT_LE(fit.generations[g].tolerance, fit.generations[g - 1].tolerance);
  for (const auto& g : fit.generations) EXPECT_LE(g.effectiveSize, request.particles + 1e-9);
  EXPECT_EQ(fit.end, quillane::FitEnd::Budget);
}

// Nothing is simulated in vain, however the fit ends: every simulation belongs to a generation
// of the result, a generation cut short stands as the posterior with its accepted particles (at
// least half of them), and a fit that stops before a generation says what it expected of it.
TEST(FitEngine, EverySimulationBelongsToAGenerationOfTheResult) {
  struct Case {
    const char* name;
    std::uint64_t maxSimulations;
    bool expected;  // stopped before a generation it expected not to finish
    bool cut;       // its last generation was cut short
    quillane::FitEnd end;
  };
  const Case cases[] = {
      {"to the acceptance floor", 200000, true, false, quillane::FitEnd::AcceptanceFloor},
      {"cut in generation 1 by the budget", 100 + 150, false, true, quillane::FitEnd::Budget},
      {"stopped before a generation beyond the budget", 1500, true, false,
       quillane::FitEnd::Budget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitRequest request;
    request.data = quillane::fit::SimulatedData(request.design, 40, 7);
    request.free = {Free("loss")};
    request.seed = 3;
    request.particles = 100;
    request.maxSimulations = c.maxSimulations;
    request.threads = 2;
    const FitResult fit = Fit(request);
    std::uint64_t listed = 0;
    for (const auto& g : fit.generations) listed += g.simulations;
    EXPECT_EQ(fit.simulations, listed);
    const auto& last = fit.generations.back();
    EXPECT_EQ(fit.posterior.weights.size(), last.particles);
    EXPECT_EQ(last.particles < 100, c.cut);
    EXPECT_GE(last.particles, 50u);
    EXPECT_EQ(fit.expectedSimulations > 0, c.expected);
    EXPECT_EQ(fit.end, c.end);
    if (c.expected && fit.end == quillane::FitEnd::AcceptanceFloor) {
      EXPECT_LT(fit.expectedRate, quillane::fit::MinAcceptanceRate);
      EXPECT_GE(last.acceptanceRate, quillane::fit::MinAcceptanceRate);
    }
    if (c.expected && fit.end == quillane::FitEnd::Budget) {
      EXPECT_GT(fit.expectedSimulations, request.maxSimulations - fit.simulations);
    }
    const std::string summary = quillane::FitSummaryText(request, fit);
    EXPECT_EQ(summary.find(" was cut short: its ") != std::string::npos, c.cut) << summary;
  }
}

// Data sets simulated from known parameters: the truth lies inside each 95 % interval. The fits
// are small, so that the sanitizer build runs them in seconds; the results are the same in
// every build.
TEST(FitEngine, TheTruthLiesInsideTheIntervalOfSeveralDataSets) {
  RecoveryRequest request;
  request.truth.loss = 0.4;
  request.free = {Free("loss")};
  request.participants = 40;
  request.repeats = 5;
  request.seed = 21;
  request.particles = 100;
  request.maxSimulations = 1000;
  request.threads = 2;
  const quillane::RecoveryResult result = Recover(request);
  for (const quillane::ParameterSummary& fit : result.fits) {
    EXPECT_LE(fit.low, 0.4);
    EXPECT_GE(fit.high, 0.4);
  }
  // recover reports calibrate's levels; narrower central intervals cannot cover more often.
  const auto& coverage = result.parameters[0].coverage;
  EXPECT_EQ(coverage.back(), 1.0);
  EXPECT_LE(coverage[0], coverage[1]);
  EXPECT_LE(coverage[1], coverage[2]);
  // The data must have narrowed the prior, whose 95 % interval is 0.95 wide: an interval that
  // covers the truth only by staying as wide as the prior would pass the checks above.
  EXPECT_LT(result.parameters[0].width, 0.7);
}

// More participants make a narrower posterior.
TEST(FitEngine, TwoHundredParticipantsGiveANarrowerIntervalThanForty) {
  RecoveryRequest request;
  request.truth.loss = 0.4;
  request.free = {Free("loss")};
  request.repeats = 2;
  request.seed = 4;
  request.particles = 20;
  request.maxSimulations = 80;
  request.threads = 2;
  request.participants = 40;
  const double forty = Recover(request).parameters[0].width;
  request.participants = 200;
  const double twoHundred = Recover(request).parameters[0].width;
  EXPECT_LT(twoHundred, forty);
}

TEST(FitEngine, RefusesRequestsItCannotRun) {
  FitRequest good;
  good.data = quillane::fit::SimulatedData(good.design, 10, 1);
  good.free = {Free("loss")};
  ASSERT_TRUE(quillane::CheckFit(good));
  std::vector<FitRequest> bad(9, good);
  bad[0].free.clear();
  bad[1].free.push_back(Free("loss"));
  bad[2].particles = 5;
  bad[3].maxSimulations = static_cast<std::uint64_t>(good.particles);
  // More features than a word holds even at the range's bottom (a whole range is narrowed).
  bad[4].free = {Free("valence_noise=60:64")};
  bad[5].free = {Free("fade")};  // moves none of the statistics
  bad[6].free = {Free("shuffle_passes")};
  bad[7].free = {Free("loss=0:1e-200")};  // the moves' variance would underflow
  bad[8].data.participants = 1000001;
  for (const FitRequest& request : bad) {
    const auto checked = quillane::CheckFit(request);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().kind, quillane::ErrorKind::Usage);
  }
  RecoveryRequest recovery;
  recovery.free = {Free("loss")};
  recovery.participants = 100000000;  // refused before a participant is simulated
  quillane::FitObserver quiet;
  const std::atomic<bool> stop = false;
  const auto recovered = quillane::RunRecovery(recovery, quiet, stop);
  ASSERT_FALSE(recovered);
  EXPECT_EQ(recovered.error().message, "a fit needs data of 1 to 1000000 participants");
}

// A fit far from its data is warned of in words: a posterior held against a bound of its prior,
// and the data in a tail of the predictive check, where each statistic's quantile agrees with
// its interval. A fit that reproduces its data warns of nothing.
TEST(FitEngine, TheSummaryWarnsOfAPosteriorAgainstABoundAndDataInATail) {
  FitRequest request;
  request.design.loss = 0.9;
  request.data = quillane::fit::SimulatedData(request.design, 40, 1);
  request.seed = 1;
  request.particles = 100;
  request.maxSimulations = 2000;
  request.threads = 2;
  request.free = {Free("loss=0:0.2")};
  const FitResult far = Fit(request);
  const std::string held = quillane::FitSummaryText(request, far);
  // Expectation changed on purpose: what was a note is one of the fit's warnings.
  EXPECT_NE(held.find("\nwarning: the posterior of loss lies against the top of its prior (0.2); "
                      "the data may favour values beyond it\n"),
            std::string::npos)
      << held;
  bool tail = false;
  for (const auto& c : far.checks) {
    if (!c.Inside()) {
      EXPECT_TRUE(c.quantile < 0.025 || c.quantile > 0.975) << c.quantile;
    }
    tail = tail || c.quantile <= quillane::fit::PredictiveTail;
  }
  EXPECT_TRUE(tail);
  EXPECT_NE(held.find("quantile of the data sets the fitted model simulates"), std::string::npos)
      << held;
  request.free = {Free("loss")};
  const FitResult near = Fit(request);
  EXPECT_TRUE(near.warnings.empty());
  EXPECT_EQ(quillane::FitSummaryText(request, near).find("warning:"), std::string::npos);
  for (const auto& c : near.checks)
    EXPECT_EQ(c.Inside(), c.quantile >= 0.025 && c.quantile <= 0.975);
}

// A free feature count whose range passes what the design leaves room for is narrowed to it,
// and said so; one that cannot fit even at its bottom is refused as before.
TEST(FitEngine, APriorBeyondTheDesignIsNarrowedAndSaidSo) {
  FitRequest request;
  request.data = quillane::fit::SimulatedData(request.design, 20, 2);
  request.seed = 4;
  request.particles = 20;
  request.maxSimulations = 100;
  request.threads = 1;
  request.free = {Free("group_noise"), Free("loss")};
  const int others = request.design.FeatureCount() - request.design.group_noise;
  const FitResult fit = Fit(request);
  ASSERT_EQ(fit.priors.size(), 2u);
  EXPECT_EQ(fit.priors[0].high, 64 - others);
  EXPECT_EQ(fit.priors[1].high, 1);
  ASSERT_EQ(fit.notes.size(), 1u);
  EXPECT_NE(quillane::FitSummaryText(request, fit)
                .find("  note: the prior of group_noise is narrowed to 0 to " +
                      std::to_string(64 - others) + " (not 64)"),
            std::string::npos);
  for (std::size_t i = 0; i < fit.posterior.weights.size(); ++i)
    EXPECT_LE(fit.posterior.values[i * 2], 64 - others);
  request.free = {Free(("group_noise=" + std::to_string(65 - others) + ":64").c_str())};
  EXPECT_FALSE(quillane::CheckFit(request));
}

// A reduced calibration (fixed seed): truths from the prior, each fitted; at every level the
// binomial interval of the coverage holds the nominal level, for a decimal parameter and for a
// whole-number one ranked with its randomised share, and the ranks fill the histogram.
TEST(FitEngine, AReducedCalibrationCoversTheNominalLevels) {
  quillane::fit::CalibrationRequest request;
  request.free = {Free("loss"), Free("exponent=1:7")};
  request.participants = 40;
  request.repeats = 60;
  request.seed = 7;
  request.particles = 60;
  request.maxSimulations = 1500;
  request.threads = 2;
  quillane::FitObserver quiet;
  const std::atomic<bool> stop = false;
  const auto result = quillane::fit::Calibrate(request, quiet, stop);
  ASSERT_TRUE(result) << result.error().message;
  const std::string text = quillane::fit::CalibrationText(request, *result);
  for (std::size_t d = 0; d < 2; ++d) {
    const auto& p = result->parameters[d];
    for (std::size_t l = 0; l < quillane::fit::CoverageLevels.size(); ++l) {
      EXPECT_LE(p.low[l], quillane::fit::CoverageLevels[l]) << text;
      EXPECT_GE(p.high[l], quillane::fit::CoverageLevels[l]) << text;
    }
    int fits = 0;
    for (int count : p.histogram) fits += count;
    EXPECT_EQ(fits, request.repeats);
    EXPECT_EQ(p.verdict, quillane::fit::Verdict::Calibrated) << text;
  }
  // What --plot draws of it: every fit in one bin of each histogram, inside a band about the
  // count a uniform histogram expects, and the coverage the table prints.
  const quillane::CalibrationChartData chart = quillane::CalibrationChartDataOf(request, *result);
  ASSERT_EQ(chart.histograms.size(), 2u);
  ASSERT_EQ(chart.coverage.size(), 2u);
  for (std::size_t d = 0; d < 2; ++d) {
    const quillane::RankHistogramData& h = chart.histograms[d];
    int fits = 0;
    for (int count : h.counts) fits += count;
    EXPECT_EQ(fits, request.repeats) << h.parameter;
    EXPECT_DOUBLE_EQ(h.expected, 6.0);
    EXPECT_EQ(h.bandLow, 2);
    EXPECT_EQ(h.bandHigh, 11);
    EXPECT_EQ(chart.coverage[d].observed, result->parameters[d].coverage);
    EXPECT_EQ(chart.coverage[d].low, result->parameters[d].low);
  }
  EXPECT_EQ(chart.histograms[1].parameter, "exponent");
  EXPECT_NE(chart.caption.find("60 fits of 40 participants"), std::string::npos) << chart.caption;
  EXPECT_NE(chart.caption.find("free loss 0 to 1, exponent 1 to 7"), std::string::npos)
      << chart.caption;
}

// The band of a rank histogram's bin: the binomial quantiles, exact at the ends.
TEST(FitEngine, BinomialQuantilesBoundTheBinsOfAUniformHistogram) {
  struct QuantileCase {
    int trials;
    double share, quantile;
    int count;
  };
  for (const QuantileCase& c : {QuantileCase{60, 0.1, 0.025, 2}, QuantileCase{60, 0.1, 0.975, 11},
                                QuantileCase{100, 0.1, 0.025, 5}, QuantileCase{100, 0.1, 0.975, 16},
                                QuantileCase{8, 0.1, 0.025, 0}, QuantileCase{1, 0.1, 0.975, 1},
                                QuantileCase{50, 0.0, 0.975, 0}, QuantileCase{50, 1.0, 0.025, 50}})
    EXPECT_EQ(quillane::BinomialQuantile(c.trials, c.share, c.quantile), c.count)
        << c.trials << " " << c.share << " " << c.quantile;
}

// The ranks recover and calibrate share: a whole number's weight at the truth is split by the
// draw, a decimal's counts as below; coverage counts the ranks inside each central interval,
// ends included.
TEST(FitEngine, RanksAndCoverageCountAsTheLevelsSay) {
  const quillane::fit::Population posterior{{1, 2, 2, 3}, {0.25, 0.25, 0.25, 0.25}, {}};
  struct RankCase {
    double truth;
    bool whole;
    double u, rank;
  };
  for (const RankCase& c :
       {RankCase{2, true, 0.5, 0.5}, RankCase{2, true, 0.0, 0.25}, RankCase{2, false, 0.5, 0.75},
        RankCase{0, true, 0.5, 0.0}, RankCase{3, true, 1.0, 1.0}})
    EXPECT_DOUBLE_EQ(quillane::fit::RankOf(posterior, 0, 1, c.truth, c.whole, c.u), c.rank)
        << c.truth << " " << c.whole << " " << c.u;
  const std::vector<double> ranks = {0.01, 0.1, 0.25, 0.5, 0.75, 0.95, 0.99, 0.97};
  struct LevelCase {
    double level, share;
  };
  for (const LevelCase& c :
       {LevelCase{0.5, 3 / 8.0}, LevelCase{0.8, 4 / 8.0}, LevelCase{0.95, 6 / 8.0}}) {
    const quillane::fit::Coverage coverage = quillane::fit::CoverageOf(ranks, c.level);
    EXPECT_DOUBLE_EQ(coverage.share, c.share) << c.level;
    EXPECT_LT(coverage.low, coverage.share);
    EXPECT_GT(coverage.high, coverage.share);
  }
}

TEST(FitEngine, AStopFlagInterruptsTheFit) {
  FitRequest request;
  request.data = quillane::fit::SimulatedData(request.design, 10, 1);
  request.free = {Free("loss")};
  quillane::FitObserver quiet;
  const std::atomic<bool> stop = true;
  const auto result = quillane::RunFit(request, quiet, stop);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, quillane::ErrorKind::Interrupted);
}

}  // namespace
