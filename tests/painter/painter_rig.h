#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>

#include "model/model_state.h"
#include "ui/form_painter.h"
#include "ui/grid_cell.h"
#include "vcl/canvas.h"

namespace quillane::ui::test {

// The four paint boxes as standalone canvases of the window's sizes, a model and the painter
// over them. The window size and the "fast" box are plain members the tests set; every read of
// the box is counted and may run onFastRead first.
struct PainterRig {
  PainterRig();

  vcl::TCanvas work{650, 310};
  vcl::TCanvas legend{153, 233};
  vcl::TCanvas evaluation{220, 220};
  vcl::TCanvas recall{220, 220};
  ModelState model;
  QSize window{883, 688};
  bool fast = true;
  int fastReads = 0;
  std::function<void()> onFastRead;
  FormPainter painter;

  QImage& Work() { return work.Surface().Image(); }
  QImage& Legend() { return legend.Surface().Image(); }
  QImage& Evaluation() { return evaluation.Surface().Image(); }
  QImage& Recall() { return recall.Surface().Image(); }
};

// Sets StimulusCategory[k] = category(k) for k = 1 to 39.
void SetCategories(ModelState& model, const std::function<Category(int)>& category);
// Categories 1, 2, 3, 4, 1, 2, ... in presentation order.
Category Cycling(int k);

// The small figure's erasing rectangle at an anchor, as a QRect of covered pixels.
QRect SmallFigureBox(Anchor a);

// First and last row in rows.top()..rows.bottom() of column x whose pixel is not white; both -1
// when there is none.
struct RowSpan {
  int first = -1;
  int last = -1;
  bool operator==(const RowSpan&) const = default;
};
RowSpan PaintedRows(const QImage& image, int x, int top, int bottom);

}  // namespace quillane::ui::test
