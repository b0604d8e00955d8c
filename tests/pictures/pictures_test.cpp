/*
 * Holds the committed pictures and icons against the code that draws them, and against the screen
 * areas the window later paints over. Pictures are loaded from the embedded resources and judged
 * pixel by pixel, with countPixels for amounts of a colour and connectedRegion for closed or
 * separate shapes. Areas known in work area coordinates are shifted by PictureOrigin before they
 * are looked up in the picture. The bubble tests share one image, loaded once for the suite, which
 * they only read.
 */
#include "ui/pictures/pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "app_icon.h"
#include "button_glyphs.h"
#include "thought_bubble.h"
#include "ui/exposure_animation.h"
#include "ui/figures.h"
#include "ui/grid_cell.h"
#include "ui/main_form_description.h"

namespace quillane::pictures {
namespace {

// A picture that cannot be found or decoded gives a null QImage and no error, which is why callers
// assert on isNull before they look at pixels.
QImage loadPicture(const char* fileName) {
  return QImage(QString::fromLatin1(kResourcePrefix) + QString::fromLatin1(fileName));
}

// Sets the alpha byte, so that 0x00ffffff and 0xffffffff compare as the same white whatever the
// image format stores there. The point must lie inside the image.
QRgb rgbAt(const QImage& image, QPoint at) {
  return image.pixel(at) | 0xff000000u;
}

// The area is clipped to the image first, so parts outside it count as nothing. An expectation of
// 0 therefore also holds for an area that misses the image altogether. The loops run up to and
// including right() and bottom(), because those are the last column and row inside a QRect.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
  int count = 0;
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) count += test(rgbAt(image, {x, y}));
  }
  return count;
}

auto is(QRgb colour) {
  return [colour](QRgb c) { return c == colour; };
}
auto isNot(QRgb colour) {
  return [colour](QRgb c) { return c != colour; };
}

// The pixels connected to `start` through pixels that pass `member`.
struct Region {
  std::vector<QPoint> pixels;
  QRect bounds;
};

// Flood fill with its own stack instead of recursion, so a large region cannot exhaust the call
// stack. With diagonal set a pixel has eight neighbours, otherwise four. A start that fails member
// gives no pixels and a null bounds.
Region connectedRegion(const QImage& image, QPoint start, const std::function<bool(QRgb)>& member,
                       bool diagonal) {
  std::vector<bool> seen(static_cast<std::size_t>(image.width() * image.height()), false);
  std::vector<QPoint> open{start};
  Region region;
  while (!open.empty()) {
    const QPoint p = open.back();
    open.pop_back();
    // Neighbours are pushed unchecked, so this test has to come before the index is computed: a
    // point left of or above the image would give a wrong or negative index.
    if (!image.rect().contains(p)) continue;
    const auto index = static_cast<std::size_t>(p.y() * image.width() + p.x());
    // The same point can be pushed by several neighbours. Only its first visit counts, which also
    // makes the loop end.
    if (seen[index] || !member(rgbAt(image, p))) continue;
    seen[index] = true;
    region.pixels.push_back(p);
    region.bounds |= QRect(p, p);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx != 0 || dy != 0) && (diagonal || dx == 0 || dy == 0))
          open.push_back(p + QPoint(dx, dy));
      }
    }
  }
  return region;
}

// Spreads through the four direct neighbours only, so white cannot slip between two outline pixels
// that touch just at their corners. The result is a null rectangle when the start is not white.
QRect whiteRegionAround(const QImage& image, QPoint start) {
  return connectedRegion(image, start, is(kWhite), false).bounds;
}

struct PictureCase {
  const char* fileName;
  int width;
  int height;
  std::function<QImage()> draw;
};

const std::vector<PictureCase>& pictureCases() {
  static const std::vector<PictureCase> cases{
      {kThoughtBubbleFile, kBubbleWidth, kBubbleHeight, drawThoughtBubble},
      {kStartGlyphFile, kGlyphCount * kGlyphSize, kGlyphSize, drawStartGlyphs},
      {kEndGlyphFile, kGlyphCount * kGlyphSize, kGlyphSize, drawEndGlyphs},
  };
  return cases;
}

TEST(Pictures, EmbeddedPicturesHaveTheirSizesAndMatchTheirDrawing) {
  for (const PictureCase& c : pictureCases()) {
    SCOPED_TRACE(c.fileName);
    // The stored picture may have another pixel format than the drawn one, for example a palette,
    // so both are converted to RGB32 for the comparison and only colours count.
    const QImage embedded = loadPicture(c.fileName);
    ASSERT_FALSE(embedded.isNull());
    EXPECT_EQ(embedded.size(), QSize(c.width, c.height));
    // A picture committed before its drawing changed would differ here.
    EXPECT_EQ(embedded.convertToFormat(QImage::Format_RGB32),
              c.draw().convertToFormat(QImage::Format_RGB32));
  }
}

// The icon files a desktop installs, as the icon generator drew them.
TEST(AppIcon, CommittedIconsMatchTheirDrawing) {
  const QDir theme(QStringLiteral(QUILLANE_ICON_THEME));
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const QImage committed(theme.filePath(iconPngPath(size)));
    ASSERT_FALSE(committed.isNull());
    EXPECT_EQ(committed.size(), QSize(size, size));
    // ARGB32 keeps the alpha channel in the comparison, so a difference in transparency fails too.
    EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32), drawAppIcon(size));
  }
  QFile svg(theme.filePath(iconSvgPath()));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_EQ(svg.readAll(), appIconSvg());
}

// Where the picture lies on the work area, from the form's layout.
QPoint PictureOrigin() {
  QPoint image, work;
  for (const auto& control : quillane::ui::MainFormDescription().Controls) {
    // The string_view makes this compare the text of the name, not the addresses of two character
    // arrays.
    if (std::string_view(control.Name) == "Image1") image = control.Bounds.topLeft();
    if (std::string_view(control.Name) == "WorkBox") work = control.Bounds.topLeft();
  }
  return image - work;
}

// Where the window draws over the picture and erases in white, it must be white already: the
// erasing rectangles of the memory grid's 40 cells, and the last position of the moving disc.
QRect MemoryGridArea() {
  using namespace quillane;
  const ui::Box erase = ui::SmallFigure.erase;
  QRect area;
  for (int column = 1; column <= GridColumns; ++column)
    for (int row = 0; row < GridRows; ++row) {
      const Anchor a = MemoryGridAnchor({column, row});
      // The right and bottom of the erase box lie just outside it, while a QRect includes its
      // second corner, hence the - 1: a box from 0 to 12 covers columns 0 to 11.
      area |= QRect(QPoint(a.x + erase.left, a.y + erase.top),
                    QPoint(a.x + erase.right - 1, a.y + erase.bottom - 1));
    }
  return area.translated(-PictureOrigin());
}

QRect DiscEndArea() {
  using namespace quillane::ui;
  // The centre of the disc after its last step. The disc may extend past the picture, so the area
  // is clipped to the bubble's size at the end.
  const int cx = DiscStartX + DiscStepX * DiscSteps;
  return QRect(QPoint(cx - DiscRadius, DiscTop), QPoint(cx + DiscRadius - 1, DiscBottom - 1))
      .translated(-PictureOrigin())
      .intersected(QRect(0, 0, kBubbleWidth, kBubbleHeight));
}

class ThoughtBubble : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bubble_ = loadPicture(kThoughtBubbleFile); }
  static inline QImage bubble_;
};

TEST_F(ThoughtBubble, IsAPaletteImageOfExactlyItsFourColours) {
  ASSERT_FALSE(bubble_.isNull());
  EXPECT_EQ(bubble_.format(), QImage::Format_Indexed8);
  QSet<QRgb> used;
  for (int y = 0; y < bubble_.height(); ++y) {
    for (int x = 0; x < bubble_.width(); ++x) used.insert(rgbAt(bubble_, {x, y}));
  }
  EXPECT_EQ(used, (QSet<QRgb>{kWhite, kBlack, kSkinPink, kOutlineBlue}));
}

TEST_F(ThoughtBubble, AreasDrawnOverAndErasedInWhiteAreWhite) {
  const struct {
    const char* name;
    QRect area;
  } cases[] = {
      {"memory grid", MemoryGridArea()},
      {"end of the moving disc", DiscEndArea()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty area has no pixels that are not white and would pass without testing anything.
    ASSERT_FALSE(c.area.isEmpty());
    EXPECT_EQ(countPixels(bubble_, c.area, isNot(kWhite)), 0);
  }
}

TEST_F(ThoughtBubble, CloudOutlineReachesEveryEdgeOfItsBoxAndNothingLiesBeyond) {
  const QRect box = kCloudBox;
  const struct {
    const char* name;
    QRect line;
  } edges[] = {
      {"left", QRect(box.topLeft(), QPoint(box.left(), box.bottom()))},
      {"right", QRect(box.topRight(), box.bottomRight())},
      {"top", QRect(box.topLeft(), box.topRight())},
      {"bottom", QRect(box.bottomLeft(), box.bottomRight())},
  };
  for (const auto& e : edges) {
    SCOPED_TRACE(e.name);
    EXPECT_GT(countPixels(bubble_, e.line, is(kBlack)), 0);
  }
  const QRect above(QPoint(0, 0), QPoint(bubble_.width() - 1, box.top() - 1));
  const QRect rightOf(QPoint(box.right() + 1, 0), bubble_.rect().bottomRight());
  EXPECT_EQ(countPixels(bubble_, above, isNot(kWhite)), 0);
  EXPECT_EQ(countPixels(bubble_, rightOf, isNot(kWhite)), 0);
}

// An outline with a gap would let the white inside run out into the picture's background.
TEST_F(ThoughtBubble, CloudOutlineIsClosedAroundTheGrid) {
  // The fill starts in the middle of the grid. If it covers the whole grid and still stays inside
  // the box shrunk by one pixel on each side, the outline has no gap.
  const QRect inside = whiteRegionAround(bubble_, MemoryGridArea().center());
  EXPECT_TRUE(inside.contains(MemoryGridArea()));
  EXPECT_TRUE(kCloudBox.adjusted(1, 1, -1, -1).contains(inside))
      << inside.x() << "," << inside.y() << " " << inside.width() << "x" << inside.height();
}

TEST_F(ThoughtBubble, ThoughtCirclesAreClosedWhiteRingsOfTheirSize) {
  for (const ThoughtCircle& c : kThoughtCircles) {
    SCOPED_TRACE(c.diameter);
    const int r = c.diameter / 2;
    // One pixel larger than the diameter, to allow for rounding: a diameter of 10 gives 11 pixels,
    // from 5 left of the centre to 5 right of it. White that leaks through an open ring would
    // leave these bounds.
    const QRect bounds(c.centre - QPoint(r, r), QSize(c.diameter + 1, c.diameter + 1));
    const QRect inside = whiteRegionAround(bubble_, c.centre);
    EXPECT_TRUE(bounds.contains(inside));
    EXPECT_GE(inside.width(), c.diameter - 2 * kOutlineWidth - 1);
    EXPECT_GT(countPixels(bubble_, QRect(c.centre.x() - r, c.centre.y(), 2 * kOutlineWidth, 1),
                          is(kBlack)),
              0);
  }
}

TEST_F(ThoughtBubble, HeadColoursStayWithinTheHeadBox) {
  for (const QRgb colour : {kSkinPink, kOutlineBlue}) {
    SCOPED_TRACE(colour);
    // Equal counts for the picture and the head box mean that no pixel of this colour lies outside
    // the box.
    const int all = countPixels(bubble_, bubble_.rect(), is(colour));
    EXPECT_GT(all, 0);
    EXPECT_EQ(countPixels(bubble_, kHeadBox, is(colour)), all);
  }
  // Filled, not a mere outline.
  EXPECT_GT(countPixels(bubble_, kHeadBox, is(kSkinPink)),
            kHeadBox.width() * kHeadBox.height() / 3);
}

// The cloud's outline stands apart from the circles and the head, touching neither.
TEST_F(ThoughtBubble, CloudOutlineTouchesNeitherTheCirclesNorTheHead) {
  // Finds a first outline pixel in the top row of the box, as the start for the fill; -1 means
  // that the row has no black.
  const int topEdgeBlack = [] {
    for (int x = kCloudBox.left(); x <= kCloudBox.right(); ++x) {
      if (rgbAt(bubble_, {x, kCloudBox.top()}) == kBlack) return x;
    }
    return -1;
  }();
  ASSERT_GE(topEdgeBlack, 0);
  // Takes in every colour but white, and diagonal neighbours as well, so anything that touches the
  // outline even at a corner becomes part of the region. The checks below then find a pixel of
  // another colour, or one within a circle's square.
  const Region outline =
      connectedRegion(bubble_, {topEdgeBlack, kCloudBox.top()}, isNot(kWhite), true);
  EXPECT_TRUE(kCloudBox.contains(outline.bounds));
  for (const QPoint p : outline.pixels) {
    ASSERT_EQ(rgbAt(bubble_, p), kBlack) << p.x() << "," << p.y();
    for (const ThoughtCircle& c : kThoughtCircles) {
      const int r = c.diameter / 2;
      ASSERT_FALSE(QRect(c.centre - QPoint(r, r), QSize(c.diameter, c.diameter)).contains(p))
          << p.x() << "," << p.y();
    }
  }
}

struct GlyphCase {
  const char* fileName;
  std::function<bool(QRgb)> markColour;
};

// The green part must be strong and more than twice the others: (0, 128, 0) passes, (100, 190,
// 100) does not.
bool isGreen(QRgb c) {
  return qGreen(c) >= 100 && qGreen(c) > 2 * qRed(c) && qGreen(c) > 2 * qBlue(c);
}
bool isGrey(QRgb c) {
  return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}
bool isTransparent(QRgb c) {
  return c == kGlyphTransparent;
}

const std::vector<GlyphCase>& glyphCases() {
  static const std::vector<GlyphCase> cases{
      {kStartGlyphFile, isGreen},
      {kEndGlyphFile, [](QRgb c) { return !isGrey(c) && !isTransparent(c); }},
  };
  return cases;
}

QRect glyphRect(int index) {
  return QRect(index * kGlyphSize, 0, kGlyphSize, kGlyphSize);
}

TEST(ButtonGlyphs, EachGlyphHasTheTransparentColourInItsCornersAndAroundIt) {
  for (const GlyphCase& c : glyphCases()) {
    const QImage strip = loadPicture(c.fileName);
    ASSERT_FALSE(strip.isNull());
    for (int i = 0; i < kGlyphCount; ++i) {
      SCOPED_TRACE(QStringLiteral("%1 glyph %2").arg(c.fileName).arg(i).toStdString());
      const QRect g = glyphRect(i);
      EXPECT_EQ(rgbAt(strip, g.bottomLeft()), kGlyphTransparent);
      EXPECT_EQ(rgbAt(strip, g.topLeft()), kGlyphTransparent);
      EXPECT_EQ(rgbAt(strip, g.topRight()), kGlyphTransparent);
      const int total = g.width() * g.height();
      const int background = countPixels(strip, g, isTransparent);
      EXPECT_GT(background, total / 4);
      EXPECT_LT(background, total);
    }
  }
}

TEST(ButtonGlyphs, NormalGlyphIsInColourAndDisabledOneInGreys) {
  for (const GlyphCase& c : glyphCases()) {
    SCOPED_TRACE(c.fileName);
    const QImage strip = loadPicture(c.fileName);
    ASSERT_FALSE(strip.isNull());
    EXPECT_GT(countPixels(strip, glyphRect(0), c.markColour), 10);
    const QRect disabled = glyphRect(1);
    // Each pixel of the disabled glyph has to be grey or background, so the count must equal the
    // area. A blank glyph would pass that too, which is why grey pixels are also counted on their
    // own.
    EXPECT_EQ(countPixels(strip, disabled, [](QRgb p) { return isGrey(p) || isTransparent(p); }),
              disabled.width() * disabled.height());
    EXPECT_GT(countPixels(strip, disabled, isGrey), 10);
  }
}

}  // namespace
}  // namespace quillane::pictures
