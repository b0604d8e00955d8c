#include <gtest/gtest.h>

#include <QColor>
#include <QTest>
#include <set>
#include <string>

#include "model/constants.h"
#include "recording_drawing.h"
#include "run/experiment.h"
#include "ui/figures.h"
#include "ui/grid_cell.h"
#include "ui/panels.h"
#include "window_fixture.h"

namespace quillane::ui::testing {
namespace {

// The traces a run drew faded, from its recorded drawing calls.
std::set<int> FadedTraces(const RecordingDrawing& drawing) {
  const std::string fade = "person_s_fade ";
  std::set<int> faded;
  for (const std::string& call : drawing.calls)
    if (call.rfind(fade, 0) == 0) faded.insert(std::stoi(call.substr(fade.size())));
  return faded;
}

QRgb Rgb(vcl::TColor color) {
  return vcl::ToQColor(color).rgb() & 0xFFFFFFu;
}

// The pixel at (x, y) of a paint box, as the screen shows it.
QRgb ScreenPixel(const QImage& screen, const vcl::TPaintBox& box, int x, int y) {
  const QPoint origin = box.BoundsRect().topLeft();
  return screen.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFF;
}

// The real window after a click on "Start" with "fast" ticked: the screen shows the run's whole
// picture, and the log is the headless log of the same seed.
TEST(EndToEnd, TheWindowShowsTheWholeRun) {
  auto form = ShownForm();
  ASSERT_TRUE(form->CheckBox1->Checked());
  QTest::mouseClick(form->BitBtn1->Handle(), Qt::LeftButton);
  const QImage screen = OnScreen(*form);

  ModelState model;
  RandomSource rng(kSeed);
  RecordingDrawing drawing;
  LinesLog log;
  const RunResults results = RunExperiment(model, rng, drawing, log);
  const std::set<int> faded = FadedTraces(drawing);
  EXPECT_EQ(MemoLines(*form), log.lines);

  auto colourOf = [&](int k, bool faded) {
    const int v = ValenceCode(model.StimulusCategory[k]);
    return Rgb(faded ? FadedColors[v] : ValenceColors[v]);
  };
  const vcl::TPaintBox& work = *form->WorkBox;
  EXPECT_EQ(ScreenPixel(screen, work, BigFigureAnchor.x, BigFigureAnchor.y), colourOf(39, false));
  for (int k = 1; k <= StimulusCount; ++k) {
    const Anchor a = MemoryAnchor(k);
    EXPECT_EQ(ScreenPixel(screen, work, a.x, a.y), colourOf(k, faded.count(k) > 0)) << k;
  }
  const Anchor empty = MemoryGridAnchor({8, 4});
  for (int dy = -13; dy < 15; ++dy)
    for (int dx = -6; dx < 6; ++dx)
      ASSERT_EQ(ScreenPixel(screen, work, empty.x + dx, empty.y + dy), Rgb(vcl::clWhite));
  EXPECT_GT(faded.size(), 0u);

  // The evaluation bars: inside each, its brush colour, when it is tall enough to have an inside.
  const vcl::TColor barColours[] = {vcl::clYellow, vcl::clGreen};
  for (int g = 0; g < 2; ++g) {
    const int h = EvaluationBarHeight(results.z[g]);
    ASSERT_GE(std::abs(h), 5) << "pick a seed whose bars are visible";
    EXPECT_EQ(ScreenPixel(screen, *form->EvaluationBox, 55 + 110 * g, EvaluationAxis - h / 2),
              Rgb(barColours[g]));
  }
  // The recall bars beside the grey presented-count bars.
  for (int g = 1; g <= 2; ++g)
    for (int v = 1; v <= 2; ++v) {
      const int count = results.counts[g][v];
      if (count < 2) continue;
      const int x = 45 + 40 * (v - 1) + 110 * (g - 1);
      const int y = ChartHeight - 40 - RecallBarScale * count / 2;
      EXPECT_EQ(ScreenPixel(screen, *form->RecallBox, x, y), Rgb(ValenceColors[v])) << g << v;
    }
}

}  // namespace
}  // namespace quillane::ui::testing
