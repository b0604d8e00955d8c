#include "lecture/lecture_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lecture/about_page.h"
#include "lecture/drawing_kit.h"
#include "lecture/lecture_painter.h"
#include "run/seeded_run.h"

namespace quillane::lecture {
namespace {

constexpr std::uint64_t kSeed = 20240611;

std::vector<std::string> HeadlessLog(std::uint64_t seed) {
  ModelState model;
  LinesLog log;
  RunWithSeed(model, seed, log);
  return log.lines;
}

// Lets the window work until `done` holds or the time is up; whether it held.
template <class Done>
bool WaitFor(Done done, int ms = 5000) {
  return QTest::qWaitFor(done, ms);
}

class LectureView : public ::testing::Test {
 protected:
  void SetUp() override {
    view = std::make_unique<LectureWindow>(kSeed);
    view->resize(1200, 720);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  }

  void Key(Qt::Key key) {
    QTest::keyClick(view.get(), key);
    QApplication::processEvents();
  }

  // The canvas as the window system shows it.
  QImage OnScreen() {
    QApplication::processEvents();
    QTest::qWait(50);
    QApplication::processEvents();
    const LectureCanvas* canvas = view->Canvas();
    const QPoint at = canvas->mapTo(view.get(), QPoint(0, 0));
    return view->screen()
        ->grabWindow(view->winId(), at.x(), at.y(), canvas->width(), canvas->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<LectureWindow> view;
};

// Right arrow steps through the phases in order, each shown with its caption; the end stays the
// end.
TEST_F(LectureView, RightArrowStepsThroughThePhasesWithTheirCaptions) {
  EXPECT_EQ(view->Current(), (Step{Phase::Exposure, 0}));
  std::vector<Phase> phases = {Phase::Exposure};
  for (int i = 0; i < 200 && view->Current().phase != Phase::Perceivers; ++i) {
    Key(Qt::Key_Right);
    const Step& step = view->Current();
    if (step.phase != phases.back()) phases.push_back(step.phase);
    const std::string_view caption = PhaseCaption(step.phase);
    EXPECT_EQ(view->Caption().toStdString(), caption);
    EXPECT_NE(view->windowTitle().indexOf(QString::number(kSeed)), -1);
  }
  EXPECT_EQ(phases, (std::vector<Phase>{Phase::Exposure, Phase::Forgetting, Phase::Evaluation,
                                        Phase::CuedRecall, Phase::Results, Phase::Perceivers}));
  EXPECT_FALSE(view->NextButton()->isEnabled());
  Key(Qt::Key_Right);
  EXPECT_EQ(view->Current(), (Step{Phase::Perceivers, 1}));
}

// Space plays to the end by itself and pauses when pressed again.
TEST_F(LectureView, SpacePlaysAndPauses) {
  view->SetSpeed(20);
  view->SetOneByOne(false);
  Key(Qt::Key_Space);
  EXPECT_TRUE(view->Playing());
  EXPECT_EQ(view->PlayButton()->text(), QStringLiteral("Pause"));
  ASSERT_TRUE(WaitFor([&] { return view->Current().phase == Phase::Perceivers; }, 10000));
  EXPECT_FALSE(view->Playing());

  view->Replay();
  view->SetOneByOne(true);
  Key(Qt::Key_Space);
  ASSERT_TRUE(WaitFor([&] { return view->Current().shown >= 2; }));
  Key(Qt::Key_Space);
  EXPECT_FALSE(view->Playing());
  const Step paused = view->Current();
  QTest::qWait(300);
  EXPECT_EQ(view->Current(), paused);
  EXPECT_EQ(paused.phase, Phase::Exposure);
}

// R replays the same seed and gives the same log, the headless program's; N draws another seed,
// and R then replays that one.
TEST_F(LectureView, ReplayGivesTheSameLogAndNewSeedAnother) {
  const std::vector<std::string> first = view->Run().log;
  EXPECT_EQ(first, HeadlessLog(kSeed));
  for (int i = 0; i < 10; ++i) Key(Qt::Key_Right);
  Key(Qt::Key_R);
  EXPECT_EQ(view->Current(), (Step{Phase::Exposure, 0}));
  EXPECT_EQ(view->Run().seed, kSeed);
  EXPECT_EQ(view->Run().log, first);

  Key(Qt::Key_N);
  const std::uint64_t other = view->Run().seed;
  EXPECT_NE(other, kSeed);
  EXPECT_EQ(view->Run().log, HeadlessLog(other));
  EXPECT_NE(view->windowTitle().indexOf(QString::number(other)), -1);
  Key(Qt::Key_R);
  EXPECT_EQ(view->Run().seed, other);
}

// What the window shows survives being covered, minimised and resized: it is drawn again from
// the run, never started afresh.
TEST_F(LectureView, CoveringMinimisingAndResizingKeepThePicture) {
  for (int i = 0; i < 40; ++i) Key(Qt::Key_Right);  // the 39 behaviours, then forgetting
  ASSERT_EQ(view->Current().phase, Phase::Forgetting);
  const Step step = view->Current();
  const QImage before = OnScreen();

  QWidget cover;
  cover.setGeometry(view->geometry());
  cover.setStyleSheet(QStringLiteral("background: black"));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  QApplication::processEvents();
  cover.close();
  EXPECT_EQ(OnScreen(), before) << "covered";

  view->showMinimized();
  QApplication::processEvents();
  view->showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_EQ(OnScreen(), before) << "minimised";

  const QSize size = view->size();
  view->resize(900, 560);
  ASSERT_TRUE(WaitFor([&] { return view->size() == QSize(900, 560); }));
  const QImage small = OnScreen();
  EXPECT_NE(small.size(), before.size());
  view->resize(size);
  ASSERT_TRUE(WaitFor([&] { return view->size() == size; }));
  EXPECT_EQ(OnScreen(), before) << "resized";
  EXPECT_EQ(view->Current(), step);
  EXPECT_EQ(view->Run().seed, kSeed);
}

// The picture scales with the window: the canvas keeps its proportions and fills the smaller
// side, so three quarters of the window give three quarters of the picture.
TEST_F(LectureView, PictureScalesWithTheWindow) {
  const QImage at1200 = view->Canvas()->grab().toImage();
  view->resize(900, 560);
  ASSERT_TRUE(WaitFor([&] { return view->size() == QSize(900, 560); }));
  const QImage at900 = view->Canvas()->grab().toImage();
  // The widest run of navy in the top tenth: the chip of the current phase.
  auto navyWidth = [](const QImage& image) {
    int widest = 0;
    for (int y = 0; y < image.height() / 10; ++y) {
      int count = 0;
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(0, 0, 128);
      widest = std::max(widest, count);
    }
    return widest;
  };
  const double ratio = double(navyWidth(at900)) / navyWidth(at1200);
  EXPECT_GT(navyWidth(at1200), 100);
  EXPECT_NEAR(ratio, double(at900.width()) / at1200.width(), 0.05);
}

// "About this simulation" opens the page over the view; it names every idea the view shows, in
// words rather than formulas.
TEST_F(LectureView, AboutOpensAPlainLanguagePage) {
  view->ShowAbout();
  QWidget* page = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == QStringLiteral("About this simulation")) page = w;
    return page != nullptr;
  }));
  const QTextBrowser* text = page->findChild<QTextBrowser*>();
  ASSERT_NE(text, nullptr);
  const QString shown = text->toPlainText();
  for (const char* idea : {"illusory correlation", "group A", "group B", "desirable", "trace",
                           "forgotten", "echo", "exponent", "z score", "Cued recall", "seed"})
    EXPECT_TRUE(shown.contains(QString::fromLatin1(idea), Qt::CaseInsensitive)) << idea;
  for (const char* formula : {"=", "^", "√", "Σ", "ln("})
    EXPECT_FALSE(shown.contains(QString::fromUtf8(formula))) << formula;
  page->close();
}

// --seed S shows the run of S and the batch of many perceivers from S on, the run on screen
// its first; T shows the batch's typical run without drawing another batch, N draws both anew.
TEST_F(LectureView, TypicalRunIsTheBatchsRunNearestItsMedian) {
  const Perceivers& many = view->Many();
  ASSERT_EQ(many.Count(), PerceiverCount);
  EXPECT_EQ(many.firstSeed, kSeed);
  EXPECT_EQ(many.zA[0], view->Run().z[0]);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
  Key(Qt::Key_T);
  const std::uint64_t typical = view->Run().seed;
  EXPECT_EQ(typical, many.TypicalSeed());
  EXPECT_EQ(view->Current(), (Step{Phase::Exposure, 0}));
  EXPECT_EQ(view->Run().log, HeadlessLog(typical));
  EXPECT_EQ(view->Many().firstSeed, kSeed);
  // Half the batch lies on either side of the typical run's z of A, give or take a run.
  const double z = view->Run().z[0];
  const auto below = std::ranges::count_if(many.zA, [z](double other) { return other < z; });
  EXPECT_NEAR(static_cast<double>(below), PerceiverCount / 2.0, 1.0);
  Key(Qt::Key_R);
  EXPECT_EQ(view->Run().seed, typical);
  EXPECT_EQ(view->Many().firstSeed, kSeed);
  Key(Qt::Key_N);
  EXPECT_EQ(view->Many().firstSeed, view->Run().seed);
  EXPECT_EQ(view->Many().zA[0], view->Run().z[0]);
}

// Records the pixel size of every text painted, in the canvas's own pixels.
class TextSizes final : public QPaintEngine {
 public:
  TextSizes() : QPaintEngine(AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    texts.emplace_back(item.text(), item.font().pixelSize());
    right = std::max(right, at.x() + item.width());
  }
  Type type() const override { return User; }
  std::vector<std::pair<QString, int>> texts;
  double right = 0;  // where the text reaching furthest right ends
};

class Recorder final : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable TextSizes engine;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return CanvasWidth;
      case PdmHeight:
        return CanvasHeight;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 1;
    }
  }
};

// No text of any step is smaller than MinText: with the canvas as high as the window above the
// controls, that is 2.5 % of a full screen. Nor does any run off the canvas, at the widths of
// 4:3 (narrowest and 1024 × 768), 16:10, 16:9 and the widest.
TEST_F(LectureView, EveryTextOfEveryStepIsAtLeastTheSmallestSize) {
  view->SetOneByOne(false);
  for (const double width : {NarrowestCanvas, 1262.0, 1497.0, 1600.0, 1662.0, WidestCanvas}) {
    SCOPED_TRACE(width);
    const CanvasLayout layout = LayoutFor(width);
    view->Replay();
    int steps = 0;
    while (true) {
      Recorder canvas;
      {
        QPainter painter(&canvas);
        PaintStep(painter, layout, view->Run(), view->Many(), view->Current());
      }
      ++steps;
      const int phase = static_cast<int>(view->Current().phase);
      EXPECT_GT(canvas.engine.texts.size(), 20u);
      for (const auto& [text, pixels] : canvas.engine.texts)
        EXPECT_GE(pixels, MinText) << text.toStdString() << " at phase " << phase;
      EXPECT_LE(canvas.engine.right, layout.width) << "at phase " << phase;
      if (!view->NextButton()->isEnabled()) break;
      view->NextStep();
    }
    EXPECT_EQ(steps, 8);
  }
}

// At full screen on 16:9, 16:10 and 4:3 screens the picture fills the canvas, the canvas's
// smallest text and the controls' text are 2.5 % of the screen's height, the whole row of
// controls fits its width, and the speed slider keeps a width to drag.
TEST_F(LectureView, TextsAreAFortiethOfTheScreenAndTheControlsFit) {
  for (const QSize screen : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 768),
                             QSize(1600, 1200), QSize(1680, 1050), QSize(1280, 800)}) {
    SCOPED_TRACE(screen.width());
    view->resize(screen);
    ASSERT_TRUE(WaitFor([&] { return view->size() == screen; }));
    QApplication::processEvents();
    const double needed = MinTextShare * screen.height();
    const QWidget* controls = view->PlayButton()->parentWidget();
    EXPECT_GE(controls->font().pixelSize(), std::ceil(needed));
    EXPECT_LE(controls->minimumSizeHint().width(), screen.width());
    EXPECT_GE(view->SpeedSlider()->width(), 4 * controls->font().pixelSize());
    const LectureCanvas* canvas = view->Canvas();
    const double width = LayoutFor(CanvasWidthFor(QSizeF(canvas->size()))).width;
    const double scale = std::min(canvas->width() / width, canvas->height() / double(CanvasHeight));
    EXPECT_GE(MinText * scale, needed);
    EXPECT_NEAR(scale * width, canvas->width(), 1);
    EXPECT_NEAR(scale * CanvasHeight, canvas->height(), 1);
  }
}

// F11 then Escape gives the window back at the size it had, its controls as they were.
TEST_F(LectureView, LeavingFullScreenRestoresTheWindow) {
  const QSize before(1000, 620);
  view->resize(before);
  ASSERT_TRUE(WaitFor([&] { return view->size() == before; }));
  Key(Qt::Key_F11);
  ASSERT_TRUE(WaitFor([&] { return view->isFullScreen(); }));
  Key(Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !view->isFullScreen() && view->size() == before; }))
      << view->width() << " x " << view->height();
  EXPECT_GE(view->SpeedSlider()->width(), 4 * view->PlayButton()->font().pixelSize());
}

// The About page fits a 1280 x 720 screen, its text scrolling in what is left.
TEST(AboutPage, FitsTheScreen) {
  const std::pair<QSize, QSize> cases[] = {
      {{1280, 720}, {900, 648}}, {{1920, 1080}, {900, 760}}, {{800, 600}, {720, 540}}};
  for (const auto& [screen, page] : cases) {
    SCOPED_TRACE(screen.height());
    EXPECT_EQ(AboutPageSize(screen), page);
  }
}

// A class's answers in the fit's data format are shown against many perceivers: its mean marked
// on the chart of what recall gave B, and a sentence beside the model's; a file that cannot be
// read is refused with the fit's reason and leaves the class shown before.
TEST_F(LectureView, ShowsAClassAgainstManyPerceivers) {
  namespace fs = std::filesystem;
  const fs::path good = fs::temp_directory_path() / "quillane_lecture_class.csv";
  const fs::path bad = fs::temp_directory_path() / "quillane_lecture_class_bad.csv";
  std::ofstream(good) << "a_desirable,a_undesirable,b_desirable,b_undesirable,favours_a\n"
                         "18,4,9,8,1\n20,2,7,10,1\n16,6,11,6,0\n18,4,9,8,\n";
  std::ofstream(bad) << "a_desirable,a_undesirable,b_desirable,b_undesirable\n18,4,9,9\n";
  const Result<> loaded = view->LoadClass(good.string());
  ASSERT_TRUE(loaded) << loaded.error().message;
  ASSERT_TRUE(view->Class());
  EXPECT_EQ(view->Class()->participants, 4u);
  EXPECT_EQ(view->Current().phase, Phase::Perceivers);
  const QString sentence = ClassSentence(*view->Class(), view->Many());
  EXPECT_TRUE(sentence.startsWith(
      QStringLiteral("Your class (4): B was given 8.0 of the 12 undesirable behaviours")))
      << sentence.toStdString();
  EXPECT_TRUE(sentence.contains(QStringLiteral("A favoured by 67 % ("))) << sentence.toStdString();
  EXPECT_TRUE(sentence.contains(QStringLiteral("mean phi "))) << sentence.toStdString();

  Recorder canvas;
  {
    QPainter painter(&canvas);
    PaintStep(painter, LayoutFor(CanvasWidth), view->Run(), view->Many(), view->Current(),
              &*view->Class());
  }
  QString painted;
  for (const auto& [text, pixels] : canvas.engine.texts) painted += text + QLatin1Char(' ');
  EXPECT_TRUE(painted.contains(QStringLiteral("your class"))) << painted.toStdString();
  EXPECT_TRUE(painted.contains(QStringLiteral("Your"))) << painted.toStdString();

  for (const fs::path& wrong : {bad, fs::temp_directory_path() / "quillane_no_such_class.csv"}) {
    SCOPED_TRACE(wrong.string());
    const Result<> refused = view->LoadClass(wrong.string());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find(wrong.filename().string()), std::string::npos)
        << refused.error().message;
    EXPECT_EQ(view->Class()->participants, 4u);
  }
  fs::remove(good);
  fs::remove(bad);
}

// The panels of every layout, from the narrowest canvas to the widest, lie on the canvas under
// its header and clear of each other; the grids and the focus lie in the work area, and the
// focus stands clear of the grids whenever it is between them.
TEST(CanvasLayout, PanelsFitTheCanvasAndLeaveEachOtherAlone) {
  for (const double width :
       {NarrowestCanvas, 1262.0, 1400.0, 1497.0, 1540.0, 1600.0, 1662.0, WidestCanvas}) {
    SCOPED_TRACE(width);
    const CanvasLayout l = LayoutFor(width);
    EXPECT_EQ(l.width, width);
    const QRectF below = l.Canvas().adjusted(0, 132, 0, 0);
    const std::vector<QRectF> panels = {l.work, l.evaluation, l.recall, l.log, l.detail, l.legend};
    for (std::size_t i = 0; i < panels.size(); ++i) {
      EXPECT_TRUE(below.contains(panels[i])) << i;
      for (std::size_t j = i + 1; j < panels.size(); ++j)
        EXPECT_FALSE(panels[i].intersects(panels[j])) << i << " and " << j;
    }
    for (const QRectF& inside : {l.stimulusFrame, l.memoryFrame, l.focus})
      EXPECT_TRUE(l.work.contains(inside));
    EXPECT_FALSE(l.stimulusFrame.intersects(l.memoryFrame));
    if (l.focusBetweenGrids) {
      EXPECT_FALSE(l.focus.intersects(l.stimulusFrame));
      EXPECT_FALSE(l.focus.intersects(l.memoryFrame));
    }
    // The last cell's figure of either grid stays in its frame.
    const QPointF cell(l.cellWidth, CellHeight);
    EXPECT_TRUE(l.stimulusFrame.contains(l.Cell(l.stimulusOrigin, 40) + cell));
    EXPECT_TRUE(l.memoryFrame.contains(l.Cell(l.memoryOrigin, 40) + cell));
  }
  EXPECT_EQ(CanvasWidthFor(QSizeF(1600, 900)), 1600);
  EXPECT_EQ(CanvasWidthFor(QSizeF(800, 900)), NarrowestCanvas);
  EXPECT_EQ(CanvasWidthFor(QSizeF(3000, 900)), WidestCanvas);
  EXPECT_EQ(CanvasWidthFor(QSizeF(1600, 0)), CanvasWidth);
}

}  // namespace
}  // namespace quillane::lecture
