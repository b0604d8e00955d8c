/*
 * Draws shapes, lines and text into a surface's image, within one box of it. Callers give
 * coordinates relative to the box, and each routine adds the box's corner before it writes. Shapes
 * share one path, DrawShape, while lines and text have their own; after writing, each tells the
 * surface which area changed. Pen, brush and font are read at the moment of the call.
 */
#include "vcl/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vcl/font_substitutes.h"
#include "vcl/line_path.h"
#include "vcl/pixel_target.h"
#include "vcl/shape_paint.h"

namespace vcl {
namespace {

constexpr double kPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

QRgb ToRgb(TColor color) {
  return ToQColor(color).rgb();
}

int PenWidth(const TPen& pen) {
  // A width of 0 or less still draws a line one pixel wide.
  return std::max(1, pen.Width);
}

QFont ToQFont(const TFont& font) {
  // Points to pixels at 96 per inch: size 11 is 14.67 and becomes 15, size 18 becomes exactly 24.
  const int pixels = static_cast<int>(std::lround(font.Size * kPixelsPerInch / kPointsPerInch));
  return MakeFont(font.Name, pixels, font.Style.Contains(fsBold));
}

}  // namespace

TCanvas::TCanvas(TSurface& surface, const QRect& box) : surface_(&surface), box_(box) {}

// This canvas owns its surface and its box covers all of it; the constructor above borrows a
// surface that must outlive the canvas.
TCanvas::TCanvas(int width, int height)
    : ownSurface_(std::make_unique<TSurface>(width, height)),
      surface_(ownSurface_.get()),
      box_(0, 0, width, height) {}

TCanvas::~TCanvas() = default;

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  DrawShape(left, top, right, bottom, 0, 0);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  // Corners as wide and high as the whole shape leave no straight edges, which makes the rounded
  // rectangle an ellipse.
  DrawShape(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                        int cornerHeight) {
  DrawShape(left, top, right, bottom, cornerWidth, cornerHeight);
}

void TCanvas::DrawShape(int left, int top, int right, int bottom, int cornerWidth,
                        int cornerHeight) {
  const RoundedShape shape(std::abs(right - left), std::abs(bottom - top), cornerWidth,
                           cornerHeight);
  // Equal coordinates on either axis draw nothing, not even an outline.
  if (shape.Width() == 0 || shape.Height() == 0) return;
  // The smaller coordinate on each axis is the origin, so corners may come in any order; the bar
  // charts rely on this.
  const QPoint origin = box_.topLeft() + QPoint(std::min(left, right), std::min(top, bottom));
  PixelTarget target(surface_->Image(), box_);
  PaintShape(target, origin, shape, PenWidth(Pen), ToRgb(Pen.Color), ToRgb(Brush.Color));
  surface_->Changed(target.Written());
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  const int width = PenWidth(Pen);
  // Centres the square pen on each point. The division rounds towards zero: width 3 gives -1 and
  // covers -1 to 1, width 2 gives 0 and covers 0 to 1, so an even pen has its extra pixel to the
  // right and below.
  const QPoint toCorner(-(width - 1) / 2, -(width - 1) / 2);
  PixelTarget target(surface_->Image(), box_);
  const QRgb color = ToRgb(Pen.Color);
  for (const QPoint& p : LinePoints(penPos_, to))
    target.FillRect(QRect(box_.topLeft() + p + toCorner, QSize(width, width)), color);
  // The next LineTo continues from here, so a chain of lines needs only one MoveTo.
  penPos_ = to;
  surface_->Changed(target.Written());
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const QString qtext = QString::fromStdString(text);
  const QFont font = ToQFont(Font);
  QImage& image = surface_->Image();
  const QFontMetrics metrics(font, &image);
  const QRect cell(box_.topLeft() + QPoint(x, y),
                   QSize(metrics.horizontalAdvance(qtext), metrics.height()));
  // Limits the text to the canvas's box and the image, so a long caption cannot spill into a
  // neighbouring box on the same surface.
  const QRect changed = cell & box_ & image.rect();
  if (changed.isEmpty()) return;
  QPainter painter(&image);
  // Without smoothing, glyph pixels take the font colour exactly, with no blended shades at their
  // edges.
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setClipRect(changed);
  painter.fillRect(cell, ToQColor(Brush.Color));
  painter.setFont(font);
  painter.setPen(ToQColor(Font.Color));
  // drawText expects the baseline, so the ascent is added to make y the top of the text.
  painter.drawText(cell.left(), cell.top() + metrics.ascent(), qtext);
  // Painting ends before the surface is told of the change, so the image has no active painter by
  // then.
  painter.end();
  surface_->Changed(changed);
}

}  // namespace vcl
