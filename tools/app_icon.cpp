/*
 * Paints the application icon from simple shapes, either into a square image of a requested size
 * or as an SVG document. Both outputs run the same painting code in one fixed design coordinate
 * system, so they cannot drift apart. The image scales the painter to its size, while the SVG
 * declares the design square as its view box. The remaining functions build relative paths for the
 * icon files.
 */
#include "app_icon.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

namespace quillane::pictures {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

struct Circle {
  QPointF centre;
  double radius;
};

// The bumps of the cloud, which together make its outline.
constexpr std::array<Circle, 5> kCloud{
    {{{140, 68}, 42}, {{190, 78}, 36}, {{104, 98}, 28}, {{158, 108}, 34}, {{208, 112}, 26}}};
// From the cloud down towards the figures, smaller and smaller.
constexpr std::array<Circle, 2> kTrail{{{{78, 134}, 9}, {{62, 152}, 6}}};

// The pen is centred on the outline, so 12 units on a square from 8 to 248 paint from 2 to 254.
void paintTile(QPainter& painter) {
  painter.setPen(QPen(kNavy, 12));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
}

void paintBubble(QPainter& painter) {
  QPainterPath cloud;
  // Uniting the circles first removes the arcs inside the cloud; drawn one by one, their outlines
  // would cross it.
  for (const Circle& c : kCloud) {
    QPainterPath bump;
    bump.addEllipse(c.centre, c.radius, c.radius);
    cloud = cloud.united(bump);
  }
  painter.setPen(QPen(Qt::black, 8));
  painter.setBrush(Qt::white);
  painter.drawPath(cloud);
  // Uses the pen and brush of the cloud, so it has to come before the pen is switched off for the
  // bars.
  for (const Circle& c : kTrail) painter.drawEllipse(c.centre, c.radius, c.radius);
  // Red above blue: what memory made of the desirable and the undesirable behaviours.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kRed);
  // Both bars end at y = 124 (58 + 66 and 92 + 32) and so share a baseline.
  painter.drawRect(QRectF(122, 58, 28, 66));
  painter.setBrush(kBlue);
  painter.drawRect(QRectF(166, 92, 28, 32));
}

// A stick figure whose head is centred at (x, 172); group B's raise their arms.
void paintFigure(QPainter& painter, double x, const QColor& colour, bool armsRaised) {
  painter.setPen(QPen(colour, 12, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(x, 172), 14, 14);
  painter.drawLine(QPointF(x, 186), QPointF(x, 214));
  // Smaller y is higher up: 152 lies above the shoulders at 194 and the head centre at 172, while
  // 214 is level with the hips.
  const double handY = armsRaised ? 152 : 214;
  painter.drawLine(QPointF(x, 194), QPointF(x - 20, handY));
  painter.drawLine(QPointF(x, 194), QPointF(x + 20, handY));
  painter.drawLine(QPointF(x, 214), QPointF(x - 16, 238));
  painter.drawLine(QPointF(x, 214), QPointF(x + 16, 238));
}

void paintIcon(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  // Painted from back to front; the tile has an opaque white fill and would hide anything drawn
  // earlier.
  paintTile(painter);
  paintBubble(painter);
  paintFigure(painter, 44, kRed, false);
  paintFigure(painter, 124, kBlue, true);
}

}  // namespace

QImage drawAppIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32);
  // A new QImage has undefined contents, and the area outside the rounded tile is never painted.
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.scale(static_cast<double>(size) / kIconDesign, static_cast<double>(size) / kIconDesign);
  paintIcon(painter);
  return icon;
}

QByteArray appIconSvg() {
  QBuffer buffer;
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(kIconDesign, kIconDesign));
  svg.setViewBox(QRect(0, 0, kIconDesign, kIconDesign));
  svg.setTitle(QString::fromLatin1(kIconName));
  QPainter painter(&svg);
  paintIcon(painter);
  // The generator completes the document when painting ends, so this must happen before the buffer
  // is read.
  painter.end();
  return buffer.data();
}

QString iconPngPath(int size) {
  // One arg() call replaces both %1 marks, so size 48 gives a path starting with 48x48/apps/.
  return QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(QString::fromLatin1(kIconName));
}

QString iconSvgPath() {
  return QStringLiteral("scalable/apps/%1.svg").arg(QString::fromLatin1(kIconName));
}

}  // namespace quillane::pictures
