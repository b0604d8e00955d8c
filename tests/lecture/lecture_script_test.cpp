/*
 * Checks the order of a lecture's steps by walking a script from start to end and comparing it
 * with a list built here without the script. Both paces are walked, then changed midway through
 * exposure. The last test reads the title and caption of each phase.
 */
#include "lecture/lecture_script.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillane::lecture {
namespace {

// The steps from the start to the end, the first included.
std::vector<Step> Walk(LectureScript script) {
  // Next() moves on before Current() is read again, so the starting step must be taken here or it
  // would be missing.
  std::vector<Step> steps = {script.Current()};
  while (script.Next()) steps.push_back(script.Current());
  return steps;
}

// At once, both loops start at their last value and add a single step. For 3 behaviours that makes
// 8 steps, against 12 one by one.
std::vector<Step> Expected(int behaviours, bool oneByOne) {
  std::vector<Step> steps = {{Phase::Exposure, 0}};
  for (int k = oneByOne ? 1 : behaviours; k <= behaviours; ++k)
    steps.push_back({Phase::Exposure, k});
  steps.push_back({Phase::Forgetting, 1});
  steps.push_back({Phase::Evaluation, 1});
  steps.push_back({Phase::Evaluation, 2});
  for (int k = oneByOne ? 1 : behaviours; k <= behaviours; ++k)
    steps.push_back({Phase::CuedRecall, k});
  steps.push_back({Phase::Results, 1});
  steps.push_back({Phase::Perceivers, 1});
  return steps;
}

TEST(LectureScript, WalksThePhasesInOrder) {
  struct Case {
    int behaviours;
    bool oneByOne;
  };
  for (const Case c : {Case{39, true}, Case{39, false}, Case{3, true}, Case{1, true}}) {
    SCOPED_TRACE(std::to_string(c.behaviours) + (c.oneByOne ? " one by one" : " at once"));
    LectureScript script(c.behaviours);
    script.SetOneByOne(c.oneByOne);
    const std::vector<Step> steps = Walk(script);
    EXPECT_EQ(steps, Expected(c.behaviours, c.oneByOne));
  }
}

// Switching to "at once" in the middle of exposure shows the rest of it in one step; the end
// stays the end, and a restart begins again.
TEST(LectureScript, SwitchesPaceMidwayAndStopsAtTheEnd) {
  LectureScript script(39);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(script.Next());
  EXPECT_EQ(script.Current(), (Step{Phase::Exposure, 5}));
  script.SetOneByOne(false);
  ASSERT_TRUE(script.Next());
  EXPECT_EQ(script.Current(), (Step{Phase::Exposure, 39}));
  while (script.Next()) {
  }
  EXPECT_TRUE(script.AtEnd());
  // A refused Next() must also leave the current step unchanged.
  EXPECT_FALSE(script.Next());
  EXPECT_EQ(script.Current(), (Step{Phase::Perceivers, 1}));
  script.Restart();
  EXPECT_EQ(script.Current(), (Step{Phase::Exposure, 0}));
}

// Each phase has its own caption of one or two sentences.
TEST(LectureScript, EveryPhaseHasACaptionOfOneOrTwoSentences) {
  std::set<std::string_view> captions, titles;
  for (int i = 0; i < PhaseCount; ++i) {
    const auto phase = static_cast<Phase>(i);
    const std::string_view caption = PhaseCaption(phase);
    SCOPED_TRACE(std::string(caption));
    captions.insert(caption);
    titles.insert(PhaseTitle(phase));
    // Must stop the test here, since back() on an empty view is undefined.
    ASSERT_FALSE(caption.empty());
    EXPECT_EQ(caption.back(), '.');
    // The last sentence has no space after its stop, so counting starts at 1: "A. B? C." gives 3
    // and fails.
    int sentences = 1;
    for (std::size_t at = 0; at + 1 < caption.size(); ++at)
      sentences += (caption[at] == '.' || caption[at] == '?') && caption[at + 1] == ' ';
    EXPECT_LE(sentences, 2);
  }
  // A set drops duplicates, so two phases sharing a caption would make it smaller.
  EXPECT_EQ(captions.size(), static_cast<std::size_t>(PhaseCount));
  EXPECT_EQ(titles.size(), static_cast<std::size_t>(PhaseCount));
}

}  // namespace
}  // namespace quillane::lecture
