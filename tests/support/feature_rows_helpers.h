#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// Feature vectors held by value in the tests, and comparisons of the model's rows.
namespace quillane::test {

using Vector = std::vector<std::int8_t>;

inline Vector Copy(std::span<const std::int8_t> features) {
  return Vector(features.begin(), features.end());
}
inline void Assign(std::span<std::int8_t> to, std::span<const std::int8_t> from) {
  std::ranges::copy(from, to.begin());
}
// Features 1 .. size() - 1 equal (element 0 is unused).
inline bool Same(std::span<const std::int8_t> a, std::span<const std::int8_t> b) {
  return std::ranges::equal(a.subspan(1), b.subspan(1));
}

}  // namespace quillane::test
