/*
 * Reduces weighted or plain samples to quantiles, spreads and summaries. Summarise takes its
 * median and interval from WeightedQuantile, while Spread builds on SortedQuantile and
 * ColumnSpreads applies it down each column. The functions keep no state, and the quantiles need
 * at least one value.
 */
#include "fit/posterior_summary.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillane::fit {

double WeightedQuantile(std::span<const double> values, std::span<const double> weights, double q) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indexes are sorted instead of values, so that each value keeps its weight. Values 3, 1, 2 with
  // weights 0.3, 0.2, 0.5 add up as 0.2, then 0.7, so the median is 2.
  std::ranges::stable_sort(order,
                           [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  double sum = 0;
  for (std::size_t i : order) {
    sum += weights[i];
    if (sum >= q * total) return values[i];
  }
  // Adding in sorted order can round differently from `total`, so for q near 1 the sum may fall
  // just short; the largest value is then the answer.
  return values[order.back()];
}

double SortedQuantile(std::span<const double> sorted, double q) {
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  // The cap keeps q = 1 inside the array. For four values and q = 0.5, `at` is 1.5, halfway
  // between the second and the third.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

double EffectiveSize(std::span<const double> weights) {
  double sum = 0, squares = 0;
  for (double w : weights) {
    sum += w;
    squares += w * w;
  }
  // Scaling all weights alike changes nothing: four equal weights give 4 whatever their size.
  return squares > 0 ? sum * sum / squares : 0;
}

double Spread(std::span<const double> values) {
  std::vector<double> sorted(values.begin(), values.end());
  std::ranges::sort(sorted);
  const double median = SortedQuantile(sorted, 0.5);
  std::vector<double> deviations;
  for (double v : sorted) deviations.push_back(std::abs(v - median));
  std::ranges::sort(deviations);
  const double mad = 1.4826 * SortedQuantile(deviations, 0.5);
  // For 5, 5, 5, 9 the median deviation is 0, so the standard deviation about the mean 6, sqrt(12
  // / 4), is returned instead.
  if (mad > 0) return mad;
  const double mean =
      std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
  double squares = 0;
  for (double v : sorted) squares += (v - mean) * (v - mean);
  const double sd = std::sqrt(squares / static_cast<double>(sorted.size()));
  return sd > 0 ? sd : 1.0;
}

std::vector<double> ColumnSpreads(std::span<const double> rows, std::size_t columns) {
  const std::size_t count = rows.size() / columns;
  std::vector<double> spreads;
  for (std::size_t k = 0; k < columns; ++k) {
    std::vector<double> column(count);
    for (std::size_t i = 0; i < count; ++i) column[i] = rows[i * columns + k];
    spreads.push_back(Spread(column));
  }
  return spreads;
}

ParameterSummary Summarise(std::span<const double> values, std::span<const double> weights) {
  double total = 0, mean = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    total += weights[i];
    mean += weights[i] * values[i];
  }
  // Dividing by the total here and for the variance lets the weights have any positive sum.
  mean /= total;
  double variance = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    variance += weights[i] * (values[i] - mean) * (values[i] - mean);
  return {mean, WeightedQuantile(values, weights, 0.5), std::sqrt(variance / total),
          WeightedQuantile(values, weights, 0.025), WeightedQuantile(values, weights, 0.975)};
}

}  // namespace quillane::fit
