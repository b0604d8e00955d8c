/*
 * Cuts a sweep of several parameters down to the at most two dimensions a chart can draw. Text of
 * the form NAME=VALUE is first parsed into a SliceValue, and SliceOf then matches such values to
 * dimensions and copies out the points that lie on the slice, with their statistics. Bad input
 * comes back as an error that starts with the caller's `shown` text. The naming functions label a
 * dimension together with its linked parameters.
 */
#include "charts/chart_slice.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/shown_text.h"

namespace quillane {
namespace {

// A usage error about the slice, its field named as the front end spells it.
std::unexpected<Error> SliceError(std::string_view shown, const std::string& problem) {
  return FieldError("plot_slice", std::string(shown) + problem);
}

// The index of the value `at` gives its dimension, or nothing when `at` is not in it.
Result<std::optional<std::size_t>> HeldIndex(const Sweep& dimension, const SliceValue& at,
                                             std::string_view shown) {
  // Linked parameters are searched too, so any of them can hold the dimension. A parameter found
  // without the value is an error, while an absent parameter gives an empty optional, so the
  // caller can try the next dimension.
  for (const Sweep& column : SweptColumns({dimension})) {
    if (column.parameter != at.parameter) continue;
    // The match is exact, with no tolerance or rounding to the nearest swept value.
    const auto found = std::ranges::find(column.values, at.value);
    if (found == column.values.end())
      return SliceError(shown, ": " + std::string(at.parameter->name) + " is not swept to " +
                                   FormatParameterValue(*at.parameter, at.value));
    return std::optional<std::size_t>(static_cast<std::size_t>(found - column.values.begin()));
  }
  return std::optional<std::size_t>();
}

}  // namespace

std::string DimensionName(const Sweep& dimension) {
  std::string name(dimension.parameter->name);
  for (const Sweep& link : dimension.linked) {
    name += " + ";
    name += link.parameter->name;
  }
  return name;
}

std::string DimensionValue(const Sweep& dimension, std::size_t i) {
  const std::string value = FormatParameterValue(*dimension.parameter, dimension.values.at(i));
  if (dimension.linked.empty()) return value;
  // Linked values share the index i, so values 1 and 2 read "(1, 2)".
  std::string text = "(" + value;
  for (const Sweep& link : dimension.linked) {
    text += ", ";
    text += FormatParameterValue(*link.parameter, link.values.at(i));
  }
  return text + ")";
}

Result<SliceValue> ParseSliceValue(std::string_view text, std::string_view shown) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return SliceError(shown, " takes NAME=VALUE, not '" + ShownText(text) + "'");
  const ParameterInfo* p = FindSweepable(text.substr(0, equals));
  if (!p)
    return SliceError(shown, ": unknown parameter '" + ShownText(text.substr(0, equals)) + "'");
  const Result<double> value = ParseParameterValue(*p, text.substr(equals + 1));
  if (!value) return SliceError(shown, ": " + value.error().message);
  return SliceValue{p, *value};
}

Result<ChartSlice> SliceOf(const std::vector<Sweep>& sweeps,
                           const std::vector<ModelParameters>& points,
                           const std::vector<BatchStatistics>& stats,
                           const std::vector<SliceValue>& at, std::string_view shown) {
  // Per dimension: the index it is held at, or nothing when it is drawn.
  std::vector<std::optional<std::size_t>> held(sweeps.size());
  std::vector<bool> named(sweeps.size(), false);
  for (const SliceValue& value : at) {
    bool found = false;
    for (std::size_t d = 0; d < sweeps.size() && !found; ++d) {
      const Result<std::optional<std::size_t>> index = HeldIndex(sweeps[d], value, shown);
      if (!index) return std::unexpected(index.error());
      if (!*index) continue;
      // Two linked parameters of one dimension also collide here, even when both pick the same
      // index.
      if (named[d])
        return SliceError(shown, ": " + std::string(sweeps[d].parameter->name) + " is held twice");
      named[d] = found = true;
      held[d] = *index;
    }
    if (!found)
      return SliceError(shown, ": " + std::string(value.parameter->name) + " is not swept");
  }
  ChartSlice slice;
  for (std::size_t d = 0, drawn = 0; d < sweeps.size(); ++d) {
    if (named[d]) continue;
    // The first two dimensions not named are drawn; later ones stay at their first value. With A,
    // B, C, D and B named, A and C are drawn and D is held at index 0.
    if (drawn++ < 2)
      slice.sweeps.push_back(sweeps[d]);
    else
      held[d] = 0;
  }
  for (std::size_t p = 0; p < points.size(); ++p) {
    std::size_t rest = p;
    bool in = true;
    // Decodes p into one index per dimension, the last varying fastest: with sizes 2 and 3, p = 4
    // gives 4 % 3 = 1, then 1 % 2 = 1.
    for (std::size_t d = sweeps.size(); d-- > 0;) {
      const std::size_t n = sweeps[d].values.size();
      in = in && (!held[d] || rest % n == *held[d]);
      rest /= n;
    }
    if (!in) continue;
    slice.points.push_back(points[p]);
    // Statistics may cover only the first points; as p ascends, slice.stats[i] still belongs to
    // slice.points[i].
    if (p < stats.size()) slice.stats.push_back(stats[p]);
  }
  return slice;
}

}  // namespace quillane
