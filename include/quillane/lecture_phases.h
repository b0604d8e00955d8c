#pragma once

#include <array>
#include <string_view>

// The phases of a lecture through one run as the lecture view and the web page show them (the
// page without the last, which it has a view of its own for): each one's title and its caption
// of one or two plain sentences.
namespace quillane {

struct LecturePhaseText {
  std::string_view title;
  std::string_view caption;
};

inline constexpr std::array<LecturePhaseText, 6> LecturePhases = {{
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

}  // namespace quillane
