/*
 * Expands sweeps into one full design per point, and tells which accounts those points run.
 */
#include "sweep/sweep_grid.h"

#include "model/parameter_table.h"

namespace quillane {

// No sweeps give 1, the base design alone.
std::uint64_t PointCount(const std::vector<Sweep>& sweeps) {
  std::uint64_t count = 1;
  for (const Sweep& s : sweeps) count *= s.values.size();
  return count;
}

std::vector<ModelParameters> SweepPoints(const ModelParameters& base,
                                         const std::vector<Sweep>& sweeps) {
  const std::uint64_t count = PointCount(sweeps);
  std::vector<ModelParameters> points(count, base);
  for (std::uint64_t p = 0; p < count; ++p) {
    std::uint64_t rest = p;
    for (auto s = sweeps.rbegin(); s != sweeps.rend(); ++s) {
      // The point number is split into digits, the last sweep varying fastest. With sweeps of 2
      // and 3 values, point 4 gives 4 % 3 = 1, then 4 / 3 = 1 and 1 % 2 = 1: the second value of
      // both.
      const std::size_t i = rest % s->values.size();
      s->parameter->set(points[p], s->values[i]);
      for (const Sweep& link : s->linked) link.parameter->set(points[p], link.values[i]);
      rest /= s->values.size();
    }
  }
  return points;
}

AccountSet AccountsRun(const ModelParameters& base, const std::vector<Sweep>& sweeps) {
  for (const Sweep& s : SweptColumns(sweeps)) {
    // Recognised by address, so the sweep must point to AccountDimension itself. Its values
    // replace the base's account.
    if (s.parameter != &AccountDimension) continue;
    AccountSet accounts = 0;
    for (const double v : s.values) accounts |= AccountBit(static_cast<AccountId>(v));
    return accounts;
  }
  return AccountBit(base.account);
}

Result<> ValidatePoints(const std::vector<ModelParameters>& points) {
  for (const ModelParameters& p : points)
    if (Result<> valid = ValidateParameters(p); !valid) return valid;
  return {};
}

}  // namespace quillane
