#include "lecture/lecture_script.h"

#include <array>

namespace quillane::lecture {
namespace {

struct PhaseText {
  std::string_view title;
  std::string_view caption;
};

constexpr std::array<PhaseText, PhaseCount> Texts = {{
    {"1  Exposure",
     "The perceiver watches 39 behaviours, one at a time: 26 by members of group A and 13 by the "
     "smaller group B. Each is stored in memory as a trace, a list of 26 features."},
    {"2  Forgetting",
     "Time passes: each feature of each trace is lost with a chance of 30%. Traces that lost more "
     "than 8 features are drawn pale."},
    {"3  Evaluation",
     "How likeable is each group? The group's name is the probe; memory answers with an echo, a "
     "blend of all traces in which those that resemble the probe count most."},
    {"4  Cued recall",
     "For each behaviour the perceiver is asked: which group did this? The behaviour is the probe, "
     "and the group the echo resembles more gets the answer."},
    {"Results",
     "Both groups behaved well equally often: 9 desirable for every 4 undesirable behaviours. "
     "Any difference between A and B below comes from memory alone."},
    {"Many perceivers",
     "Each of 1,000 perceivers watched the same behaviours with a memory of their own. The "
     "marks show where the run you saw lies among them."},
}};

}  // namespace

std::string_view PhaseTitle(Phase phase) {
  return Texts[static_cast<std::size_t>(phase)].title;
}

std::string_view PhaseCaption(Phase phase) {
  return Texts[static_cast<std::size_t>(phase)].caption;
}

bool LectureScript::Next() {
  const int all = behaviours_;
  switch (step_.phase) {
    case Phase::Exposure:
      if (step_.shown < all) {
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
