/*
 * Builds the painter over the rig's own canvases and model, and supplies the category patterns and
 * pixel helpers the painter tests share.
 */
#include "painter_rig.h"

#include "pixel_picture.h"

namespace quillane::ui::test {

// The callbacks keep `this`, so a rig must stay where it was built. A read is counted before
// onFastRead runs, and `fast` is returned after it, so the hook can still change the answer.
PainterRig::PainterRig()
    : painter(
          {.WorkBox = work, .LegendBox = legend, .EvaluationBox = evaluation, .RecallBox = recall},
          model, [this] { return window; },
          [this] {
            ++fastReads;
            if (onFastRead) onFastRead();
            return fast;
          }) {}

void SetCategories(ModelState& model, const std::function<Category(int)>& category) {
  for (int k = 1; k <= StimulusCount; ++k) model.StimulusCategory[k] = category(k);
}

Category Cycling(int k) {
  return static_cast<Category>((k - 1) % 4 + 1);
}

QRect SmallFigureBox(Anchor a) {
  return QRect(QPoint(a.x - 6, a.y - 13), QPoint(a.x + 5, a.y + 14));
}

RowSpan PaintedRows(const QImage& image, int x, int top, int bottom) {
  RowSpan span;
  for (int y = top; y <= bottom; ++y) {
    if (vcl::test::PixelAt(image, x, y) == vcl::clWhite) continue;
    if (span.first < 0) span.first = y;
    span.last = y;
  }
  return span;
}

}  // namespace quillane::ui::test
