#pragma once

#include <string_view>

// The steps of a lecture through one run: the phases in order, and how far each has got.
namespace quillane::lecture {

enum class Phase { Exposure, Forgetting, Evaluation, CuedRecall, Results, Perceivers };

inline constexpr int PhaseCount = 6;

// The phase's title and its caption of one or two plain sentences.
std::string_view PhaseTitle(Phase phase);
std::string_view PhaseCaption(Phase phase);

// Where a lecture stands. `shown` counts what the phase has shown so far: behaviours presented in
// exposure and attributed in cued recall (0 .. n), groups evaluated (1 or 2); forgetting, the
// results and many perceivers are one step each.
struct Step {
  Phase phase = Phase::Exposure;
  int shown = 0;
  constexpr bool operator==(const Step&) const = default;
};

// Walks the steps of a run with n behaviours. Exposure and cued recall go behaviour by
// behaviour, or take each behaviour at once when `oneByOne` is off.
class LectureScript {
 public:
  explicit LectureScript(int behaviours) : behaviours_(behaviours) {}

  const Step& Current() const { return step_; }
  bool AtEnd() const { return step_.phase == Phase::Perceivers; }
  // The next step; false (and no change) at the end.
  bool Next();
  void Restart() { step_ = {}; }

  bool OneByOne() const { return oneByOne_; }
  void SetOneByOne(bool on) { oneByOne_ = on; }

 private:
  int behaviours_;
  bool oneByOne_ = true;
  Step step_;
};

}  // namespace quillane::lecture
