/*
 * Draws labels, pictures and paint boxes on a shared surface, whose pixels stay until something
 * draws over them. A label or picture draws itself in its constructor, and its repaint step
 * redraws only where the overdrawn region crosses its bounds. A paint box stores no content of its
 * own: its handler runs when the repaint region reaches it. Labels and pictures finish a drawing
 * by reporting the touched rectangle to the surface.
 */
#include "vcl/graphic_controls.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "vcl/font_substitutes.h"

namespace vcl {
namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;

QFont ToQFont(const TFontDescription& font) {
  return MakeControlFont(font.Name, font.Height, font.Bold);
}

QRect FittedToText(const QRect& bounds, const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  return QRect(bounds.topLeft(), QSize(metrics.horizontalAdvance(text), metrics.height()));
}

}  // namespace

TFont CanvasFont(const TFontDescription& font) {
  TFont result;
  result.Name = font.Name;
  result.Style = font.Bold ? TFontStyles{fsBold} : TFontStyles{};
  result.Color = font.Color;
  // Rounds to the nearest whole point: 16 pixels give 12 points, and 13 pixels give 9.75, so 10.
  result.Size = static_cast<int>(std::lround(font.Height * kPointsPerPixel));
  return result;
}

TPaintBox::TPaintBox(std::string name, const QRect& bounds, TSurface& surface, const TFont& font,
                     TColor color)
    : TGraphicControl(std::move(name), bounds),
      Canvas(surface, bounds),
      font_(font),
      color_(color) {
  Canvas.Font = font_;
  Canvas.Brush.Color = color_;
}

void TPaintBox::Repaint(const QRegion& region, const QRegion& /*overdrawn*/) {
  if (!OnPaint || !region.intersects(BoundsRect())) return;
  // A handler may have changed font and brush on its last run, so both are set again; nothing else
  // on the canvas is reset here.
  Canvas.Font = font_;
  Canvas.Brush.Color = color_;
  OnPaint(this);
}

TLabel::TLabel(std::string name, const QRect& bounds, TSurface& surface, const QString& caption,
               const TFontDescription& font, TColor color, TAlignment alignment, bool autoSize)
    : TGraphicControl(std::move(name), bounds),
      surface_(surface),
      caption_(caption),
      font_(font),
      color_(color),
      alignment_(alignment) {
  // The bounds must be final before the first Draw, which fills and reports them.
  if (autoSize) SetBounds(FittedToText(bounds, caption_, ToQFont(font_)));
  Draw(BoundsRect());
}

void TLabel::Repaint(const QRegion& /*region*/, const QRegion& overdrawn) {
  const QRegion damaged = overdrawn & BoundsRect();
  if (!damaged.isEmpty()) Draw(damaged);
}

void TLabel::Draw(const QRegion& area) {
  QPainter painter(&surface_.Image());
  painter.setClipRegion(area);
  // Background and text are laid out over the full bounds even for a small area, so the clipped
  // part joins up with the pixels left around it.
  painter.fillRect(BoundsRect(), ToQColor(color_));
  painter.setFont(ToQFont(font_));
  painter.setPen(ToQColor(font_.Color));
  const Qt::Alignment align = alignment_ == TAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
  painter.drawText(BoundsRect(), align | Qt::AlignTop, caption_);
  painter.end();
  surface_.Changed(area.boundingRect());
}

TImage::TImage(std::string name, const QRect& bounds, TSurface& surface, const QImage& picture)
    : TGraphicControl(std::move(name), bounds), surface_(surface), picture_(picture) {
  Draw(BoundsRect());
}

void TImage::Repaint(const QRegion& /*region*/, const QRegion& overdrawn) {
  const QRegion damaged = overdrawn & BoundsRect();
  if (!damaged.isEmpty()) Draw(damaged);
}

void TImage::Draw(const QRegion& area) {
  // A 40 × 30 picture in a 32 × 32 box covers 32 × 30; the two rows below keep what was there.
  const QRegion covered = area & QRect(BoundsRect().topLeft(), picture_.size()) & BoundsRect();
  if (covered.isEmpty()) return;
  QPainter painter(&surface_.Image());
  painter.setClipRegion(covered);
  painter.drawImage(BoundsRect().topLeft(), picture_);
  painter.end();
  surface_.Changed(covered.boundingRect());
}

}  // namespace vcl
