/*
 * Draws and erases the stick figures by shifting fixed shape boxes to an anchor. The FormPainter
 * methods pick the size, anchor and colours, mostly from the category of stimulus k, and hand them
 * to DrawFigure or EraseFigure. Drawing does not clear what was there before, so a caller that may
 * change a figure's arms has to erase it first.
 */
#include "ui/figures.h"

#include "quillane/watched_run.h"
#include "ui/form_painter.h"

namespace quillane::ui {
namespace {

void DrawShape(vcl::TCanvas& canvas, const FigureShape& shape, Anchor a) {
  const Box& b = shape.box;
  switch (shape.kind) {
    case ShapeKind::Rectangle:
      canvas.Rectangle(a.x + b.left, a.y + b.top, a.x + b.right, a.y + b.bottom);
      break;
    case ShapeKind::Ellipse:
      canvas.Ellipse(a.x + b.left, a.y + b.top, a.x + b.right, a.y + b.bottom);
      break;
    case ShapeKind::RoundRect:
      canvas.RoundRect(a.x + b.left, a.y + b.top, a.x + b.right, a.y + b.bottom, ArmCorner,
                       ArmCorner);
      break;
  }
}

}  // namespace

// The group indexes the arms directly and must be 0 to 2. Group 0 has value-initialised arms,
// which are rectangles with all edges at the anchor; they lie within the trunk, already painted in
// the same colour, so the figure appears armless.
void DrawFigure(vcl::TCanvas& canvas, const FigureGeometry& figure, Anchor anchor, int group,
                vcl::TColor color) {
  canvas.Pen.Color = color;
  canvas.Brush.Color = color;
  for (const FigureShape& shape : figure.trunk) DrawShape(canvas, shape, anchor);
  for (const FigureShape& shape : figure.arms[group]) DrawShape(canvas, shape, anchor);
}

void EraseFigure(vcl::TCanvas& canvas, const FigureGeometry& figure, Anchor anchor) {
  canvas.Pen.Color = vcl::clWhite;
  canvas.Brush.Color = vcl::clWhite;
  DrawShape(canvas, {ShapeKind::Rectangle, figure.erase}, anchor);
}

void FormPainter::person(int k) {
  const Category c = model_.StimulusCategory[k];
  DrawFigure(boxes_.WorkBox, LargeFigure, BigFigureAnchor, GroupCode(c),
             ValenceColors[ValenceCode(c)]);
}

void FormPainter::person_erase() {
  EraseFigure(boxes_.WorkBox, LargeFigure, BigFigureAnchor);
}

void FormPainter::person_s(int x, int y, int group, int valence) {
  DrawFigure(boxes_.WorkBox, SmallFigure, {x, y}, group, ValenceColors[valence]);
}

void FormPainter::person_se(int x, int y) {
  EraseFigure(boxes_.WorkBox, SmallFigure, {x, y});
}

// Columns count from 1 but rows from 0, as MemoryGridAnchor is called here with both.
void FormPainter::person_s_erase() {
  for (int column = 1; column <= GridColumns; ++column)
    for (int row = 0; row < GridRows; ++row) {
      const Anchor a = MemoryGridAnchor({column, row});
      person_se(a.x, a.y);
    }
}

void FormPainter::PreparePersons() {
  for (int k = 1; k <= StimulusCount; ++k) {
    const Anchor a = StimulusAnchor(k);
    const Category c = model_.StimulusCategory[k];
    // Erasing first removes raised or lowered arms left by an earlier category, which the new
    // figure might not cover.
    person_se(a.x, a.y);
    person_s(a.x, a.y, GroupCode(c), ValenceCode(c));
  }
}

void FormPainter::person_s_mem(int k) {
  const Anchor a = MemoryAnchor(k);
  const Category c = model_.StimulusCategory[k];
  person_s(a.x, a.y, GroupCode(c), ValenceCode(c));
}

// Redraws the same shapes at the same anchor as person_s_mem, so the faded colour replaces the
// full one without an erase.
void FormPainter::person_s_fade(int k) {
  const Category c = model_.StimulusCategory[k];
  DrawFigure(boxes_.WorkBox, SmallFigure, MemoryAnchor(k), GroupCode(c),
             FadedColors[ValenceCode(c)]);
}

void FormPainter::person_legend(int x, int y, int group, int valence) {
  DrawFigure(boxes_.LegendBox, LargeFigure, {x, y}, group, ValenceColors[valence]);
}

}  // namespace quillane::ui
