/*
 * Measures how well fitting gets back known parameters. Recover checks the request, then for each
 * repeat simulates a data set, fits it and records where the truth ranks in the posterior. Sums
 * gathered over the repeats become averages and coverage shares only after the last one. Any
 * failed fit ends the whole run with its error.
 */
#include "fit/recovery.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "accounts/account_runner.h"
#include "batch/batch_statistics.h"
#include "fit/counter_draws.h"
#include "model/constants.h"

namespace quillane::fit {

ObservedData SimulatedData(const ModelParameters& design, std::uint64_t participants,
                           std::uint64_t seed, const std::atomic<bool>* stop) {
  const std::unique_ptr<AccountRunner> runner = MakeRunner(design.account, {std::span(&design, 1)});
  // Run a block at a time, so that a million participants take little memory and a stop is
  // heard between blocks.
  std::vector<Outcome> runs(std::min<std::uint64_t>(participants, 1024));
  ObservedData data;
  data.participants = participants;
  double phi = 0, favours = 0;
  // The seed offset moves on by a whole block, so blocks do not share starting seeds. For 2500
  // participants the blocks hold 1024, 1024 and 452.
  for (std::uint64_t done = 0; done < participants && !(stop && *stop); done += runs.size()) {
    const std::span<Outcome> block =
        std::span(runs).first(std::min<std::uint64_t>(runs.size(), participants - done));
    runner->Run(design, seed + done, block, nullptr);
    for (const Outcome& run : block) {
      for (std::size_t c = 0; c < 4; ++c)
        data.meanCounts[c] += run.counts[RecallCells[c][0]][RecallCells[c][1]];
      phi += Phi(run.counts);
      const double favour = FavourOfA(run, design.account);
      // A tie counts as half a vote for A, so that indifferent participants pull the share towards
      // 0.5 and not towards either group.
      favours += favour > 0 ? 1.0 : favour == 0 ? 0.5 : 0.0;
    }
  }
  const double n = static_cast<double>(participants);
  for (double& mean : data.meanCounts) mean /= n;
  data.meanPhi = phi / n;
  data.favoursA = favours / n;
  // Every simulated participant gives a preference, so the number asked equals the number of
  // participants.
  data.favoursParticipants = participants;
  data.source = "simulated participants";
  return data;
}

Result<FitRequest> RepeatedFit(const ModelParameters& design,
                               const std::vector<FreeParameter>& free, std::uint64_t participants,
                               int threads, int particles, std::uint64_t maxSimulations) {
  FitRequest fit{design, free, {}, 0, threads, particles, maxSimulations};
  // Only the participant count is filled in; the observed statistics stay empty and the seed 0,
  // since the check comes before any data exist.
  fit.data.participants = participants;
  if (Result<> valid = CheckRequest(fit); !valid) return std::unexpected(valid.error());
  return fit;
}

Result<RecoveryResult> Recover(const RecoveryRequest& request, FitObserver& observer,
                               const std::atomic<bool>& stop) {
  // At least one repeat is also what keeps the averages at the end from dividing by zero.
  if (request.repeats < 1) return UsageError("--repeats takes a whole number from 1");
  const Result<FitRequest> checked =
      RepeatedFit(request.truth, request.free, request.participants, request.threads,
                  request.particles, request.maxSimulations);
  if (!checked) return std::unexpected(checked.error());
  if (Result<> valid = ValidateParameters(request.truth); !valid)
    return std::unexpected(valid.error());
  const std::size_t dims = request.free.size();
  RecoveryResult result;
  result.parameters.resize(dims);
  for (std::size_t d = 0; d < dims; ++d)
    result.parameters[d].truth = request.free[d].parameter->get(request.truth);
  std::vector<std::vector<double>> ranks(dims);
  for (int r = 0; r < request.repeats; ++r) {
    const auto repeat = static_cast<std::uint64_t>(r);
    // The third key argument (0 for the data, 1 for the fit, 3 for the ranking) separates the
    // random streams within a repeat. Sharing a key would tie the fit's randomness to that of the
    // data it explains. The keys depend on the repeat's index and not on the number of repeats, so
    // raising that number leaves the data sets of earlier repeats as they were.
    FitRequest fit{request.truth,
                   request.free,
                   SimulatedData(request.truth, request.participants,
                                 DrawKey(request.seed, repeat, 0, 0, DrawPurpose::DataSet), &stop),
                   DrawKey(request.seed, repeat, 1, 0, DrawPurpose::DataSet),
                   request.threads,
                   request.particles,
                   request.maxSimulations};
    const Result<FitResult> fitted = Estimate(fit, observer, stop);
    if (!fitted) return std::unexpected(fitted.error());
    CounterDraws draws(DrawKey(request.seed, repeat, 3, 0, DrawPurpose::DataSet));
    for (std::size_t d = 0; d < dims; ++d) {
      const ParameterSummary& s = fitted->summaries[d];
      RecoveredParameter& p = result.parameters[d];
      // A uniform is drawn for each parameter, whole or not, so a parameter's draw depends only on
      // its position in the list.
      ranks[d].push_back(
          RankOf(fitted->posterior, d, dims, p.truth, request.free[d].Whole(), draws.Uniform()));
      // Until the final loop `bias` and `width` hold sums. Posterior means of 0.6 and 0.5 for a
      // truth of 0.5 add up to 0.1, a bias of 0.05 over two repeats.
      p.bias += s.mean - p.truth;
      p.width += s.high - s.low;
      result.fits.push_back(s);
    }
  }
  for (std::size_t d = 0; d < dims; ++d) {
    RecoveredParameter& p = result.parameters[d];
    // Coverage needs the ranks of all repeats, so it cannot be built up inside the loop above.
    for (std::size_t l = 0; l < CoverageLevels.size(); ++l)
      p.coverage[l] = CoverageOf(ranks[d], CoverageLevels[l]).share;
    p.bias /= request.repeats;
    p.width /= request.repeats;
  }
  return result;
}

}  // namespace quillane::fit
