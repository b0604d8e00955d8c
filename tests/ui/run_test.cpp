/*
 * Presses Start on a real window and compares the memo's lines with the log HeadlessLog gives for
 * the same seed. ShownForm and HeadlessLog share a default seed, so the tests using both need name
 * none; forms built without a random source are matched through LastSeed(). The last test compares
 * pixels of the retained surface and of the screen instead of text.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "window_fixture.h"

namespace quillane::ui::testing {
namespace {

std::vector<std::string> Concatenated(std::vector<std::string> first,
                                      const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(StartButton, AppendsTheTenLinesOfTheHeadlessRunOfTheSameSeed) {
  auto form = ShownForm();
  QTest::mouseClick(form->BitBtn1->Handle(), Qt::LeftButton);
  const auto headless = HeadlessLog();
  // Asserting the size first keeps two empty logs from passing as equal.
  ASSERT_EQ(headless.size(), 10u);
  EXPECT_EQ(MemoLines(*form), headless);
}

TEST(StartButton, AClockSeededRunIsReproducedByItsSeed) {
  auto form = vcl::NewForm<TForm1>();
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  form->BitBtn1->Click();
  EXPECT_EQ(MemoLines(*form), HeadlessLog(form->LastSeed()));
}

// The hook the lab's "Watch run" uses: one Start on the given seed, then the clock's seeds again.
TEST(StartButton, ReplaysTheGivenSeedOnceThenTakesTheClocksSeeds) {
  auto form = vcl::NewForm<TForm1>();
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  constexpr std::uint64_t replayed = 123456789;
  form->ReplayOnNextStart(replayed);
  form->BitBtn1->Click();
  EXPECT_EQ(form->LastSeed(), replayed);
  const auto first = HeadlessLog(replayed);
  EXPECT_EQ(MemoLines(*form), first);
  form->BitBtn1->Click();
  // The first click used up the given seed, so this run has to report another one.
  EXPECT_NE(form->LastSeed(), replayed);
  // The memo is not cleared between runs: the first run's lines stay on top and the second's
  // follow.
  EXPECT_EQ(MemoLines(*form), Concatenated(first, HeadlessLog(form->LastSeed())));
}

TEST(StartButton, TwoClicksAppendTwentyLines) {
  auto form = ShownForm();
  QTest::mouseClick(form->BitBtn1->Handle(), Qt::LeftButton);
  Settle();
  QTest::mouseClick(form->BitBtn1->Handle(), Qt::LeftButton);
  const auto headless = HeadlessLog();
  // Both halves equal the same log, so the second run must start again from the seed rather than
  // carry on along the random sequence.
  EXPECT_EQ(MemoLines(*form), Concatenated(headless, headless));
}

TEST(StartButton, TextTypedByTheUserStaysAndTheRunsLinesFollowIt) {
  auto form = ShownForm();
  QTest::keyClicks(form->Edit1->Handle(), "12");
  QTest::keyClicks(form->Edit2->Handle(), "3");
  QTest::keyClicks(form->Memo1->Handle(), "my note");
  QTest::mouseClick(form->BitBtn1->Handle(), Qt::LeftButton);
  EXPECT_EQ(MemoLines(*form), Concatenated({"my note"}, HeadlessLog()));
}

// Nothing returns to the event loop between the click and the checks: what the window shows
// was put there by the run's own synchronous repaints.
TEST(StartButton, TheRunsDrawingIsShownWhileTheRunHoldsTheThread) {
  auto form = ShownForm();
  // Surface returns a reference to the live image, so a deep copy keeps the pixels from before the
  // run.
  const QImage before = Surface(*form).copy();
  form->BitBtn1->Click();
  const QImage screen = OnScreen(*form);
  for (vcl::TPaintBox* box : {form->WorkBox, form->EvaluationBox, form->RecallBox}) {
    const QRect rect = box->BoundsRect();
    // Without this check a box the run never drew in would still pass the next one, with surface
    // and screen equally unchanged.
    EXPECT_NE(Part(Surface(*form), rect), Part(before, rect)) << box->Name();
    EXPECT_EQ(Part(screen, rect), Part(Surface(*form), rect)) << box->Name();
  }
}

}  // namespace
}  // namespace quillane::ui::testing
