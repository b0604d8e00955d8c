#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <string>

#include "window_fixture.h"

namespace quillane::ui::testing {
namespace {

// What a reset of the panels restores: the two chart panels and the picture's area. None of
// them depends on the stimulus set.
std::vector<QRect> ResetAreas(const TForm1& form) {
  return {form.EvaluationBox->BoundsRect(), form.RecallBox->BoundsRect(),
          form.Image1->BoundsRect()};
}

std::vector<QImage> Parts(const QImage& image, const std::vector<QRect>& rects) {
  std::vector<QImage> parts;
  for (const QRect& rect : rects) parts.push_back(Part(image, rect));
  return parts;
}

// Waits for the paint handler to run, then lets the window show what the handler drew beyond
// the repainted region (that part is shown from the event loop right after the repaint).
void WaitForPaintB1(const PaintB1Counter& counter) {
  QElapsedTimer timer;
  timer.start();
  while (counter.Count() == 0 && timer.elapsed() < 2000) QTest::qWait(10);
  Settle();
}

// Shows another window over `rect` (client coordinates of the form) and takes it away again.
void CoverAndUncover(TForm1& form, const QRect& rect) {
  QWidget cover;
  cover.setWindowFlags(Qt::Window);
  cover.setGeometry(QRect(form.Handle()->mapToGlobal(rect.topLeft()), rect.size()));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  Settle();
  cover.hide();
}

// Resizes the window and waits until the window system has done it and the window has handled
// what followed.
void ResizeTo(TForm1& form, const QSize& size) {
  QWidget* window = form.Handle();
  window->resize(size);
  QElapsedTimer timer;
  timer.start();
  while (window->size() != size && timer.elapsed() < 2000) QTest::qWait(10);
  ASSERT_EQ(window->size(), size);
  QTest::qWait(100);
}

class Repaint : public ::testing::Test {
 protected:
  void SetUp() override {
    form = ShownForm();
    empty = Parts(Surface(*form), ResetAreas(*form));
    form->BitBtn1->Click();
    Settle();
    ASSERT_NE(Parts(Surface(*form), ResetAreas(*form)), empty);
  }

  std::unique_ptr<TForm1> form;
  std::vector<QImage> empty;  // the reset areas as the first paint left them
};

TEST_F(Repaint, ThatMissesTheLegendBoxShowsWhatWasDrawn) {
  const QImage drawn = Surface(*form).copy();
  PaintB1Counter counter(*form);
  QRegion request;
  for (vcl::TPaintBox* box : {form->WorkBox, form->EvaluationBox, form->RecallBox})
    request += box->BoundsRect();
  form->Handle()->repaint(request);
  Settle();
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(Surface(*form), drawn);
  const QImage screen = OnScreen(*form);
  for (const QRect& rect : request) EXPECT_EQ(Part(screen, rect), Part(drawn, rect));
}

TEST_F(Repaint, ThatReachesTheLegendBoxDrawsThePanelsAfresh) {
  PaintB1Counter counter(*form);
  const QPoint inLegend = form->LegendBox->BoundsRect().center();
  form->Handle()->repaint(QRect(inLegend, QSize(4, 4)));
  Settle();
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(Parts(Surface(*form), ResetAreas(*form)), empty);
  EXPECT_EQ(Parts(OnScreen(*form), ResetAreas(*form)), empty);
}

TEST_F(Repaint, UncoveringTheLegendBoxDrawsThePanelsAfresh) {
  PaintB1Counter counter(*form);
  const QRect legend = form->LegendBox->BoundsRect();
  CoverAndUncover(*form, QRect(legend.topLeft() + QPoint(20, 20), QSize(50, 50)));
  WaitForPaintB1(counter);
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(Parts(Surface(*form), ResetAreas(*form)), empty);
  EXPECT_EQ(Parts(OnScreen(*form), ResetAreas(*form)), empty);
}

TEST_F(Repaint, UncoveringOnlyTheWorkAreaShowsWhatWasDrawn) {
  const QImage drawn = Surface(*form).copy();
  PaintB1Counter counter(*form);
  const QRect work = form->WorkBox->BoundsRect();
  CoverAndUncover(*form, work);
  QTest::qWait(100);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(Surface(*form), drawn);
  EXPECT_EQ(Part(OnScreen(*form), work), Part(drawn, work));
}

// As long as the window stays larger than the paint boxes, enlarging or shrinking it changes
// nothing in the panels: the results of the run stay on the screen.
TEST_F(Repaint, ResizingTheWindowKeepsWhatWasDrawn) {
  const QImage drawn = Surface(*form).copy();
  PaintB1Counter counter(*form);
  const QSize designed = form->Handle()->size();
  for (const QSize& size : {designed + QSize(120, 90), designed, designed - QSize(10, 10),
                            designed + QSize(0, 40), designed}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ResizeTo(*form, size);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(Surface(*form), drawn);
    const QImage screen = OnScreen(*form);
    for (const QRect& rect : ResetAreas(*form)) EXPECT_EQ(Part(screen, rect), Part(drawn, rect));
  }
}

// Enlarging a window that had been shrunk over the legend box uncovers it: a real repaint of
// the legend, which draws the panels afresh.
TEST_F(Repaint, EnlargingTheWindowOverTheLegendBoxDrawsThePanelsAfresh) {
  const QSize designed = form->Handle()->size();
  ResizeTo(*form, QSize(600, 300));
  PaintB1Counter counter(*form);
  ResizeTo(*form, designed);
  WaitForPaintB1(counter);
  EXPECT_GE(counter.Count(), 1);
  EXPECT_EQ(Parts(Surface(*form), ResetAreas(*form)), empty);
}

TEST_F(Repaint, AfterRestoringTheMinimisedWindowDrawsThePanelsAfresh) {
  PaintB1Counter counter(*form);
  form->Handle()->setWindowState(Qt::WindowMinimized);
  Settle();
  form->Handle()->setWindowState(Qt::WindowNoState);
  WaitForPaintB1(counter);
  EXPECT_GE(counter.Count(), 1);
  EXPECT_EQ(Parts(Surface(*form), ResetAreas(*form)), empty);
}

// A request that is pending when "Start" is clicked gets painted along with the run's own
// repaints; its paint handler must wait until the run is over, or the run would get a new
// stimulus set half-way.
TEST_F(Repaint, PendingWhenARunStartsRunsPaintB1OnlyAfterTheRun) {
  PaintB1Counter counter(*form);
  form->Handle()->update(form->LegendBox->BoundsRect());
  form->BitBtn1->Click();
  EXPECT_EQ(counter.Count(), 0);
  WaitForPaintB1(counter);
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_EQ(Parts(Surface(*form), ResetAreas(*form)), empty);
}

}  // namespace
}  // namespace quillane::ui::testing
