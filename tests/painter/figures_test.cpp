/*
 * Checks the figures the painter draws in the work box: the big stimulus, the small figure at a
 * free anchor, the stimulus grid, the memory grid and the reset by StartWorkBox. Each test sets
 * categories in the model of a fresh PainterRig, calls the painter and inspects the pixels.
 * Drawings are compared with the shapes of figure_expectations, while erasing is mostly tested on
 * a grey canvas, where white pixels show exactly what was covered.
 */
#include <gtest/gtest.h>

#include "figure_expectations.h"
#include "painter_rig.h"
#include "pixel_picture.h"

namespace quillane::ui::test {
namespace {

using vcl::test::CountPixels;
using vcl::test::DifferenceBounds;
using vcl::test::PixelAt;

struct CategoryCase {
  Category category;
  int group, valence;
  vcl::TColor color, faded;
};

// Categories run through the valences within a group: 3 is group 2 with valence 1. The colour
// follows the valence alone, the arms follow the group alone.
const CategoryCase kCategories[] = {
    {1, 1, 1, vcl::clRed, vcl::clFuchsia},
    {2, 1, 2, vcl::clBlue, vcl::clAqua},
    {3, 2, 1, vcl::clRed, vcl::clFuchsia},
    {4, 2, 2, vcl::clBlue, vcl::clAqua},
};

const QRect kBigFigureArea(QPoint(30, 215), QPoint(70, 290));

TEST(BigFigure, ShowsTheStimulusInItsValenceColourWithTheArmsOfItsGroup) {
  for (const CategoryCase& c : kCategories) {
    SCOPED_TRACE(int{c.category});
    PainterRig rig;
    rig.model.StimulusCategory[5] = c.category;
    rig.painter.person(5);
    // The area is the whole canvas, so a stray pixel anywhere fails the test, not just one near
    // the figure.
    ExpectFigure(rig.Work(), rig.Work().rect(), {50, 250}, LargeFigureOf(c.group), c.color);
  }
}

// Category 4 raises the arms and category 1 does not, so the second figure cannot hide what the
// erasing missed of the first.
TEST(BigFigure, EraseLeavesNothingOfARaisedArmFigure) {
  PainterRig rig;
  rig.model.StimulusCategory[1] = 4;
  rig.model.StimulusCategory[2] = 1;
  rig.painter.person(1);
  rig.painter.person_erase();
  EXPECT_EQ(CountPixels(rig.Work(), kBigFigureArea, vcl::clWhite),
            kBigFigureArea.width() * kBigFigureArea.height());
  rig.painter.person(2);

  PainterRig fresh;
  fresh.model.StimulusCategory[2] = 1;
  fresh.painter.person(2);
  EXPECT_EQ(rig.Work(), fresh.Work());
  // With the anchor at row 250, raised arms start at 224 and the head at 230. Rows 224 to 229 are
  // therefore painted by raised arms only and must be white under a group 1 figure.
  EXPECT_EQ(CountPixels(rig.Work(), QRect(QPoint(38, 224), QPoint(61, 229)), vcl::clWhite), 24 * 6);
}

TEST(BigFigure, EraseCoversExactlyItsRectangle) {
  PainterRig rig;
  rig.Work().fill(vcl::ToQColor(vcl::clGray));
  const QImage before = rig.Work();
  rig.painter.person_erase();
  // Columns -12 to 11 and rows -26 to 29 around (50, 250), the union of both groups' bounds. The
  // bounds alone would accept holes in the rectangle; the count of 24 * 56 white pixels rules them
  // out.
  EXPECT_EQ(DifferenceBounds(before, rig.Work()), QRect(QPoint(38, 224), QPoint(61, 279)));
  EXPECT_EQ(CountPixels(rig.Work(), rig.Work().rect(), vcl::clWhite), 24 * 56);
}

TEST(SmallFigure, ShowsGroupAndValenceAtItsAnchor) {
  for (const CategoryCase& c : kCategories) {
    SCOPED_TRACE(int{c.category});
    PainterRig rig;
    rig.painter.person_s(100, 100, c.group, c.valence);
    ExpectFigure(rig.Work(), rig.Work().rect(), {100, 100}, SmallFigureOf(c.group), c.color);
  }
}

// The 12 by 28 box reaches up to row -13 for raised arms, though a group 1 figure starts only at
// -10.
TEST(SmallFigure, EraseCoversBothArmPositionsAndNothingElse) {
  PainterRig rig;
  rig.Work().fill(vcl::ToQColor(vcl::clGray));
  const QImage before = rig.Work();
  rig.painter.person_se(100, 100);
  EXPECT_EQ(DifferenceBounds(before, rig.Work()), SmallFigureBox({100, 100}));
  EXPECT_EQ(CountPixels(rig.Work(), rig.Work().rect(), vcl::clWhite), 12 * 28);
}

// Stimuli 8, 9 and 39 of one category each, the others of a cycle.
Category GridCategory(int k) {
  // Stimulus 39 gets category 2 where the cycle would give 3, so its expected figure is blue with
  // the arms of group 1.
  switch (k) {
    case 8:
      return 4;
    case 9:
      return 1;
    case 39:
      return 2;
    default:
      return Cycling(k);
  }
}

struct GridPlace {
  int k;
  Anchor stimulus, memory;
};

// The end of the first row, the start of the second and the last stimulus, where an error in the
// row or column step would show. The memory anchor lies 350 pixels right of the stimulus anchor.
const GridPlace kGridPlaces[] = {
    {8, {210, 55}, {560, 55}},
    {9, {35, 85}, {385, 85}},
    {39, {185, 175}, {535, 175}},
};

// Only the cell's own box is searched for paint, so neighbouring figures do not disturb the
// bounds. Odd categories have valence 1 and are red.
void ExpectGridFigure(const QImage& image, int k, Anchor a) {
  SCOPED_TRACE(k);
  const Category c = GridCategory(k);
  ExpectFigure(image, SmallFigureBox(a), a, SmallFigureOf(GroupCode(c)),
               c % 2 ? vcl::clRed : vcl::clBlue);
}

TEST(StimulusGrid, DrawsStimuliAtTheirAnchorsAndNothingInTheFortiethCell) {
  PainterRig rig;
  SetCategories(rig.model, GridCategory);
  rig.painter.PreparePersons();
  for (const GridPlace& p : kGridPlaces) ExpectGridFigure(rig.Work(), p.k, p.stimulus);
  const QRect fortieth = SmallFigureBox({210, 175});
  EXPECT_EQ(CountPixels(rig.Work(), fortieth, vcl::clWhite), 12 * 28);
  QRect painted;
  for (int y = 0; y < rig.Work().height(); ++y)
    for (int x = 0; x < rig.Work().width(); ++x)
      if (PixelAt(rig.Work(), x, y) != vcl::clWhite) painted |= QRect(x, y, 1, 1);
  // Left and top come from the anchor (35, 55) as 35 - 6 and 55 - 13, right and bottom from 210 +
  // 5 and 175 + 14. The top needs a raised-arm figure in the first row, which stimuli 3, 4, 7 and
  // 8 supply; otherwise it would be 45.
  EXPECT_EQ(painted, QRect(QPoint(29, 42), QPoint(215, 189)));
}

TEST(StimulusGrid, RedrawnOverAnotherSetEqualsAFreshDrawing) {
  PainterRig rig;
  SetCategories(rig.model, Cycling);
  rig.painter.PreparePersons();
  const QImage first = rig.Work();
  SetCategories(rig.model,
                [](int k) { return static_cast<Category>(k % 7 == 0 ? 4 : Cycling(k)); });
  rig.painter.PreparePersons();

  PainterRig fresh;
  fresh.model = rig.model;
  fresh.painter.PreparePersons();
  EXPECT_EQ(rig.Work(), fresh.Work());
  for (int k = 1; k <= StimulusCount; ++k) {
    const QRect cell = SmallFigureBox(StimulusAnchor(k));
    const bool same = rig.Work().copy(cell) == first.copy(cell);
    // Stimuli 7, 14, 21 and 35 change to category 4. 28 is a multiple of 7 too, but the cycle
    // already gives it 4, so its cell must stay the same.
    EXPECT_EQ(same, k % 7 != 0 || Cycling(k) == 4) << k;
  }
}

// The frame is drawn first, so a redraw that reached beyond the cells would cost it some of its 88
// pixels. No figure is green, hence the count sees the frame alone.
TEST(StimulusGrid, RedrawingLeavesTheFrameAroundACellAlone) {
  PainterRig rig;
  SetCategories(rig.model, Cycling);
  rig.painter.MarkStimulus(12);
  rig.painter.PreparePersons();
  EXPECT_EQ(CountPixels(rig.Work(), rig.Work().rect(), vcl::clGreen), 88);
}

TEST(MemoryGrid, DrawsTracesAtTheirAnchorsAndNothingInTheFortiethCell) {
  PainterRig rig;
  SetCategories(rig.model, GridCategory);
  for (int k = 1; k <= StimulusCount; ++k) rig.painter.person_s_mem(k);
  for (const GridPlace& p : kGridPlaces) ExpectGridFigure(rig.Work(), p.k, p.memory);
  EXPECT_EQ(CountPixels(rig.Work(), SmallFigureBox({560, 175}), vcl::clWhite), 12 * 28);
  // The leftmost memory anchor is at 385 and its box starts at 379, so columns 0 to 359 must stay
  // untouched.
  EXPECT_EQ(CountPixels(rig.Work(), QRect(0, 0, 360, 310), vcl::clWhite), 360 * 310);
}

// Full and faded traces are mixed before erasing, as every third one is faded. The loops visit all
// forty cells, including the one no stimulus uses.
TEST(MemoryGrid, EraseWhitensItsFortyCellsAndDrawsNothingElse) {
  PainterRig rig;
  SetCategories(rig.model, Cycling);
  rig.Work().fill(vcl::ToQColor(vcl::clGray));
  for (int k = 1; k <= StimulusCount; ++k) rig.painter.person_s_mem(k);
  for (int k = 1; k <= StimulusCount; k += 3) rig.painter.person_s_fade(k);
  rig.painter.person_s_erase();
  for (int column = 1; column <= 8; ++column)
    for (int row = 0; row <= 4; ++row) {
      const QRect cell = SmallFigureBox({360 + 25 * column, 55 + 30 * row});
      EXPECT_EQ(CountPixels(rig.Work(), cell, vcl::clWhite), 12 * 28) << column << "," << row;
    }
  // The cells do not overlap, so the total is 40 times 336. One more white pixel would mean that
  // something outside the cells was covered.
  EXPECT_EQ(CountPixels(rig.Work(), rig.Work().rect(), vcl::clWhite), 40 * 12 * 28);
}

TEST(MemoryGrid, AFadedFigureCoversItsTracePixelForPixel) {
  for (const CategoryCase& c : kCategories) {
    SCOPED_TRACE(int{c.category});
    PainterRig rig;
    SetCategories(rig.model, [&](int) { return c.category; });
    rig.painter.person_s_mem(20);
    const QRect cell = SmallFigureBox(MemoryAnchor(20));
    // Counted before fading. An equal number in the faded colour, with no red or blue left, shows
    // that the second drawing hit the same pixels.
    const int figurePixels = CountPixels(rig.Work(), cell, c.color);
    rig.painter.person_s_fade(20);
    EXPECT_EQ(CountPixels(rig.Work(), cell, vcl::clRed), 0);
    EXPECT_EQ(CountPixels(rig.Work(), cell, vcl::clBlue), 0);
    EXPECT_EQ(CountPixels(rig.Work(), cell, c.faded), figurePixels);
    ExpectFigure(rig.Work(), cell, MemoryAnchor(20), SmallFigureOf(c.group), c.faded);
  }
}

TEST(StartWorkBox, ClearsTheBigFigureAndTheMemoryGridAndDrawsTheNewSet) {
  PainterRig rig;
  SetCategories(rig.model, Cycling);
  rig.painter.WorkFrame();
  // This reference already contains the stimulus grid. The categories do not change afterwards, so
  // StartWorkBox must redraw the same grid and leave no big figure or trace.
  const QImage empty = rig.Work();
  rig.painter.person(3);
  for (int k = 1; k <= StimulusCount; ++k) rig.painter.person_s_mem(k);
  rig.painter.person_s_fade(4);
  rig.painter.StartWorkBox();
  EXPECT_EQ(rig.Work(), empty);
}

}  // namespace
}  // namespace quillane::ui::test
