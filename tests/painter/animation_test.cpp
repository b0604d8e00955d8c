/*
 * Checks the painter's stimulus frame and its moving disc by comparing pixels of the work area
 * before and after each call. The rig supplies model, painter and canvas, and its hook on reading
 * the "fast" setting lets a test look at the picture in the middle of an animation. What a step
 * painted is found as the bounding box of all differences from a saved picture, so that picture
 * must be taken after the background is drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "painter_rig.h"
#include "pixel_picture.h"

namespace quillane::ui::test {
namespace {

using vcl::test::CountPixels;
using vcl::test::DifferenceBounds;
using vcl::test::PixelAt;

// A frame is the 1-pixel outline of the rectangle with these corners.
struct FrameCase {
  int k;
  QPoint topLeft, bottomRight;
};

TEST(MarkStimulus, DrawsAClosedGreenFrameAroundTheCell) {
  const FrameCase cases[] = {
      {1, {28, 41}, {42, 71}}, {8, {203, 41}, {217, 71}}, {39, {178, 161}, {192, 191}}};
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.k);
    PainterRig rig;
    rig.painter.MarkStimulus(c.k);
    const QImage& image = rig.Work();
    EXPECT_EQ(DifferenceBounds(PainterRig().Work(), image), QRect(c.topLeft, c.bottomRight));
    // The sides are counted without their corners, which belong to top and bottom: 31 rows less 2
    // leave 29, so the frame has 30 + 58 = 88 green pixels.
    EXPECT_EQ(CountPixels(image, image.rect(), vcl::clGreen), 2 * 15 + 2 * 29);
    for (int x : {c.topLeft.x(), c.bottomRight.x()})
      for (int y : {c.topLeft.y(), c.bottomRight.y()})
        EXPECT_EQ(PixelAt(image, x, y), vcl::clGreen);
    const QRect inside(c.topLeft + QPoint(1, 1), c.bottomRight - QPoint(1, 1));
    EXPECT_EQ(CountPixels(image, inside, vcl::clWhite), 13 * 29);
  }
}

TEST(UnmarkStimulus, RemovesTheFrameAndLeavesTheWorkAreaAsItWas) {
  PainterRig rig;
  SetCategories(rig.model, Cycling);
  rig.painter.WorkFrame();
  const QImage before = rig.Work();
  for (int k = 1; k <= StimulusCount; ++k) {
    SCOPED_TRACE(k);
    rig.painter.MarkStimulus(k);
    EXPECT_EQ(CountPixels(rig.Work(), rig.Work().rect(), vcl::clGreen), 88);
    rig.painter.UnmarkStimulus(k);
    EXPECT_EQ(CountPixels(rig.Work(), rig.Work().rect(), vcl::clGreen), 0);
    // The green count alone would miss a frame painted over in a colour that differs from what was
    // there before.
    EXPECT_EQ(rig.Work(), before);
  }
}

TEST(MarkStimulus, SetsOnlyThePenColour) {
  PainterRig rig;
  // Yellow is neither the frame's green nor the background's white, so a brush changed by either
  // call would show.
  rig.work.Brush.Color = vcl::clYellow;
  rig.painter.MarkStimulus(3);
  EXPECT_EQ(rig.work.Brush.Color, vcl::clYellow);
  EXPECT_EQ(rig.work.Pen.Color, vcl::clGreen);
  rig.painter.UnmarkStimulus(3);
  EXPECT_EQ(rig.work.Brush.Color, vcl::clYellow);
  EXPECT_EQ(rig.work.Pen.Color, vcl::clWhite);
}

// What the work area shows each time the animation reads the "fast" box: the disc of that step
// over the picture from before the call.
struct DiscWatch {
  QImage before;
  std::vector<QRect> discs;
  std::vector<vcl::TColor> colors;
};

void WatchDiscs(PainterRig& rig, DiscWatch& watch) {
  watch.before = rig.Work();
  // Captures both by reference, so rig and watch must outlive the calls that fire it. A disc left
  // standing would widen the box: at step 2 it would start at x = 100 instead of 105.
  rig.onFastRead = [&rig, &watch] {
    const QRect changed = DifferenceBounds(watch.before, rig.Work());
    watch.discs.push_back(changed);
    const QPoint centre = changed.center();
    watch.colors.push_back(PixelAt(rig.Work(), centre.x(), centre.y()));
  };
}

struct AnimationCase {
  Category category;
  bool fast;
  vcl::TColor color;
};

TEST(AnimateTransfer, MovesADiscInFortyStepsAndLeavesTheWorkAreaAsBefore) {
  const AnimationCase cases[] = {{1, true, vcl::clRed},
                                 {4, true, vcl::clBlue},
                                 {3, true, vcl::clRed},
                                 {2, false, vcl::clBlue}};
  for (const AnimationCase& c : cases) {
    SCOPED_TRACE(int{c.category});
    PainterRig rig;
    rig.fast = c.fast;
    SetCategories(rig.model, [&](int) { return c.category; });
    rig.painter.WorkFrame();
    rig.painter.person(17);
    DiscWatch watch;
    WatchDiscs(rig, watch);
    // Around each pause's count, the disc of the step stands on the work area.
    std::vector<QRect> discBeforePause, discAfterPause;
    rig.painter.BeforePause = [&] {
      discBeforePause.push_back(DifferenceBounds(watch.before, rig.Work()));
    };
    rig.painter.AfterPause = [&] {
      discAfterPause.push_back(DifferenceBounds(watch.before, rig.Work()));
    };
    rig.painter.AnimateTransfer(17);
    EXPECT_EQ(discBeforePause.size(), c.fast ? 0u : 40u);
    EXPECT_EQ(discAfterPause, discBeforePause);
    EXPECT_EQ(rig.Work(), watch.before);
    // Stops the test here on a wrong count, since the loop below indexes the recorded steps.
    ASSERT_EQ(rig.fastReads, 40);
    for (int i = 1; i <= 40; ++i) {
      // Step 1 has cx = 105 and covers x 100 to 109; step 40 has cx = 300 and covers 295 to 304.
      const int cx = 100 + 5 * i;
      EXPECT_EQ(watch.discs[i - 1], QRect(QPoint(cx - 5, 240), QPoint(cx + 4, 249))) << i;
      EXPECT_EQ(watch.colors[i - 1], c.color) << i;
      if (!c.fast) {
        EXPECT_EQ(discBeforePause[i - 1], watch.discs[i - 1]) << i;
      }
    }
    EXPECT_EQ(rig.work.Pen.Color, vcl::clWhite);
    EXPECT_EQ(rig.work.Brush.Color, vcl::clWhite);
  }
}

}  // namespace
}  // namespace quillane::ui::test
