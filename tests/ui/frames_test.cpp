#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "vcl/form_window.h"
#include "window_fixture.h"

namespace quillane::ui::testing {
namespace {

// What a run draws between two pauses is on the screen when HoldShownDrawing returns, and has
// been for at least a frame.
TEST(Frames, HoldShownDrawingKeepsWhatWasDrawnOnScreenForAFrame) {
  auto form = ShownForm();
  for (int step = 0; step < 3; ++step) {
    form->WorkBox->Canvas.Brush.Color = step % 2 ? vcl::clRed : vcl::clBlue;
    form->WorkBox->Canvas.Rectangle(10, 240, 30, 260);
    QElapsedTimer sinceDrawn;
    sinceDrawn.start();
    vcl::HoldShownDrawing(*form->Handle());
    EXPECT_GE(sinceDrawn.elapsed(), vcl::FrameMilliseconds);
    const QRect drawn = form->WorkBox->BoundsRect().adjusted(10, 240, 0, 0);
    const QRect box(drawn.topLeft(), QSize(20, 20));
    EXPECT_EQ(Part(OnScreen(*form), box), Part(Surface(*form), box));
  }
}

}  // namespace
}  // namespace quillane::ui::testing
