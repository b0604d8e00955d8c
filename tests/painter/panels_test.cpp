/*
 * Checks the chart panels, the legend and the work frame pixel by pixel, along with the rounding
 * of the evaluation bars. Most tests build a PainterRig, draw a frame and probe the canvas; the
 * bar tests draw the frame first and the bars over it, since axis, base line and grey bars come
 * from the frame. Texts are compared with the same strings written on a separate canvas, so no
 * glyph shapes are stored here. Several tests also check that pen, brush or font settings are back
 * at their usual values after drawing.
 */
#include "ui/panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "figure_expectations.h"
#include "painter_rig.h"
#include "pixel_picture.h"

namespace quillane::ui::test {
namespace {

using vcl::test::CountPixels;
using vcl::test::PixelAt;

// The fills of both charts: red and blue for recall, yellow and green for evaluation. A frame
// without results must contain none of them.
const vcl::TColor kBarColors[] = {vcl::clRed, vcl::clBlue, vcl::clYellow, vcl::clGreen};

int CountBarColors(const QImage& image) {
  int count = 0;
  for (vcl::TColor color : kBarColors) count += CountPixels(image, image.rect(), color);
  return count;
}

struct GreyBar {
  int left, right, top;  // right and top: last column and first row of the bar
};

TEST(RecallFrame, ShowsTheFourPresentedCountBarsAndNoColouredOne) {
  PainterRig rig;
  rig.painter.RecallFrame();
  const QImage& image = rig.Recall();
  // The base line is row 180 and a stimulus is 5 pixels high, so the tops stand for 18, 8, 9 and 4
  // presented stimuli, 39 together. The first bar: (180 - 90) / 5 = 18.
  const GreyBar bars[] = {{15, 34, 90}, {55, 74, 140}, {125, 144, 135}, {165, 184, 160}};
  for (const GreyBar& bar : bars) {
    SCOPED_TRACE(bar.left);
    const int mid = (bar.left + bar.right) / 2;
    EXPECT_EQ(PaintedRows(image, mid, 20, 185), (RowSpan{bar.top, 180}));
    EXPECT_EQ(PixelAt(image, mid, bar.top), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, mid, bar.top + 1), vcl::clGray);
    // Five rows below the top edge the probes meet only the side lines, and one column further out
    // the background.
    EXPECT_EQ(PixelAt(image, bar.left, bar.top + 5), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, bar.right, bar.top + 5), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, bar.left - 1, bar.top + 5), vcl::clWhite);
    EXPECT_EQ(PixelAt(image, bar.right + 1, bar.top + 5), vcl::clWhite);
  }
  EXPECT_EQ(CountBarColors(image), 0);
  // Column 100 lies between the two groups, so only the base line crosses it.
  EXPECT_EQ(PaintedRows(image, 100, 20, 185), (RowSpan{180, 180}));
}

TEST(EvaluationFrame, ShowsOnlyItsAxisAndTexts) {
  PainterRig rig;
  rig.painter.EvaluationFrame();
  const QImage& image = rig.Evaluation();
  EXPECT_EQ(CountBarColors(image), 0);
  EXPECT_EQ(CountPixels(image, image.rect(), vcl::clGray), 0);
  EXPECT_EQ(CountPixels(image, QRect(10, 110, 200, 1), vcl::clBlack), 200);
  EXPECT_EQ(PixelAt(image, 9, 110), vcl::clWhite);
  EXPECT_EQ(PixelAt(image, 210, 110), vcl::clWhite);
  // Columns 55 and 165 are where the bars will stand, 100 lies between them. The rows from 25 to
  // 195 leave out the title and the group names.
  for (int x : {55, 100, 165}) EXPECT_EQ(PaintedRows(image, x, 25, 195), (RowSpan{110, 110}));
  EXPECT_GT(CountPixels(image, QRect(60, 2, 160, 16), vcl::clNavy), 0);
  EXPECT_GT(CountPixels(image, QRect(30, 200, 80, 16), vcl::clNavy), 0);
  EXPECT_GT(CountPixels(image, QRect(130, 200, 80, 16), vcl::clNavy), 0);
}

struct PanelText {
  int x, y;
  const char* text;
};

// The chart panels' texts in the order they are written, 11-point bold navy Times New Roman on
// white, each covering what its cell overlaps.
QImage TextsAlone(std::initializer_list<PanelText> texts) {
  vcl::TCanvas canvas(220, 220);
  canvas.Font.Name = "Times New Roman";
  canvas.Font.Style = {vcl::fsBold};
  canvas.Font.Color = vcl::clNavy;
  canvas.Font.Size = 11;
  for (const PanelText& t : texts) canvas.TextOut(t.x, t.y, t.text);
  return canvas.Surface().Image();
}

// The title rows and the rows of the group names and marks, inside the border.
const QRect kTitleRows(1, 1, 218, 17);
// One strip takes in both the marks at row 190 and the names at row 200. It starts at column 1,
// because the frame's border occupies column 0.
const QRect kNameRows(1, 185, 218, 34);

TEST(ChartTexts, StandAtTheirPlacesInTheirOrder) {
  PainterRig rig;
  rig.painter.EvaluationFrame();
  rig.painter.RecallFrame();
  const QImage evaluation =
      TextsAlone({{60, 2, "Overall Evaluation"}, {30, 200, "A Group"}, {130, 200, "B Group"}});
  // The marks come after the names and start only 10 rows higher, so where cells meet the later
  // one wins. Another order could change the pixels.
  const QImage recall = TextsAlone({{60, 2, "Cued Recall"},
                                    {30, 200, "A Group"},
                                    {130, 200, "B Group"},
                                    {20, 190, "+"},
                                    {120, 190, "+"},
                                    {80, 190, "-"},
                                    {180, 190, "-"}});
  for (const QRect& rows : {kTitleRows, kNameRows}) {
    EXPECT_EQ(rig.Evaluation().copy(rows), evaluation.copy(rows));
    EXPECT_EQ(rig.Recall().copy(rows), recall.copy(rows));
  }
}

// Pairs a panel's image with the method that draws it, as member pointers, so that one loop can
// run the same checks on a new rig for each panel.
struct Panel {
  const char* name;
  QImage& (PainterRig::*image)();
  void (FormPainter::*draw)();
};

const Panel kPanels[] = {
    {"evaluation", &PainterRig::Evaluation, &FormPainter::EvaluationFrame},
    {"recall", &PainterRig::Recall, &FormPainter::RecallFrame},
    {"legend", &PainterRig::Legend, &FormPainter::LegendFrame},
};

// The rig's window of 883 by 688 is larger than each box. The right and bottom edges of a border
// of that size fall outside the canvas, and only the top row and left column remain visible.
TEST(PanelBorder, IsABlackTopRowAndLeftColumnOnTheThreePanels) {
  for (const Panel& panel : kPanels) {
    SCOPED_TRACE(panel.name);
    PainterRig rig;
    (rig.painter.*panel.draw)();
    const QImage& image = (rig.*panel.image)();
    const int w = image.width(), h = image.height();
    EXPECT_EQ(CountPixels(image, QRect(0, 0, w, 1), vcl::clBlack), w);
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 1, h), vcl::clBlack), h);
    // Starts at row 1, because the black top row runs through to the last column.
    EXPECT_EQ(CountPixels(image, QRect(w - 1, 1, 1, h - 1), vcl::clWhite), h - 1);
    EXPECT_EQ(CountPixels(image, QRect(1, h - 1, w - 1, 1), vcl::clWhite), w - 1);
  }
}

TEST(PanelBorder, FollowsTheWindowSizeAndCoversWhatWasThere) {
  for (const Panel& panel : kPanels) {
    SCOPED_TRACE(panel.name);
    PainterRig rig;
    (rig.*panel.image)().fill(vcl::ToQColor(vcl::clGray));
    // The border now ends at column 129 and row 89. Grey just beyond shows that nothing is painted
    // outside it, white at (120, 40) that the inside is cleared.
    rig.window = QSize(130, 90);  // smaller than the box: its far corner shows
    (rig.painter.*panel.draw)();
    const QImage& image = (rig.*panel.image)();
    EXPECT_EQ(PixelAt(image, 129, 40), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, 130, 40), vcl::clGray);
    EXPECT_EQ(PixelAt(image, 120, 89), vcl::clBlack);
    EXPECT_EQ(PixelAt(image, 120, 90), vcl::clGray);
    EXPECT_EQ(PixelAt(image, 120, 40), vcl::clWhite);
  }
}

TEST(WorkFrame, ClearsTheWholeAreaWithoutABorderAndDrawsTheStimulusArea) {
  PainterRig rig;
  SetCategories(rig.model, Cycling);
  rig.Work().fill(vcl::ToQColor(vcl::clGray));
  rig.painter.WorkFrame();
  const QImage& image = rig.Work();
  EXPECT_EQ(CountPixels(image, image.rect(), vcl::clGray), 0);
  EXPECT_EQ(CountPixels(image, QRect(0, 0, 650, 1), vcl::clWhite), 650);
  EXPECT_EQ(CountPixels(image, QRect(0, 0, 1, 310), vcl::clWhite), 310);
  // The stimulus area's box: a 3-pixel black outline of (10, 30)-(239, 209), corners rounded.
  EXPECT_EQ(PaintedRows(image, 125, 0, 40), (RowSpan{30, 32}));
  EXPECT_EQ(PaintedRows(image, 125, 195, 309), (RowSpan{207, 209}));
  EXPECT_EQ(PixelAt(image, 10, 120), vcl::clBlack);
  EXPECT_EQ(PixelAt(image, 12, 120), vcl::clBlack);
  EXPECT_EQ(PixelAt(image, 13, 120), vcl::clWhite);
  EXPECT_EQ(PixelAt(image, 239, 120), vcl::clBlack);
  EXPECT_EQ(PixelAt(image, 240, 120), vcl::clWhite);
  EXPECT_EQ(PixelAt(image, 10, 30), vcl::clWhite);
  // The outline is 3 pixels wide; a pen left at that width would thicken whatever is drawn next.
  EXPECT_EQ(rig.work.Pen.Width, 1);
  EXPECT_EQ(PixelAt(image, 35, 55), vcl::clRed);    // stimulus 1
  EXPECT_EQ(PixelAt(image, 185, 175), vcl::clRed);  // stimulus 39, category 3
  // Everything right of the stimulus area, 650 - 241 = 409 columns, must be blank, including the
  // place of the memory grid.
  EXPECT_EQ(CountPixels(image, QRect(241, 0, 409, 310), vcl::clWhite), 409 * 310);
}

struct LegendEntry {
  int group, valence;
  Anchor anchor;
  vcl::TColor color;
  const char* label;
  QPoint labelAt;
};

// Valence selects the column and group the row. A label starts 15 pixels left of its figure's
// anchor and 35 below it.
const LegendEntry kLegend[] = {
    {1, 1, {30, 60}, vcl::clRed, "A +", {15, 95}},
    {2, 1, {30, 160}, vcl::clRed, "B +", {15, 195}},
    {1, 2, {110, 60}, vcl::clBlue, "A -", {95, 95}},
    {2, 2, {110, 160}, vcl::clBlue, "B -", {95, 195}},
};

TEST(LegendFrame, ShowsTheFourFiguresWithTheirLabels) {
  PainterRig rig;
  rig.painter.LegendFrame();
  const QImage& image = rig.Legend();
  for (const LegendEntry& e : kLegend) {
    SCOPED_TRACE(e.label);
    // Two pixels wider than the large figure's bounds on each side. It ends at row 31 below the
    // anchor, before the label starts at 35, so the text is not taken for part of the figure.
    const QRect figureArea(e.anchor.x - 14, e.anchor.y - 28, 28, 60);
    ExpectFigure(image, figureArea, e.anchor, LargeFigureOf(e.group), e.color);

    // The label as the legend's font writes it on white at its place.
    vcl::TCanvas expected(153, 233);
    expected.Font.Name = "Times New Roman";
    expected.Font.Style = {vcl::fsBold};
    expected.Font.Color = vcl::clNavy;
    expected.Font.Size = 18;
    expected.TextOut(e.labelAt.x(), e.labelAt.y(), e.label);
    const QRect labelArea(e.labelAt, QSize(55, 30));
    // Guards the comparison below, which two blank areas would pass as well.
    EXPECT_GT(CountPixels(image, labelArea, vcl::clNavy), 20);
    EXPECT_EQ(image.copy(labelArea), expected.Surface().Image().copy(labelArea));
  }
  EXPECT_GT(CountPixels(image, QRect(40, 2, 60, 16), vcl::clNavy), 0);
  // The labels use size 18; the font must be back at 11 afterwards.
  EXPECT_EQ(rig.legend.Font.Size, 11);
}

struct EvaluationCase {
  double z;
  int height;  // pixels above the axis; negative below it
};

// Exact products: 25 × the double nearest 0.1 lies just above 2.5, for 0.3 just below 7.5, so
// rounding the product to a double first would give the other neighbour.
const EvaluationCase kEvaluationCases[] = {
    {0.0, 0},    {0.01, 0},   {-0.019, 0}, {0.5, 12},  {1.5, 38},  {0.1, 3},
    {0.3, 7},    {0.7, 17},   {0.9, 23},   {0.26, 7},  {0.06, 1},  {-0.5, -12},
    {-1.5, -38}, {-1.0, -25}, {1.0, 25},   {4.4, 110}, {-0.1, -3},
};

// A unit is 25 pixels. 0.5 and 1.5 are exact in binary, so 12.5 and 37.5 are true ties and go to
// the even 12 and 38. 0.7 is stored slightly too small and gives 17, 0.9 slightly too large and
// gives 23.
TEST(EvaluationBarHeight, IsTheExactProductRoundedHalfToEven) {
  for (const EvaluationCase& c : kEvaluationCases)
    EXPECT_EQ(EvaluationBarHeight(c.z), c.height) << c.z;
}

// 18.715 * 25 = 467.875, which rounds to 468. The product for 1e300 fits no int, so the test only
// asks for a value of the right sign that is at least the panel height of 220.
TEST(EvaluationBarHeight, StaysAnIntBeyondAnyPanel) {
  EXPECT_EQ(EvaluationBarHeight(18.715), 468);
  EXPECT_EQ(EvaluationBarHeight(-18.715), -468);
  EXPECT_GE(EvaluationBarHeight(1e300), 220);
  EXPECT_LE(EvaluationBarHeight(-1e300), -220);
}

// Painted rows of the bar column x between the title and the group names; the axis is row 110.
constexpr int kBarTop = 20, kBarBottom = 195;
RowSpan BarRows(const QImage& image, int x) {
  return PaintedRows(image, x, kBarTop, kBarBottom);
}

// The two directions differ by one row: height 25 covers rows 85 to 110, height -25 covers 110 to
// 134. Results are cut to the searched range, so height 110 gives 20 as first row instead of 0.
// Height 0 leaves the axis alone.
RowSpan ExpectedBarRows(int height) {
  if (height > 0) return {std::max(kBarTop, 110 - height), 110};
  if (height < 0) return {110, std::min(kBarBottom, 109 - height)};
  return {110, 110};
}

TEST(DrawEvaluationBars, DrawsEachBarFromTheAxisByItsHeight) {
  for (const EvaluationCase& c : kEvaluationCases) {
    SCOPED_TRACE(c.z);
    PainterRig rig;
    rig.painter.EvaluationFrame();
    // The second bar gets the negated value, so each case is drawn upwards and downwards. This
    // relies on rounding that is symmetric about zero.
    rig.painter.DrawEvaluationBars(c.z, -c.z);
    EXPECT_EQ(BarRows(rig.Evaluation(), 55), ExpectedBarRows(c.height));
    EXPECT_EQ(BarRows(rig.Evaluation(), 165), ExpectedBarRows(-c.height));
    EXPECT_EQ(rig.evaluation.Pen.Width, 1);
  }
}

TEST(DrawEvaluationBars, FillsGroupAYellowAndGroupBGreenWithABlackOutline) {
  PainterRig rig;
  rig.painter.EvaluationFrame();
  rig.painter.DrawEvaluationBars(1.0, -1.0);
  const QImage& image = rig.Evaluation();
  struct Probe {
    int x, y;
    vcl::TColor color;
  };
  // A height of 25 puts the yellow bar's top at row 85 and the green bar's last row at 134. The
  // outline is 2 pixels wide, so the fill begins at column 37 and row 87. Columns 35 and 145 are
  // the first of the bars, 75 and 185 the first beyond them.
  const Probe probes[] = {
      {34, 100, vcl::clWhite},  {35, 100, vcl::clBlack},  {36, 100, vcl::clBlack},
      {37, 100, vcl::clYellow}, {73, 100, vcl::clBlack},  {75, 100, vcl::clWhite},
      {55, 85, vcl::clBlack},   {55, 86, vcl::clBlack},   {55, 87, vcl::clYellow},
      {144, 120, vcl::clWhite}, {145, 120, vcl::clBlack}, {147, 120, vcl::clGreen},
      {184, 120, vcl::clBlack}, {185, 120, vcl::clWhite}, {165, 134, vcl::clBlack},
      {165, 135, vcl::clWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(PixelAt(image, p.x, p.y), p.color) << p.x << "," << p.y;
}

// A height of 468 exceeds the 110 rows above the axis. The far outline lies off the canvas, so the
// panel's first and last row show the fill, while the edge near the axis is still drawn.
TEST(DrawEvaluationBars, CutsOffABarAtThePanelEdge) {
  PainterRig rig;
  rig.painter.EvaluationFrame();
  rig.painter.DrawEvaluationBars(18.715, -18.715);
  const QImage& image = rig.Evaluation();
  EXPECT_EQ(PixelAt(image, 55, 0), vcl::clYellow);
  EXPECT_EQ(PixelAt(image, 55, 108), vcl::clBlack);
  EXPECT_EQ(PixelAt(image, 165, 219), vcl::clGreen);
  EXPECT_EQ(PixelAt(image, 165, 111), vcl::clBlack);
}

struct RecallBar {
  int group, valence;
  int left;  // first column; the bar is 20 wide
  vcl::TColor color;
};

// Each bar starts in the column after its grey partner, which ends at 34, 74, 144 or 184.
const RecallBar kRecallBars[] = {
    {1, 1, 35, vcl::clRed},
    {1, 2, 75, vcl::clBlue},
    {2, 1, 145, vcl::clRed},
    {2, 2, 185, vcl::clBlue},
};

TEST(DrawRecallBars, StandsEachCountBesideItsPresentedBar) {
  // Group and valence index the table from 1, so row and column 0 stay zero. The second table
  // covers empty bars and a tall one: 27 recalled reach up to row 180 - 135 = 45.
  RecallCounts tables[2] = {};
  tables[0][1][1] = 20, tables[0][1][2] = 5, tables[0][2][1] = 7, tables[0][2][2] = 7;
  tables[1][1][1] = 27, tables[1][1][2] = 0, tables[1][2][1] = 0, tables[1][2][2] = 12;
  for (const RecallCounts& counts : tables) {
    PainterRig rig;
    rig.painter.RecallFrame();
    // Copied before the bars are drawn, to show later that the grey bar next to the first one was
    // not painted over.
    const QImage grey = rig.Recall();
    rig.painter.DrawRecallBars(counts);
    const QImage& image = rig.Recall();
    for (const RecallBar& bar : kRecallBars) {
      const int count = counts[bar.group][bar.valence];
      SCOPED_TRACE(bar.left);
      const int mid = bar.left + 10;
      // Rows 20 to 179 end just above the base line. A count of 0 must leave no colour there, and
      // the probes below are skipped, since they assume a bar.
      const QRect columns(bar.left, 20, 20, 160);
      if (count == 0) {
        EXPECT_EQ(CountPixels(image, columns, bar.color), 0);
        continue;
      }
      EXPECT_EQ(PaintedRows(image, mid, 20, 185), (RowSpan{180 - 5 * count, 180}));
      // Two rows below the top the outline has ended and the fill shows.
      EXPECT_EQ(PixelAt(image, mid, 180 - 5 * count + 2), bar.color);
      EXPECT_EQ(PixelAt(image, bar.left, 178), vcl::clBlack);
      EXPECT_EQ(PixelAt(image, bar.left + 19, 178), vcl::clBlack);
    }
    EXPECT_EQ(image.copy(15, 20, 20, 165), grey.copy(15, 20, 20, 165));  // the A+ grey bar
    EXPECT_EQ(rig.recall.Pen.Width, 1);
    EXPECT_EQ(rig.recall.Brush.Color, vcl::clWhite);
  }
}

}  // namespace
}  // namespace quillane::ui::test
