/*
 * Animates an exposure directly on the work canvas, erasing by painting white over what was drawn.
 * Nothing beneath is saved, so a frame or disc leaves white wherever it passed.
 */
#include "ui/exposure_animation.h"

#include "quillane/watched_run.h"
#include "ui/figures.h"
#include "ui/form_painter.h"
#include "ui/grid_cell.h"

namespace quillane::ui {

void Pause() {
  for (int pass = 0; pass < PauseOuterPasses; ++pass) {
    // volatile: every pass of the count is a real load and store.
    volatile int count = PauseInnerPasses;
    while (count > 0) count = count - 1;
  }
}

void FormPainter::StimulusFrame(int k, vcl::TColor color) {
  vcl::TCanvas& canvas = boxes_.WorkBox;
  const Anchor a = StimulusAnchor(k);
  canvas.Pen.Color = color;
  canvas.MoveTo(a.x + FrameLeft, a.y + FrameTop);
  canvas.LineTo(a.x + FrameLeft, a.y + FrameBottom);
  canvas.LineTo(a.x + FrameRight, a.y + FrameBottom);
  canvas.LineTo(a.x + FrameRight, a.y + FrameTop);
  canvas.LineTo(a.x + FrameLeft, a.y + FrameTop);
}

void FormPainter::MarkStimulus(int k) {
  StimulusFrame(k, vcl::clGreen);
}

void FormPainter::UnmarkStimulus(int k) {
  StimulusFrame(k, vcl::clWhite);
}

// Each step draws the disc in the stimulus's valence colour, waits unless fast, then whites out
// the same ellipse before moving on. The centre runs from x = 105 at step 1 to x = 300 at step 40,
// and no disc is left at the end.
void FormPainter::AnimateTransfer(int k) {
  vcl::TCanvas& canvas = boxes_.WorkBox;
  const vcl::TColor color = ValenceColors[ValenceCode(model_.StimulusCategory[k])];
  for (int i = 1; i <= DiscSteps; ++i) {
    const int cx = DiscStartX + DiscStepX * i;
    canvas.Pen.Color = color;
    canvas.Brush.Color = color;
    canvas.Ellipse(cx - DiscRadius, DiscTop, cx + DiscRadius, DiscBottom);
    // Asked at every step, so a change takes effect in the middle of a run.
    if (!fast_()) {
      if (BeforePause) BeforePause();
      Pause();
      if (AfterPause) AfterPause();
    }
    canvas.Pen.Color = vcl::clWhite;
    canvas.Brush.Color = vcl::clWhite;
    canvas.Ellipse(cx - DiscRadius, DiscTop, cx + DiscRadius, DiscBottom);
  }
}

}  // namespace quillane::ui
