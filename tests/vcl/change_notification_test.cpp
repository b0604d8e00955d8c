/*
 * Records the rectangles a surface passes to OnChange and compares them with what was drawn. Each
 * NotifyCase runs through two tests: one wants the exact rectangles in order, the other that they
 * enclose the pixels that really changed. The canvas sits in a box away from the surface's origin,
 * so a report left in canvas coordinates would show. Separate tests cover text, the moment of the
 * report, and TSurface::Changed called directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pixel_picture.h"
#include "vcl/canvas.h"

namespace vcl::test {
namespace {

const QRect kBox(10, 20, 20, 15);  // x 10 to 29, y 20 to 34

struct NotifyCase {
  const char* name;
  std::function<void(TCanvas&)> draw;
  std::vector<QRect> expected;  // the rectangles reported, in order
};

class ChangeNotification : public ::testing::TestWithParam<NotifyCase> {};

TEST_P(ChangeNotification, ReportsTheChangedRectangleInSurfaceCoordinates) {
  const NotifyCase& c = GetParam();
  TSurface surface(40, 40);
  std::vector<QRect> reported;
  surface.OnChange = [&reported](const QRect& rect) { reported.push_back(rect); };
  TCanvas canvas(surface, kBox);
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clBlue;
  c.draw(canvas);
  EXPECT_EQ(reported, c.expected);
}

// Every pixel a call changes lies inside the rectangle it reports.
TEST_P(ChangeNotification, CoversEveryChangedPixel) {
  const NotifyCase& c = GetParam();
  TSurface surface(40, 40);
  // Starts null, and uniting a null rectangle with another gives the other, so this ends as the
  // bounds of all the reports.
  QRect reported;
  surface.OnChange = [&reported](const QRect& rect) { reported |= rect; };
  TCanvas canvas(surface, kBox);
  canvas.Pen.Color = clRed;
  canvas.Brush.Color = clBlue;
  c.draw(canvas);
  // A new surface of the same size serves as the picture before drawing.
  const QRect changed = DifferenceBounds(TSurface(40, 40).Image(), surface.Image());
  // Calls such as MoveTo alone change nothing and report nothing, so an empty difference is
  // accepted.
  EXPECT_TRUE(changed.isEmpty() || reported.contains(changed));
}

void Line(TCanvas& canvas, QPoint from, QPoint to, int width) {
  canvas.Pen.Width = width;
  canvas.MoveTo(from.x(), from.y());
  canvas.LineTo(to.x(), to.y());
}

// Expected rectangles are clipped to the box and moved by its origin (10, 20). Rectangle(2, 3, 6,
// 8) is 4 by 5 and becomes {12, 23, 4, 5}; of Rectangle(-5, -5, 3, 3) only columns and rows 0 to 2
// remain, giving {10, 20, 3, 3}. Calls that leave no pixel in the box expect an empty list, not an
// empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Canvas, ChangeNotification,
    ::testing::Values(
        NotifyCase{"Rectangle", [](TCanvas& c) { c.Rectangle(2, 3, 6, 8); }, {{12, 23, 4, 5}}},
        NotifyCase{
            "ReversedRectangle", [](TCanvas& c) { c.Rectangle(6, 8, 2, 3); }, {{12, 23, 4, 5}}},
        NotifyCase{"RectangleCutByTheBox",
                   [](TCanvas& c) { c.Rectangle(-5, -5, 3, 3); },
                   {{10, 20, 3, 3}}},
        NotifyCase{"RectangleOutsideTheBox", [](TCanvas& c) { c.Rectangle(25, 2, 30, 8); }, {}},
        NotifyCase{"ZeroHeightRectangle", [](TCanvas& c) { c.Rectangle(2, 5, 8, 5); }, {}},
        NotifyCase{"Ellipse", [](TCanvas& c) { c.Ellipse(0, 0, 10, 10); }, {{10, 20, 10, 10}}},
        NotifyCase{
            "RoundRect", [](TCanvas& c) { c.RoundRect(1, 2, 19, 14, 6, 6); }, {{11, 22, 18, 12}}},
        NotifyCase{"MoveToAlone", [](TCanvas& c) { c.MoveTo(3, 3); }, {}},
        NotifyCase{"Line",
                   [](TCanvas& c) {
                     // The end point is not drawn: columns 1 to 4 are, so the width is 4.
                     Line(c, {1, 1}, {5, 1}, 1);
                   },
                   {{11, 21, 4, 1}}},
        NotifyCase{"WideLine",
                   [](TCanvas& c) {
                     // The centre pixels are rows 3 to 5; a width of 3 adds one pixel on every
                     // side, giving columns 2 to 4 and rows 2 to 6.
                     Line(c, {3, 3}, {3, 6}, 3);
                   },
                   {{12, 22, 3, 5}}},
        NotifyCase{"ZeroLengthLine",
                   [](TCanvas& c) {
                     // Start and excluded end are the same point, so no pixel remains and no
                     // report comes.
                     Line(c, {3, 3}, {3, 3}, 1);
                   },
                   {}},
        NotifyCase{"OneReportPerCall",
                   [](TCanvas& c) {
                     // The two reports stay apart; united they would be {10, 20, 8, 8}.
                     c.Rectangle(0, 0, 2, 2);
                     c.Ellipse(4, 4, 8, 8);
                   },
                   {{10, 20, 2, 2}, {14, 24, 4, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChangeNotificationOfText, ReportsTheCellCutByTheBox) {
  TSurface surface(40, 40);
  std::vector<QRect> reported;
  surface.OnChange = [&reported](const QRect& rect) { reported.push_back(rect); };
  TCanvas canvas(surface, kBox);
  // A coloured background makes the whole text cell differ from the white surface; on white only
  // the letters would, and their bounds are smaller than the cell.
  canvas.Brush.Color = clYellow;
  canvas.TextOut(4, 2, "Legend");
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported.front(), DifferenceBounds(TSurface(40, 40).Image(), surface.Image()));
  EXPECT_EQ(reported.front().topLeft(), QPoint(14, 22));
  EXPECT_EQ(reported.front().right(), kBox.right());  // the text is wider than the box
}

TEST(ChangeNotificationTiming, ComesAfterThePixelsAreDrawn) {
  TSurface surface(20, 20);
  TColor seen = clWhite;
  // Reads the pixel during the call itself. The rectangle's corner lies on the green outline, so a
  // report sent before the drawing would find white there.
  surface.OnChange = [&surface, &seen](const QRect& rect) {
    seen = PixelAt(surface.Image(), rect.left(), rect.top());
  };
  TCanvas canvas(surface, QRect(0, 0, 20, 20));
  canvas.Pen.Color = clGreen;
  canvas.Rectangle(5, 5, 9, 9);
  EXPECT_EQ(seen, clGreen);
}

TEST(SurfaceChanged, ClipsToTheImageAndSkipsEmptyRectangles) {
  TSurface surface(20, 10);
  std::vector<QRect> reported;
  surface.OnChange = [&reported](const QRect& rect) { reported.push_back(rect); };
  // Covers columns 15 to 24 and rows -5 to 4; the 20 by 10 image keeps columns 15 to 19 and rows 0
  // to 4. The next two calls have nothing inside the image and must not reach the listener.
  surface.Changed(QRect(15, -5, 10, 10));
  surface.Changed(QRect(30, 0, 5, 5));
  surface.Changed(QRect());
  EXPECT_EQ(reported, (std::vector<QRect>{QRect(15, 0, 5, 5)}));
}

// OnChange is left unset here, so Changed must cope with an empty handler. The pixel still has its
// fill colour, as Changed only notifies.
TEST(SurfaceChanged, WithoutListenerDoesNothing) {
  TSurface surface(4, 4, clBtnFace);
  surface.Changed(QRect(0, 0, 4, 4));
  EXPECT_EQ(PixelAt(surface.Image(), 3, 3), clBtnFace);
}

}  // namespace
}  // namespace vcl::test
