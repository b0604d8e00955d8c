#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A random source that hands out scripted values, to pin what the model does with given draws.
// Real draws come from `reals` in order, then `afterReals` for ever; integer draws from `integer`.
struct ScriptedRandom {
  explicit ScriptedRandom(std::vector<double> scripted = {}, double after = 0.9)
      : reals(std::move(scripted)), afterReals(after) {}

  std::vector<double> reals;
  double afterReals;
  std::function<std::int32_t(std::int32_t)> integer = [](std::int32_t) { return 0; };

  int randomizes = 0;
  std::size_t realDraws = 0;
  std::vector<std::int32_t> integerArguments;

  void Randomize() { ++randomizes; }
  double Random() {
    const double value = realDraws < reals.size() ? reals[realDraws] : afterReals;
    ++realDraws;
    return value;
  }
  std::int32_t Random(std::int32_t n) {
    integerArguments.push_back(n);
    return integer(n);
  }
};
