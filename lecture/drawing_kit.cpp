/*
 * Drawing helpers that work on a QPainter handed in by the caller. Each one that paints sets the
 * pen, brush or font it needs and leaves it set, so callers can't count on the painter's earlier
 * state. Behaviour colours run from category to valence to palette entry, and panel titles go
 * through the same text helper as other text.
 */
#include "lecture/drawing_kit.h"

#include <QFont>
#include <algorithm>

namespace quillane::lecture {

QFont Font(int pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QRectF Text(QPainter& p, const QRectF& box, const QString& text, int pixels, bool bold, int flags,
            QColor color) {
  p.setFont(Font(pixels, bold));
  p.setPen(color);
  QRectF drawn;
  // Qt stores the bounding rectangle of the wrapped text in `drawn`, which may differ from the
  // box.
  p.drawText(box, flags | Qt::TextWordWrap, text, &drawn);
  return drawn;
}

QString Number(double value) {
  return QString::number(value, 'f', 2);
}

// Every edge is measured from the anchor: with the anchor at x = 100 and scale 2, a box from -5 to
// 5 starts at 90 and is 20 wide. The trunk is common to all groups; `group` picks only the arms.
void Figure(QPainter& p, const ui::FigureGeometry& figure, QPointF anchor, double scale, int group,
            QColor color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  auto draw = [&](const ui::FigureShape& shape) {
    const ui::Box& b = shape.box;
    const QRectF r(anchor.x() + scale * b.left, anchor.y() + scale * b.top,
                   scale * (b.right - b.left), scale * (b.bottom - b.top));
    switch (shape.kind) {
      case ui::ShapeKind::Rectangle:
        p.drawRect(r);
        break;
      case ui::ShapeKind::Ellipse:
        p.drawEllipse(r);
        break;
      case ui::ShapeKind::RoundRect:
        p.drawRoundedRect(r, scale * ui::ArmCorner / 2.0, scale * ui::ArmCorner / 2.0);
        break;
    }
  };
  for (const auto& shape : figure.trunk) draw(shape);
  for (const auto& shape : figure.arms[At(group)]) draw(shape);
}

QColor ValenceColor(int valence, bool faded) {
  const QColor full = ToQ(palette::Valences[At(valence)]);
  if (!faded) return full;
  // A third of the colour on white: the same hue, plainly weaker.
  auto pale = [](int channel) { return (channel + 2 * 255) / 3; };
  // A channel of 0 becomes 170 and 255 stays 255, so the result keeps within 0 to 255.
  return {pale(full.red()), pale(full.green()), pale(full.blue())};
}

QColor FigureColor(Category c, bool faded) {
  return ValenceColor(ValenceCode(c), faded);
}

// Feature squares: black +1, white -1, grey 0 (lost, or not part of a probe).
void Squares(QPainter& p, QPointF origin, const Features& f, int first, int last, double size,
             double gap) {
  // The outline thins with the square, down to half a pixel: 2 at size 20, 0.5 at size 4.
  p.setPen(QPen(QColor(90, 90, 90), std::max(0.5, size / 10)));
  for (int i = first; i <= last; ++i) {
    const std::int8_t value = f[At(i)];
    p.setBrush(value > 0 ? QColor(Qt::black) : value < 0 ? QColor(Qt::white) : Lost);
    // Counting from `first` puts the first square shown at the origin: features 3 to 5 at size 10
    // and gap 1 start at 0, 11 and 22.
    p.drawRect(QRectF(origin.x() + (i - first) * (size + gap), origin.y(), size, size));
  }
}

void Panel(QPainter& p, const QRectF& box, const QString& title) {
  p.setPen(QPen(QColor(150, 150, 170), 2));
  p.setBrush(Qt::white);
  p.drawRoundedRect(box, 8, 8);
  Text(p, QRectF(box.left() + 12, box.top() + 4, box.width() - 24, 34), title, MinText, true,
       Qt::AlignLeft | Qt::AlignVCenter, Navy);
}

}  // namespace quillane::lecture
