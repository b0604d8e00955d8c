/*
 * Draws the charts, the legend and the stimulus area directly on the paint boxes' canvases. A
 * frame method clears its panel and draws the fixed parts; the bar methods then add results on top
 * without clearing, so the frame has to be drawn again before new bars or the old ones remain
 * visible. Pen, brush and font stay set on a canvas between calls, so the routines set what they
 * need and put back a white brush or a thin pen for what follows.
 */
#include "ui/panels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "quillane/watched_run.h"
#include "ui/figures.h"
#include "ui/form_painter.h"

namespace quillane::ui {
namespace {

// A double has 53 significant bits and 25 needs 5, so their product is exact in a long double
// of at least 58 (x86-64 has 64).
static_assert(std::numeric_limits<long double>::digits >= std::numeric_limits<double>::digits + 5,
              "25 * z must be exact in long double");

// Bars beyond this are cut off at the panel's edge just the same; it keeps the conversion to
// int in range.
constexpr long double BarHeightLimit = 10000;

void PanelFont(vcl::TCanvas& canvas) {
  canvas.Font.Name = PanelFontName;
  canvas.Font.Style = {vcl::fsBold};
  canvas.Font.Color = vcl::clNavy;
  canvas.Font.Size = PanelFontSize;
}

void AxisLine(vcl::TCanvas& canvas, int y) {
  canvas.MoveTo(10, y);
  canvas.LineTo(ChartWidth - 10, y);
}

void GroupNames(vcl::TCanvas& canvas) {
  canvas.TextOut(30, 200, "A Group");
  canvas.TextOut(130, 200, "B Group");
}

// Left edge of the bar of group g and valence v in the recall panel, for bars starting at
// `first` in group A's desirable column.
int RecallBarLeft(int first, int g, int v) {
  // Starting at 15 the four bars begin at 15, 55, 125 and 165; starting at 35 they begin at 35,
  // 75, 145 and 185. With bars 20 wide, each recalled bar thus touches the right side of its
  // presented bar.
  return first + 40 * (v - 1) + 110 * (g - 1);
}

}  // namespace

int EvaluationBarHeight(double z) {
  // The exact product decides near-ties. The double nearest 0.1 is slightly above it, so the
  // product is just over 2.5 and gives 3; multiplied in double it would become 2.5 and give 2. A
  // true tie such as z = 0.5 is 12.5 and gives 12.
  const long double exact = EvaluationBarScale * static_cast<long double>(z);
  const long double rounded = std::nearbyint(exact);  // ties to even in the default mode
  return static_cast<int>(std::clamp(rounded, -BarHeightLimit, BarHeightLimit));
}

void FormPainter::EvaluationFrame() {
  vcl::TCanvas& canvas = boxes_.EvaluationBox;
  Background(canvas, vcl::clBlack, vcl::clWhite);
  // 220 / 2 = 110, the row of EvaluationAxis from which the bars start; the two must stay equal.
  AxisLine(canvas, ChartHeight / 2);
  PanelFont(canvas);
  canvas.TextOut(ChartWidth / 2 - 50, 2, "Overall Evaluation");
  GroupNames(canvas);
}

void FormPainter::RecallFrame() {
  vcl::TCanvas& canvas = boxes_.RecallBox;
  Background(canvas, vcl::clBlack, vcl::clWhite);
  const int base = ChartHeight - 40;
  AxisLine(canvas, base);
  canvas.Pen.Color = vcl::clBlack;
  canvas.Pen.Width = 1;
  canvas.Brush.Color = PresentedColor;
  for (int g = 1; g <= 2; ++g)
    for (int v = 1; v <= 2; ++v) {
      const int left = RecallBarLeft(15, g, v);
      // The y axis runs downwards, so a bar grows by subtracting: a count of 4 reaches from row
      // 180 up to 160. A count of 0 has no height and draws nothing.
      canvas.Rectangle(left, base, left + 20, base - RecallBarScale * PresentedCount(g, v));
    }
  // TextOut fills the cell behind its text with the brush colour, so without this the titles would
  // stand on PresentedColor.
  canvas.Brush.Color = vcl::clWhite;
  PanelFont(canvas);
  canvas.TextOut(RecallBoxWidth / 2 - 50, 2, "Cued Recall");
  GroupNames(canvas);
  canvas.TextOut(20, 190, "+");
  canvas.TextOut(120, 190, "+");
  canvas.TextOut(80, 190, "-");
  canvas.TextOut(180, 190, "-");
}

void FormPainter::LegendFrame() {
  vcl::TCanvas& canvas = boxes_.LegendBox;
  Background(canvas, vcl::clBlack, vcl::clWhite);
  PanelFont(canvas);
  canvas.TextOut(LegendBoxWidth / 2 - 70, 2, "Legend");
  for (int v = 1; v <= 2; ++v)
    for (int g = 1; g <= 2; ++g) {
      // Valence picks the column and group the row: group 2 with valence 1 stands at (30, 160),
      // and its label "B +" starts at (15, 195).
      const int x = 30 + 80 * (v - 1);
      const int y = 60 + 100 * (g - 1);
      person_legend(x, y, g, v);
      canvas.Font.Size = LabelFontSize;
      canvas.Brush.Color = vcl::clWhite;
      canvas.TextOut(x - 15, y + 35,
                     std::string(GroupLabel[g]) + " " + std::string(ValenceLabel[v]));
      canvas.Font.Size = PanelFontSize;
    }
}

void FormPainter::WorkFrame() {
  // The pen is white as well, so this panel gets no dark line along its top and left edges.
  Background(boxes_.WorkBox, vcl::clWhite, vcl::clWhite);
  DrawStimulusArea();
}

void FormPainter::DrawStimulusArea() {
  vcl::TCanvas& canvas = boxes_.WorkBox;
  canvas.Pen.Color = vcl::clBlack;
  canvas.Brush.Color = vcl::clWhite;
  canvas.Pen.Width = 3;
  canvas.RoundRect(StimulusAreaLeft, StimulusAreaTop, StimulusAreaRight, StimulusAreaBottom, 30,
                   30);
  canvas.Pen.Width = 1;
  PreparePersons();
}

// Unlike WorkFrame, this neither clears the whole box nor redraws the rounded outline.
void FormPainter::StartWorkBox() {
  person_erase();
  PreparePersons();
  person_s_erase();
}

void FormPainter::DrawEvaluationBars(double zA, double zB) {
  vcl::TCanvas& canvas = boxes_.EvaluationBox;
  const double z[] = {zA, zB};
  for (int g = 1; g <= 2; ++g) {
    canvas.Pen.Color = vcl::clBlack;
    canvas.Pen.Width = 2;
    canvas.Brush.Color = GroupColors[g];
    const int left = 35 + 110 * (g - 1);
    // A negative score gives a negative height, and so a bar below the axis: 1.2 spans rows 110 to
    // 80, -0.6 rows 110 to 125. Rectangle takes its corners in either order. The array starts at 0
    // while group codes start at 1, hence g - 1.
    canvas.Rectangle(left, EvaluationAxis, left + 40,
                     EvaluationAxis - EvaluationBarHeight(z[g - 1]));
    canvas.Pen.Width = 1;
  }
}

void FormPainter::DrawRecallBars(const RecallCounts& counts) {
  vcl::TCanvas& canvas = boxes_.RecallBox;
  // Must be the same base line as in RecallFrame, or recalled and presented bars no longer stand
  // on one axis.
  const int base = ChartHeight - 40;
  canvas.Pen.Color = vcl::clBlack;
  canvas.Pen.Width = 2;
  for (int g = 1; g <= 2; ++g)
    for (int v = 1; v <= 2; ++v) {
      canvas.Brush.Color = ValenceColors[v];
      const int left = RecallBarLeft(35, g, v);
      canvas.Rectangle(left, base, left + 20, base - RecallBarScale * counts[g][v]);
    }
  canvas.Brush.Color = vcl::clWhite;
  canvas.Pen.Width = 1;
}

}  // namespace quillane::ui
