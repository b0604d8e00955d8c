#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quillane/watched_run.h"

// One run of the standard design, done at once with the run code of the headless program and
// kept, so that a lecture (the desktop view, the web page) can show it step by step, backwards
// and forwards, and draw it again whenever it needs to.
namespace quillane {

// Feature values of one vector: features 1 .. n at index 1 .. n (+1, -1, or 0 where lost).
using Features = std::vector<std::int8_t>;

struct RecordedRun {
  std::uint64_t seed = 0;
  ModelParameters design;
  // By behaviour k = 1..n (index 0 unused).
  std::vector<Category> category;
  std::vector<Features> stimulus;  // as presented and stored
  std::vector<Features> trace;     // as left by forgetting
  std::vector<bool> faded;         // drawn pale after forgetting
  std::vector<int> recalledGroup;  // group code cued recall gave it
  // By group code 1 and 2 (index 0 unused): the evaluation probe, its echo over the valence
  // features, and that echo's correlation with the desirable pattern.
  std::array<Features, 3> groupProbe;
  std::array<std::vector<double>, 3> evaluationEcho;
  std::array<double, 3> evaluationR{};
  Features desirablePattern;  // valence features 1 .. valence_features
  std::array<double, 2> z{};  // A first
  RecallCounts counts{};
  int fadedCount = 0;
  std::vector<std::string> log;  // the ten lines of the run's log

  int Behaviours() const { return design.StimulusCount(); }
  // Features trace k lost in forgetting.
  int LostFeatures(int k) const;
};

// The run of quillane-sim --seed `seed`.
RecordedRun RecordRun(std::uint64_t seed);

}  // namespace quillane
