/*
 * Paints the key to the symbols and the text of the run's log. Legend picks a list of keys, either
 * all of them or those of the phase, and gives each a slot, where KeyLabel supplies the words and
 * DrawKey the sample. LogPanel works apart from that: it shows the first lines of a log that was
 * recorded whole beforehand, and the step sets how many. No state is kept between calls, so a
 * repaint depends on the arguments alone.
 */
#include "lecture/legend_and_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lecture/drawing_kit.h"

namespace quillane::lecture {
namespace {

// Centred on `at`, 28 wide and 24 high, the size the two-coloured sample of Attributed repeats by
// hand.
void Swatch(QPainter& p, QPointF at, QColor color) {
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(color);
  p.drawRect(QRectF(at.x() - 14, at.y() - 12, 28, 24));
}

// What the legend can explain.
enum class Key {
  // The first four must stay first and in this order: DrawKey works out group and valence from
  // their numeric values.
  ADesirable,
  AUndesirable,
  BDesirable,
  BUndesirable,
  Faded,
  ZOfA,
  ZOfB,
  Presented,
  Attributed,
  WrongGroup,
  FeatureSquares
};
// The order is the order of the slots in the full legend. Legend breaks the column after the fifth
// entry, so a key added among the first five pushes Faded into the second column.
constexpr std::array AllKeys = {Key::ADesirable,   Key::AUndesirable,  Key::BDesirable,
                                Key::BUndesirable, Key::Faded,         Key::ZOfA,
                                Key::ZOfB,         Key::Presented,     Key::Attributed,
                                Key::WrongGroup,   Key::FeatureSquares};

// What a step shows that needs explaining, at most six.
std::vector<Key> KeysOf(Phase phase) {
  // The order here is the order down the panel. Six is the limit because Legend starts a second
  // column at slot 6, for which a narrow panel is not meant.
  switch (phase) {
    case Phase::Exposure:
      return {Key::ADesirable, Key::AUndesirable, Key::BDesirable, Key::BUndesirable};
    case Phase::Forgetting:
      return {Key::ADesirable,   Key::AUndesirable, Key::BDesirable,
              Key::BUndesirable, Key::Faded,        Key::FeatureSquares};
    case Phase::Evaluation:
      return {Key::Faded, Key::ZOfA, Key::ZOfB, Key::FeatureSquares};
    case Phase::CuedRecall:
      return {Key::Faded, Key::Presented, Key::Attributed, Key::WrongGroup};
    case Phase::Results:
      return {Key::Faded, Key::ZOfA, Key::ZOfB, Key::Presented, Key::Attributed, Key::WrongGroup};
    case Phase::Perceivers:
      return {Key::ZOfA, Key::BUndesirable};
  }
  return {};
}

QString KeyLabel(Key key) {
  switch (key) {
    case Key::ADesirable:
      return QStringLiteral("A desirable");
    case Key::AUndesirable:
      return QStringLiteral("A undesirable");
    case Key::BDesirable:
      return QStringLiteral("B desirable");
    case Key::BUndesirable:
      return QStringLiteral("B undesirable");
    // The leading spaces keep the word clear of the second figure: DrawKey puts that one 20 to the
    // right of the anchor, and the label's box starts at 22.
    case Key::Faded:
      // Both valences faded side by side: the label says what pale means.
      return QStringLiteral("    faded");
    case Key::ZOfA:
      return QStringLiteral("z of A");
    case Key::ZOfB:
      return QStringLiteral("z of B");
    case Key::Presented:
      return QStringLiteral("presented");
    case Key::Attributed:
      return QStringLiteral("attributed");
    case Key::WrongGroup:
      return QStringLiteral("wrong group");
    case Key::FeatureSquares:
      return QStringLiteral("+1, −1, lost");
  }
  return {};
}

void DrawKey(QPainter& p, Key key, QPointF at) {
  switch (key) {
    case Key::ADesirable:
    case Key::AUndesirable:
    case Key::BDesirable:
    case Key::BUndesirable: {
      // Two valences per group, counted from 0, become codes counted from 1. BDesirable is 2, so
      // the group is 2 / 2 + 1 = 2 and the valence 2 % 2 + 1 = 1; AUndesirable is 1, which gives
      // group 1 and valence 2.
      const int index = static_cast<int>(key);
      Figure(p, ui::SmallFigure, at + QPointF(0, 2), 1.3, index / 2 + 1,
             ToQ(palette::Valences[At(index % 2 + 1)]));
      return;
    }
    case Key::Faded:
      for (int v = 1; v <= 2; ++v)
        Figure(p, ui::SmallFigure, at + QPointF(20 * (v - 1), 2), 1.3, GroupA,
               ValenceColor(v, true));
      return;
    case Key::ZOfA:
    case Key::ZOfB:
      Swatch(p, at, ToQ(palette::Groups[key == Key::ZOfA ? GroupA : GroupB]));
      return;
    case Key::Presented:
      Swatch(p, at, ToQ(palette::Presented));
      return;
    // Two halves of 14 that meet at the anchor, since attributed bars take the colour of their
    // valence and so have no single colour to show.
    case Key::Attributed:
      p.setPen(QPen(Qt::black, 1.5));
      p.setBrush(ToQ(palette::Valences[Desirable]));
      p.drawRect(QRectF(at.x() - 14, at.y() - 12, 14, 24));
      p.setBrush(ToQ(palette::Valences[Undesirable]));
      p.drawRect(QRectF(at.x(), at.y() - 12, 14, 24));
      return;
    case Key::WrongGroup:
      // The same pen and fill as StimulusGrid uses for a wrongly recalled letter; change them
      // together or the legend no longer matches the grid.
      p.setPen(QPen(Wrong, 2));
      p.setBrush(QColor(255, 235, 210));
      p.drawRect(QRectF(at.x() - 13, at.y() - 11, 26, 22));
      Text(p, QRectF(at.x() - 13, at.y() - 11, 26, 22), QStringLiteral("B"), MinText, true,
           Qt::AlignCenter, Wrong);
      return;
    case Key::FeatureSquares:
      // Features count from 1, so the leading 0 is a filler and squares 1 to 3 are drawn: +1, −1
      // and 0, in the order the label names them.
      Squares(p, at - QPointF(17, 5), Features{0, 1, -1, 0}, 1, 3, 10, 1);
      return;
  }
}

// What the lines of the run's log that are numbers mean, beside them.
constexpr std::array<const char*, 10> LogNotes = {"",        "", "",          "", " z of A",
                                                  " z of B", "", " A+A−B+B−", "", ""};
// Lines written by the time each phase is shown; the counts line only once the last behaviour
// has been attributed.
constexpr std::array<std::size_t, PhaseCount> LogLinesBy = {2, 3, 6, 8, 10, 10};

}  // namespace

void Legend(QPainter& p, const CanvasLayout& l, Phase phase) {
  const QRectF& box = l.legend;
  Panel(p, box, QStringLiteral("Legend"));
  const double x0 = box.left() + 26, y0 = box.top() + 58, dy = 41;
  // The full legend in two columns of six, the charts' colours in the second; a narrow one
  // in one column of what the step shows.
  const std::vector<Key> keys =
      l.fullLegend ? std::vector<Key>(AllKeys.begin(), AllKeys.end()) : KeysOf(phase);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The full legend leaves slot 5 empty, so the sixth key opens the second column: i = 5 gives
    // slot 6, column 1, row 0, and the last, i = 10, gives slot 11, column 1, row 5. In the narrow
    // legend i = 5 stays in slot 5, the bottom of the only column.
    const std::size_t slot = l.fullLegend && i >= 5 ? i + 1 : i;
    const QPointF at(x0 + 218 * static_cast<double>(slot / 6),
                     y0 + dy * static_cast<double>(slot % 6));
    Text(p, QRectF(at.x() + 22, at.y() - 20, 196, 40), KeyLabel(keys[i]), MinText);
    DrawKey(p, keys[i], at);
  }
}

void LogPanel(QPainter& p, const QRectF& box, const RecordedRun& run, const Step& step) {
  Panel(p, box, QStringLiteral("The log"));
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(MinText);
  // The phase's numeric value is the index, so the table must follow the order of the enumerators.
  std::size_t written = LogLinesBy[At(static_cast<int>(step.phase))];
  // Seven lines instead of eight while behaviours are still to be attributed; the counts would
  // give the outcome away.
  if (step.phase == Phase::CuedRecall && step.shown < run.Behaviours()) --written;
  // The smallest of the three keeps the index inside both the log and the notes, even for a log
  // shorter than the table expects.
  const std::size_t lines = std::min({run.log.size(), LogNotes.size(), written});
  // Divided by all the rows there can be, not by those written, so that lines stay put as the log
  // grows.
  const double pitch = (box.height() - 40) / static_cast<double>(LogNotes.size());
  for (std::size_t i = 0; i < lines; ++i) {
    const QRectF line(box.left() + 10, box.top() + 38 + pitch * static_cast<double>(i),
                      box.width() - 14, pitch);
    const QString text = QString::fromStdString(run.log[i]);
    p.setFont(mono);
    p.setPen(Ink);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(QColor(90, 90, 110));
    // The note starts where the text ends, which holds only while the painter still has the font
    // the line was drawn in. UTF-8 because the notes contain a true minus sign.
    p.drawText(line.adjusted(p.fontMetrics().horizontalAdvance(text), 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(LogNotes[i]));
  }
}

}  // namespace quillane::lecture
