#pragma once

#include <span>
#include <vector>

#include "fit/counter_draws.h"
#include "fit/free_parameters.h"

namespace quillane::fit {

// How a generation moves the particles it resamples: the continuous parameters together by a
// Gaussian with twice the weighted covariance of the previous generation, each whole-number
// parameter by a random walk of whole steps (a Gaussian of twice its weighted variance, rounded
// to the nearest step; at least half a step wide, so that it never stands still).
class Perturbation {
 public:
  // From the previous generation's particles (values, weights summing to 1).
  Perturbation(std::span<const FreeParameter> free, std::span<const double> values,
               std::span<const double> weights);

  // A move of `from`, written into `to`.
  void Draw(std::span<const double> from, CounterDraws& draws, std::span<double> to) const;
  // The density of moving `from` to `to`, up to a factor the same for every pair.
  double Density(std::span<const double> from, std::span<const double> to) const;
  // The factor that makes Density a density (of the continuous parameters; the whole-number
  // steps are probabilities already): what moves of different parameters need to be compared.
  double Normaliser() const;

 private:
  std::vector<std::size_t> continuous_, whole_;
  std::vector<double> cholesky_;  // lower triangle of 2 x covariance, continuous_ x continuous_
  std::vector<double> steps_;     // the walk's width in steps, per whole_ parameter
  std::vector<double> stepSize_;
};

}  // namespace quillane::fit
