/*
 * Moves a lecture forward one step at a time and looks up each phase's texts. A phase first uses
 * up its own `shown` count, then hands over to the next, until the last phase refuses to move.
 */
#include "lecture/lecture_script.h"

#include <cstddef>

#include "quillane/lecture_phases.h"

namespace quillane::lecture {

// The tables are indexed by the phase's value, so their order must follow the enum; this checks
// only the count.
static_assert(LecturePhases.size() == PhaseCount);

std::string_view PhaseTitle(Phase phase) {
  return LecturePhases[static_cast<std::size_t>(phase)].title;
}

std::string_view PhaseCaption(Phase phase) {
  return LecturePhases[static_cast<std::size_t>(phase)].caption;
}

bool LectureScript::Next() {
  const int all = behaviours_;
  switch (step_.phase) {
    case Phase::Exposure:
      if (step_.shown < all) {
        // Switching `oneByOne` off midway makes the next step jump to the full count.
        step_.shown = oneByOne_ ? step_.shown + 1 : all;
        return true;
      }
      step_ = {Phase::Forgetting, 1};
      return true;
    case Phase::Forgetting:
      step_ = {Phase::Evaluation, 1};
      return true;
    case Phase::Evaluation:
      if (step_.shown < 2) {
        step_.shown = 2;
        return true;
      }
      // Recall opens with its first behaviour already attributed, whereas exposure opens at 0.
      step_ = {Phase::CuedRecall, oneByOne_ ? 1 : all};
      return true;
    case Phase::CuedRecall:
      if (step_.shown < all) {
        step_.shown = oneByOne_ ? step_.shown + 1 : all;
        return true;
      }
      step_ = {Phase::Results, 1};
      return true;
    case Phase::Results:
      step_ = {Phase::Perceivers, 1};
      return true;
    case Phase::Perceivers:
      return false;
  }
  return false;
}

}  // namespace quillane::lecture
