/*
 * Checks the state of a newly built window before any run: texts, focus, size, tab order and the
 * pixels of its graphic controls. Most tests take a form that ShownForm has already shown and
 * painted; the one about drawing at creation builds its own, because it must look before Show.
 * Pixel checks read the retained surface through Surface and Part, and use control bounds as
 * surface coordinates.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "ui/pictures/pictures.h"
#include "window_fixture.h"

namespace quillane::ui::testing {
namespace {

TEST(StartUp, ShowsAnEmptyLogWithFastTickedAndTheFocusOnStart) {
  auto form = ShownForm();
  EXPECT_EQ(form->Memo1->Lines.Count(), 0);
  EXPECT_TRUE(form->CheckBox1->Checked());
  // Xvfb has no window manager to activate the window.
  form->Handle()->activateWindow();
  // A widget has the application's focus only while its window is active, so the focus check has
  // to wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
  EXPECT_EQ(QApplication::focusWidget(), form->BitBtn1->Handle());
}

TEST(StartUp, ShowsTheCaptionTitleAndCitation) {
  auto form = ShownForm();
  EXPECT_EQ(form->Handle()->windowTitle(), "2");
  EXPECT_EQ(qobject_cast<QLabel*>(form->StaticText1->Handle())->text(), "Quillane");
  EXPECT_EQ(qobject_cast<QLabel*>(form->StaticText2->Handle())->text(), "Vantrell (1991)");
}

TEST(StartUp, ReportsTheDesignedOuterSizeWhereTheWindowHasNoFrame) {
  auto form = ShownForm();
  // The frame geometry includes any frame around the window and the size does not, so a difference
  // means there is a frame, and the size check is skipped rather than failed.
  if (form->Handle()->frameGeometry().size() != form->Handle()->size())
    GTEST_SKIP() << "a window manager draws a frame of its own";
  EXPECT_EQ(form->Width(), 883);
  EXPECT_EQ(form->Height(), 688);
}

TEST(StartUp, TabMovesThroughTheControlsInTheirTabOrder) {
  auto form = ShownForm();
  const std::vector<QWidget*> expected{form->BitBtn1->Handle(), form->BitBtn2->Handle(),
                                       form->Edit1->Handle(),   form->Edit2->Handle(),
                                       form->Memo1->Handle(),   form->CheckBox1->Handle()};
  std::vector<QWidget*> named;
  QWidget* widget = expected.front();
  // The focus chain is a ring that also holds widgets outside the list, which are passed over. The
  // test comes after the step because the walk starts on the widget that ends it.
  do {
    if (std::find(expected.begin(), expected.end(), widget) != expected.end())
      named.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != expected.front());
  EXPECT_EQ(named, expected);
}

TEST(StartUp, TheRadioGroupIsNeverSeenWhateverTheWindowSize) {
  auto form = ShownForm();
  EXPECT_TRUE(form->RadioGroup3->Handle()->visibleRegion().isEmpty());
  // Growing the window past its designed 883 by 688 could bring into view a control that was
  // merely placed outside the client area.
  form->Handle()->resize(1200, 1000);
  Settle();
  EXPECT_TRUE(form->RadioGroup3->Handle()->visibleRegion().isEmpty());
}

TEST(StartUp, CreatingTheFormDrawsThePanelsBeforeTheWindowShows) {
  auto form = vcl::NewForm<TForm1>(RandomSource(kSeed));
  ASSERT_FALSE(form->Handle()->isVisible());
  const QRect legend = form->LegendBox->BoundsRect();
  EXPECT_EQ(Surface(*form).pixelColor(legend.topLeft() + QPoint(50, 150)), Qt::white);
  // Installed after the form is built and before it is shown, so the count leaves out the drawing
  // done at creation and takes in what showing causes.
  PaintB1Counter counter(*form);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  Settle();
  EXPECT_GE(counter.Count(), 1);
}

// The picture lies over the work area at its own size: its last column is cut off, and the
// control's bottom row, which the picture does not reach, shows the white work area.
TEST(StartUp, ThePictureShowsOverTheWorkAreaAtItsOwnSize) {
  auto form = ShownForm();
  const QRect box = form->Image1->BoundsRect();
  // QImage equality compares formats as well as pixels, so the file's picture is converted before
  // it is compared with the surface.
  const QImage picture = QImage(QString(pictures::kResourcePrefix) + pictures::kThoughtBubbleFile)
                             .convertToFormat(QImage::Format_RGB32);
  const QRect covered(box.topLeft(), QSize(box.width(), picture.height()));
  EXPECT_EQ(Part(Surface(*form), covered), picture.copy(0, 0, box.width(), picture.height()));
  // QRect::bottom() is top + height - 1, so a rectangle one pixel high placed there is exactly the
  // control's last row.
  const QRect bottomRow(box.left(), box.bottom(), box.width(), 1);
  EXPECT_EQ(Part(Surface(*form), bottomRow), Part(OnScreen(*form), bottomRow));
  // Surface and screen could agree on any colour, so the white is checked pixel by pixel.
  for (int x = bottomRow.left(); x <= bottomRow.right(); ++x)
    ASSERT_EQ(Surface(*form).pixelColor(x, bottomRow.top()), Qt::white) << "x " << x;
}

// The labels' text is smoothed: every pixel is yellow, navy or a blend of the two, which keeps
// red and green equal and puts blue between yellow's 0 and navy's 128.
TEST(StartUp, TheLabelsShowTheirTextsOnYellow) {
  auto form = ShownForm();
  for (vcl::TLabel* label : {form->Label2, form->Label3}) {
    SCOPED_TRACE(label->Name());
    const QImage part = Part(Surface(*form), label->BoundsRect());
    int yellow = 0, navy = 0, neither = 0;
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) {
        const QColor c = part.pixelColor(x, y);
        yellow += c == QColor(255, 255, 0);
        navy += c == QColor(0, 0, 128);
        // A halfway blend of about (128, 128, 64) passes, while (200, 100, 0) counts because its
        // red and green differ.
        neither += c.red() != c.green() || c.blue() > 128;
      }
    EXPECT_EQ(neither, 0);
    EXPECT_GT(navy, 0);
    // The background must take up more than half of the label, so text drawn on a mostly unfilled
    // label fails.
    EXPECT_GT(yellow, part.width() * part.height() / 2);
  }
}

}  // namespace
}  // namespace quillane::ui::testing
