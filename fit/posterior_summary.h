#pragma once

#include <span>
#include <vector>

#include "fit/abc_smc.h"

namespace quillane::fit {

// The weighted q-quantile: the least value whose share of the weight, with every smaller value,
// reaches q.
double WeightedQuantile(std::span<const double> values, std::span<const double> weights, double q);
// The q-quantile of sorted values, interpolated between neighbours.
double SortedQuantile(std::span<const double> sorted, double q);
// The effective sample size of weights: (sum w)^2 / sum w^2.
double EffectiveSize(std::span<const double> weights);
// A robust spread: the median absolute deviation scaled to a normal's sd; the sd when more than
// half the values agree; 1 when all do (a statistic that never varies cannot tell particles
// apart, whatever its scale).
double Spread(std::span<const double> values);
// The Spread of each column of `rows`, a table of `columns` values a row stored row after row.
std::vector<double> ColumnSpreads(std::span<const double> rows, std::size_t columns);
// Mean, median, sd and 95 % interval of weighted values.
ParameterSummary Summarise(std::span<const double> values, std::span<const double> weights);

}  // namespace quillane::fit
