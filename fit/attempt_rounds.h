#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

#include "fit/abc_smc.h"
#include "fit/worker_pool.h"

// Private to fit/: the rounds of attempts a generation of a fit or a comparison is made of.

namespace quillane::fit {

// What the counters of one generation's rounds came to.
struct RoundCounts {
  std::uint64_t& attempts;
  std::uint64_t& simulations;
};

// One attempt of a particle: the distance of its simulated statistics, none when no proposal
// could be simulated; `account` is set to the proposal's account where there is a choice.
struct AttemptOutcome {
  std::optional<double> distance;
  std::size_t account = 0;
};

// Rounds in which each particle not yet accepted makes up to `perRound` further attempts, until
// all are accepted, `cap` attempts are spent or `stop` is set. A particle is accepted at its first
// attempt within `tolerance` whatever the rounds, which only set how often the workers meet and
// how far the cap can be passed.
//   attempt(worker, i, a, k, stats) makes attempt `a` of particle `i` into proposal slot `k`;
//   keep(i, k, distance, account) takes an accepted particle's proposal from slot `k`.
// Returns the particles not accepted, in increasing order.
template <class Attempt, class Keep>
std::vector<std::size_t> AttemptRounds(WorkerPool& pool, std::size_t particles,
                                       std::size_t statistics, double tolerance,
                                       std::uint64_t perRound, std::uint64_t cap,
                                       RoundCounts counts, const std::atomic<bool>& stop,
                                       FitObserver& observer, Attempt attempt, Keep keep) {
  struct Attempts {
    std::uint64_t made = 0, simulated = 0;
    bool accepted = false;
    double distance = 0;
    std::size_t account = 0;
  };
  std::vector<std::size_t> pending(particles);
  std::iota(pending.begin(), pending.end(), std::size_t{0});
  std::vector<Attempts> outcome(particles);
  std::vector<std::uint64_t> tried(particles, 0);
  while (!pending.empty() && counts.attempts < cap && !stop) {
    // Near the cap each particle makes fewer attempts, so that no round passes the cap by more
    // than one attempt a particle.
    const std::uint64_t round =
        std::clamp<std::uint64_t>((cap - counts.attempts) / pending.size(), 1, perRound);
    pool.Run(pending.size(), [&](int worker, std::size_t k) {
      const std::size_t i = pending[k];
      Attempts& mine = outcome[k];
      mine = Attempts{};
      std::vector<double> stats(statistics);
      for (std::uint64_t r = 0; r < round && !mine.accepted && !stop; ++r) {
        ++mine.made;
        const AttemptOutcome made = attempt(worker, i, tried[i] + r, k, std::span(stats));
        if (!made.distance) continue;
        ++mine.simulated;
        if (*made.distance <= tolerance) {
          mine.accepted = true;
          mine.distance = *made.distance;
          mine.account = made.account;
        }
      }
    });
    std::vector<std::size_t> still;
    for (std::size_t k = 0; k < pending.size(); ++k) {
      const std::size_t i = pending[k];
      counts.attempts += outcome[k].made;
      tried[i] += outcome[k].made;
      counts.simulations += outcome[k].simulated;
      if (outcome[k].accepted)
        keep(i, k, outcome[k].distance, outcome[k].account);
      else
        still.push_back(i);
    }
    pending = std::move(still);
    observer.Progress(counts.simulations);
  }
  return pending;
}

// The Euclidean distance of statistics from the observed ones, each over its scale.
inline double ScaledDistance(std::span<const double> stats, std::span<const double> observed,
                             std::span<const double> scales) {
  double sum = 0;
  for (std::size_t k = 0; k < stats.size(); ++k) {
    const double d = (stats[k] - observed[k]) / scales[k];
    sum += d * d;
  }
  return std::sqrt(sum);
}

}  // namespace quillane::fit
