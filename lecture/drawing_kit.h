#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <cstddef>

#include "lecture/recorded_run.h"
#include "quillane/palette.h"
#include "quillane/watched_run.h"
#include "ui/figures.h"

// What every part of the lecture canvas draws with: its colours and fonts, text in a box, the
// stick figures at any scale, feature squares and the framed panels.
namespace quillane::lecture {

inline const QColor Ink(20, 20, 40);
inline const QColor Navy(0, 0, 128);
inline const QColor Wrong(230, 110, 0);
inline const QColor Highlight(0, 150, 0);
inline const QColor Lost(200, 200, 200);

inline QColor ToQ(palette::Rgb c) {
  return {c.red, c.green, c.blue};
}
// An index of the arrays numbered by behaviour, group or valence.
inline std::size_t At(int k) {
  return static_cast<std::size_t>(k);
}

// The smallest text of the canvas, in its pixels: with the canvas filling the screen's height
// above the controls, 2.5 % of the screen's height.
inline constexpr int MinText = 24;

QFont Font(int pixels, bool bold = false);
// Text wrapped into the box, in pixels (of the logical canvas) high; where it was drawn.
QRectF Text(QPainter& p, const QRectF& box, const QString& text, int pixels, bool bold = false,
            int flags = Qt::AlignLeft | Qt::AlignVCenter, QColor color = Ink);
// Two decimals.
QString Number(double value);

// A figure of the window's geometry, scaled about its anchor, in one colour.
void Figure(QPainter& p, const ui::FigureGeometry& figure, QPointF anchor, double scale, int group,
            QColor color);
// The colour of a behaviour's figure, or of its trace drawn faded: the valence's colour, pale.
QColor FigureColor(Category c, bool faded);
QColor ValenceColor(int valence, bool faded);
// Features first .. last of a vector as a row of squares: black +1, white -1, grey 0 (lost, or
// not part of a probe).
void Squares(QPainter& p, QPointF origin, const Features& f, int first, int last, double size,
             double gap = 1);
// A white rounded box with its title.
void Panel(QPainter& p, const QRectF& box, const QString& title);

}  // namespace quillane::lecture
