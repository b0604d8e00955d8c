/*
 * Turns a weighted generation of particles into a random move, and scores how likely that move is.
 * The constructor sorts the parameters into continuous and whole ones and stores a Cholesky factor
 * for the first and a walk width for the second. Draw and Density both read these fields and must
 * change together, or the densities would no longer describe the moves drawn.
 */
#include "fit/perturbation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillane::fit {
namespace {

// Lower-triangular L with L L^T = a (n x n, row-major); a diagonal that would not be positive is
// given a tiny variance relative to the prior's range, so a collapsed generation still moves.
std::vector<double> Cholesky(std::vector<double> a, std::size_t n, std::span<const double> floor) {
  std::vector<double> l(n * n, 0.0);
  // Rows are filled top down, as each entry needs the rows above it and the entries to its left.
  // For a = [4 2; 2 5] this gives l00 = 2, l10 = 2 / 2 = 1 and l11 = sqrt(5 - 1) = 2.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double sum = a[i * n + j];
      for (std::size_t k = 0; k < j; ++k) sum -= l[i * n + k] * l[j * n + k];
      if (i == j)
        l[i * n + i] = std::sqrt(std::max(sum, floor[i]));
      else
        l[i * n + j] = sum / l[j * n + j];
    }
  }
  return l;
}

double NormalCdf(double x) {
  return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

}  // namespace

Perturbation::Perturbation(std::span<const FreeParameter> free, std::span<const double> values,
                           std::span<const double> weights) {
  const std::size_t dims = free.size();
  // These lists hold indexes into the full parameter row, while cholesky_, steps_ and stepSize_
  // are indexed by position within the lists.
  for (std::size_t d = 0; d < dims; ++d) (free[d].Whole() ? whole_ : continuous_).push_back(d);
  std::vector<double> mean(dims, 0.0);
  // Nothing is divided by the total weight here or in the covariance, so both are right only for
  // weights that sum to 1.
  for (std::size_t i = 0; i < weights.size(); ++i)
    for (std::size_t d = 0; d < dims; ++d) mean[d] += weights[i] * values[i * dims + d];
  auto covariance = [&](std::size_t a, std::size_t b) {
    double sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
      sum += weights[i] * (values[i * dims + a] - mean[a]) * (values[i * dims + b] - mean[b]);
    return sum;
  };
  const std::size_t n = continuous_.size();
  std::vector<double> twice(n * n), floor(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      twice[i * n + j] = 2 * covariance(continuous_[i], continuous_[j]);
    const double range = free[continuous_[i]].high - free[continuous_[i]].low;
    // A variance, so the least standard deviation is a millionth of the range: 2e-6 for a range of
    // 2. Density divides by this diagonal.
    floor[i] = 1e-12 * range * range;
  }
  cholesky_ = Cholesky(std::move(twice), n, floor);
  for (std::size_t d : whole_) {
    const double step = free[d].Step();
    // With variance 8 and step 2 the width is sqrt(16) / 2 = 2 steps. At the minimum of 0.5, a
    // normal draw beyond 1 in size is what moves the parameter.
    steps_.push_back(std::max(0.5, std::sqrt(2 * covariance(d, d)) / step));
    stepSize_.push_back(step);
  }
}

void Perturbation::Draw(std::span<const double> from, CounterDraws& draws,
                        std::span<double> to) const {
  const std::size_t n = continuous_.size();
  std::vector<double> z(n);
  for (double& v : z) v = draws.Normal();
  for (std::size_t i = 0; i < n; ++i) {
    double move = 0;
    for (std::size_t k = 0; k <= i; ++k) move += cholesky_[i * n + k] * z[k];
    to[continuous_[i]] = from[continuous_[i]] + move;
  }
  for (std::size_t w = 0; w < whole_.size(); ++w) {
    const double steps = std::round(steps_[w] * draws.Normal());
    to[whole_[w]] = from[whole_[w]] + steps * stepSize_[w];
  }
}

double Perturbation::Density(std::span<const double> from, std::span<const double> to) const {
  const std::size_t n = continuous_.size();
  // Solve L y = to - from; the Gaussian's exponent is -|y|^2 / 2.
  double square = 0;
  double y[16];
  std::vector<double> spill;
  double* solved = y;
  if (n > 16) {
    spill.resize(n);
    solved = spill.data();
  }
  for (std::size_t i = 0; i < n; ++i) {
    double r = to[continuous_[i]] - from[continuous_[i]];
    for (std::size_t k = 0; k < i; ++k) r -= cholesky_[i * n + k] * solved[k];
    solved[i] = r / cholesky_[i * n + i];
    square += solved[i] * solved[i];
  }
  double density = std::exp(-0.5 * square);
  for (std::size_t w = 0; w < whole_.size(); ++w) {
    // Rounding recovers the whole number of steps from a difference that may carry floating-point
    // error.
    const double k = std::round((to[whole_[w]] - from[whole_[w]]) / stepSize_[w]);
    // Draw rounds a Gaussian, so k steps have the probability mass between k - 0.5 and k + 0.5. At
    // width 0.5, staying put has probability of about 0.68.
    density *= NormalCdf((k + 0.5) / steps_[w]) - NormalCdf((k - 0.5) / steps_[w]);
  }
  return density;
}

double Perturbation::Normaliser() const {
  const std::size_t n = continuous_.size();
  double scale = 1;
  // The product of the diagonal is the determinant of L, so no separate determinant is needed;
  // without continuous parameters the factor stays 1.
  for (std::size_t i = 0; i < n; ++i)
    scale /= std::sqrt(2 * std::numbers::pi) * cholesky_[i * n + i];
  return scale;
}

}  // namespace quillane::fit
