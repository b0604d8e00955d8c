#include "thought_bubble.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "ui/pictures/pictures.h"

namespace quillane::pictures {
namespace {

struct Bump {
  QPointF centre;
  double radius;
};

// The cloud is a ring of overlapping round bumps whose centres lie on a squarish oval, so that
// the inside stays wide enough for a rectangular grid right up to its corners. The lower-left
// quarter is rounder, leaving room below it for the head.
constexpr int kBumpCount = 20;
constexpr double kCentreCurveHalfWidth = 137.0;
constexpr double kCentreCurveHalfHeight = 92.0;
constexpr double kCentreCurveExponent = 2.8;
constexpr double kLowerLeftExponent = 2.0;
constexpr double kBumpRadius = 25.0;
// Varying the bumps a little keeps the outline from looking machine-made.
constexpr std::array<double, 7> kBumpRadiusChange{0.0, -4.0, 3.0, -2.0, 4.0, -5.0, 1.0};

double signedPower(double value, double exponent) {
  return std::copysign(std::pow(std::abs(value), exponent), value);
}

// y grows downwards, so the lower-left quarter has a negative cosine and a positive sine.
QPointF centreCurvePoint(double angle) {
  const bool lowerLeft = std::cos(angle) < 0.0 && std::sin(angle) > 0.0;
  const double e = 2.0 / (lowerLeft ? kLowerLeftExponent : kCentreCurveExponent);
  return {kCentreCurveHalfWidth * signedPower(std::cos(angle), e),
          kCentreCurveHalfHeight * signedPower(std::sin(angle), e)};
}

// Points of the centre curve at equal distances along it, starting at its left end.
std::vector<QPointF> evenlySpacedCentres(int count) {
  constexpr int kSamples = 4000;
  std::vector<QPointF> samples;
  std::vector<double> length{0.0};
  for (int i = 0; i <= kSamples; ++i) {
    samples.push_back(centreCurvePoint(std::numbers::pi * (1.0 + 2.0 * i / kSamples)));
    if (i > 0) {
      const QPointF step = samples[i] - samples[i - 1];
      length.push_back(length.back() + std::hypot(step.x(), step.y()));
    }
  }
  std::vector<QPointF> centres;
  std::size_t at = 0;
  for (int k = 0; k < count; ++k) {
    const double wanted = length.back() * k / count;
    while (length[at] < wanted) ++at;
    centres.push_back(samples[at]);
  }
  return centres;
}

// The bumps, placed so that the cloud with its outline exactly fills the cloud box.
std::vector<Bump> cloudBumps() {
  std::vector<Bump> bumps;
  for (const QPointF& centre : evenlySpacedCentres(kBumpCount)) {
    const double change = kBumpRadiusChange[bumps.size() % kBumpRadiusChange.size()];
    bumps.push_back({centre, kBumpRadius + change});
  }
  QRectF outer;
  for (const Bump& b : bumps) {
    const double r = b.radius + kOutlineWidth;
    outer |= QRectF(b.centre - QPointF(r, r), b.centre + QPointF(r, r));
  }
  // Pixel i covers [i, i + 1), so the box's last column and row end one unit further.
  const QRectF target(kCloudBox.topLeft(), QSizeF(kCloudBox.width(), kCloudBox.height()));
  const double sx = target.width() / outer.width();
  const double sy = target.height() / outer.height();
  for (Bump& b : bumps) {
    b.centre = target.topLeft() +
               QPointF((b.centre.x() - outer.left()) * sx, (b.centre.y() - outer.top()) * sy);
  }
  // Radii are scaled by the mean factor; the two factors differ by well under a percent.
  for (Bump& b : bumps) b.radius = (b.radius + kOutlineWidth) * (sx + sy) / 2.0 - kOutlineWidth;
  return bumps;
}

void fillCircle(QPainter& painter, QPointF centre, double radius, QRgb colour) {
  painter.setBrush(QColor(colour));
  painter.drawEllipse(centre, radius, radius);
}

// Black discs a little larger than the bumps, then the bumps and the space between their
// centres in white: what stays black is the scalloped outline.
void drawCloud(QPainter& painter) {
  const std::vector<Bump> bumps = cloudBumps();
  for (const Bump& b : bumps) fillCircle(painter, b.centre, b.radius + kOutlineWidth, kBlack);
  QPolygonF core;
  for (const Bump& b : bumps) {
    fillCircle(painter, b.centre, b.radius, kWhite);
    core << b.centre;
  }
  painter.setBrush(QColor(kWhite));
  painter.drawPolygon(core);
}

void drawThoughtCircles(QPainter& painter) {
  for (const ThoughtCircle& c : kThoughtCircles) {
    const QPointF centre = QPointF(c.centre) + QPointF(0.5, 0.5);
    const double radius = c.diameter / 2.0;
    fillCircle(painter, centre, radius, kBlack);
    fillCircle(painter, centre, radius - kOutlineWidth, kWhite);
  }
}

// Head and shoulders in profile, facing left, traced clockwise from the crown.
QPainterPath thinkerOutline() {
  QPainterPath p(QPointF(72, 212));
  p.cubicTo(58, 212, 48, 219, 46, 230);    // forehead
  p.cubicTo(45, 235, 46, 239, 45, 242);    // brow
  p.cubicTo(42, 246, 37, 250, 36, 253);    // nose ridge to tip
  p.cubicTo(37, 256, 41, 256, 43, 257);    // under the nose
  p.cubicTo(42, 259, 40, 260, 41, 262);    // upper lip
  p.lineTo(44, 263);                       // mouth
  p.cubicTo(41, 264, 41, 266, 43, 267);    // lower lip
  p.cubicTo(42, 270, 43, 274, 47, 276);    // chin
  p.cubicTo(52, 277, 57, 276, 61, 275);    // jaw
  p.cubicTo(62, 279, 62, 283, 60, 286);    // throat
  p.cubicTo(48, 288, 36, 290, 32, 298);    // chest and front shoulder
  p.lineTo(108, 298);                      // cut of the bust
  p.cubicTo(107, 291, 99, 286, 90, 283);   // back shoulder
  p.cubicTo(88, 278, 89, 273, 91, 268);    // nape
  p.cubicTo(104, 258, 104, 232, 96, 222);  // back of the head
  p.cubicTo(90, 215, 82, 212, 72, 212);    // crown
  p.closeSubpath();
  return p;
}

void drawThinker(QPainter& painter) {
  painter.setPen(QPen(QColor(kOutlineBlue), kOutlineWidth));
  painter.setBrush(QColor(kSkinPink));
  painter.drawPath(thinkerOutline());
  painter.setBrush(Qt::NoBrush);
  QPainterPath ear(QPointF(77, 247));
  ear.cubicTo(77, 240, 86, 240, 86, 248);
  ear.cubicTo(86, 254, 80, 255, 79, 258);
  painter.drawPath(ear);
  painter.drawLine(QPointF(48, 240), QPointF(52, 240));  // the closed eye of someone thinking
  painter.setPen(Qt::NoPen);
}

// The palette image of exactly the four colours; any other colour is a drawing fault.
QImage toPalette(const QImage& drawn) {
  const QList<QRgb> palette{kWhite, kBlack, kSkinPink, kOutlineBlue};
  QImage indexed(drawn.size(), QImage::Format_Indexed8);
  indexed.setColorTable(palette);
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const auto index = palette.indexOf(
          qRgb(qRed(drawn.pixel(x, y)), qGreen(drawn.pixel(x, y)), qBlue(drawn.pixel(x, y))));
      if (index < 0) throw std::logic_error("thought bubble drawn with a colour off its palette");
      indexed.setPixel(x, y, static_cast<uint>(index));
    }
  }
  return indexed;
}

}  // namespace

QImage drawThoughtBubble() {
  QImage drawn(kBubbleWidth, kBubbleHeight, QImage::Format_RGB32);
  drawn.fill(QColor(kWhite));
  {
    QPainter painter(&drawn);
    painter.setPen(Qt::NoPen);
    drawCloud(painter);
    drawThoughtCircles(painter);
    drawThinker(painter);
  }
  return toPalette(drawn);
}

}  // namespace quillane::pictures
