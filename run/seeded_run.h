#pragma once

#include <cstdint>

#include "run/experiment.h"

namespace quillane {

// The run that one seed fixes, without a window: every reseed of the run returns the generator to
// that seed. The headless program and every run of a batch go through here.
template <class Log>
RunResults RunWithSeed(ModelState& model, std::uint64_t seed, Log& log) {
  RandomSource rng(seed);
  NullDrawing drawing;
  return RunExperiment(model, rng, drawing, log);
}

}  // namespace quillane
