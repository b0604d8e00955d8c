/*
 * Sets up the painter with its canvases, model and two callbacks, and fills a canvas with one
 * rectangle as large as the window, whose size is asked anew each time.
 */
#include "ui/form_painter.h"

#include <utility>

namespace quillane::ui {

FormPainter::FormPainter(PaintBoxCanvases boxes, const ModelState& model,
                         std::function<QSize()> windowSize, std::function<bool()> fast)
    : boxes_(boxes), model_(model), windowSize_(std::move(windowSize)), fast_(std::move(fast)) {}

void FormPainter::Background(vcl::TCanvas& canvas, vcl::TColor pen, vcl::TColor brush) {
  canvas.Pen.Color = pen;
  canvas.Brush.Color = brush;
  const QSize window = windowSize_();
  canvas.Rectangle(0, 0, window.width(), window.height());
}

}  // namespace quillane::ui
