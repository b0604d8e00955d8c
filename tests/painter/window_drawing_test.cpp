/*
 * Plays whole experiments into a painter and compares the pixels left behind with the results and
 * the model of the same run. RunWith gives each run its own generator and log, so a seed yields a
 * repeatable outcome, while the PainterRig supplies the model and the images that are read back. A
 * run on the same seed without drawing shows that painting has no side effects, and a newly framed
 * rig shows how the charts must look after a restart.
 */
#include "ui/window_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "painter_rig.h"
#include "pixel_picture.h"
#include "run/experiment.h"
#include "ui/panels.h"

namespace quillane::ui::test {
namespace {

using vcl::test::CountPixels;
using vcl::test::PixelAt;

struct RunOutcome {
  RunResults results;
  std::vector<std::string> lines;
};

RunOutcome RunWith(DrawingCalls& drawing, ModelState& model, std::uint64_t seed) {
  RandomSource rng(seed);
  LinesLog log;
  RunOutcome outcome;
  outcome.results = RunExperiment(model, rng, drawing, log);
  outcome.lines = log.lines;
  return outcome;
}

class WholeRun : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(WholeRun, DrawsTheGridsTheBigFigureAndBothCharts) {
  PainterRig rig;
  WindowDrawing drawing(rig.painter);
  const RunOutcome run = RunWith(drawing, rig.model, GetParam());
  const QImage& work = rig.Work();

  // A trace in memory either keeps the full colour of its category or has turned to fuchsia or
  // aqua. The turned ones are counted, so that the pixels can be held against the run's own number
  // of faded traces.
  int faded = 0;
  for (int k = 1; k <= StimulusCount; ++k) {
    SCOPED_TRACE(k);
    const bool desirable = ValenceCode(rig.model.StimulusCategory[k]) == Desirable;
    const Anchor s = StimulusAnchor(k), m = MemoryAnchor(k);
    EXPECT_EQ(PixelAt(work, s.x, s.y), desirable ? vcl::clRed : vcl::clBlue);
    const vcl::TColor trace = PixelAt(work, m.x, m.y);
    if (trace == (desirable ? vcl::clFuchsia : vcl::clAqua)) {
      ++faded;
    } else {
      EXPECT_EQ(trace, desirable ? vcl::clRed : vcl::clBlue);
    }
  }
  EXPECT_EQ(faded, run.results.faded);
  EXPECT_EQ(CountPixels(work, SmallFigureBox({560, 175}), vcl::clWhite), 12 * 28);
  EXPECT_EQ(CountPixels(work, work.rect(), vcl::clGreen), 0);
  const bool lastDesirable = ValenceCode(rig.model.StimulusCategory[39]) == Desirable;
  EXPECT_EQ(PixelAt(work, 50, 250), lastDesirable ? vcl::clRed : vcl::clBlue);

  for (int g = 1; g <= 2; ++g) {
    const int h = EvaluationBarHeight(run.results.z[g - 1]);
    const int x = 55 + 110 * (g - 1);
    if (h > 0) {
      // A bar rises from row 110 and is cut off at row 20: a height of 30 starts at row 80, while
      // 100 would reach row 10 and is clipped to 20. A height of -30 ends at row 139.
      EXPECT_EQ(PaintedRows(rig.Evaluation(), x, 20, 110).first, std::max(20, 110 - h));
    } else if (h < 0) {
      EXPECT_EQ(PaintedRows(rig.Evaluation(), x, 110, 195).last, std::min(195, 109 - h));
    }
    for (int v = 1; v <= 2; ++v) {
      const int count = run.results.counts[g][v];
      // A count of 0 leaves no bar whose top could be looked for. Otherwise each recall adds five
      // rows above row 180, so a count of 18 puts the top at row 90.
      if (count == 0) continue;
      EXPECT_EQ(PaintedRows(rig.Recall(), 45 + 40 * (v - 1) + 110 * (g - 1), 20, 185).first,
                180 - 5 * count);
    }
  }
  EXPECT_GT(CountPixels(rig.Recall(), rig.Recall().rect(), vcl::clRed), 0);
  EXPECT_GT(CountPixels(rig.Recall(), rig.Recall().rect(), vcl::clBlue), 0);
}

TEST_P(WholeRun, DrawingChangesNeitherTheLogNorTheModel) {
  PainterRig rig;
  WindowDrawing drawing(rig.painter);
  const RunOutcome drawn = RunWith(drawing, rig.model, GetParam());
  ModelState headless;
  NullDrawing none;
  const RunOutcome plain = RunWith(none, headless, GetParam());
  EXPECT_EQ(drawn.lines, plain.lines);
  EXPECT_EQ(rig.model.Memory, headless.Memory);
  EXPECT_EQ(rig.model.StimulusCategory, headless.StimulusCategory);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeRun, ::testing::Values(1u, 77u, 2024u));

TEST(WholeRun, TheStartOfTheNextRunClearsTheMemoryGridTheBigFigureAndTheCharts) {
  PainterRig rig;
  WindowDrawing drawing(rig.painter);
  RunWith(drawing, rig.model, 5);
  drawing.StartWorkBox();
  drawing.EvaluationFrame();
  drawing.RecallFrame();

  PainterRig fresh;
  fresh.painter.EvaluationFrame();
  fresh.painter.RecallFrame();
  EXPECT_EQ(rig.Evaluation(), fresh.Evaluation());
  EXPECT_EQ(rig.Recall(), fresh.Recall());
  // A QRect made from two points includes both corners, so this one is 187 by 148 pixels.
  const QRect memoryGrid(QPoint(379, 42), QPoint(565, 189));
  EXPECT_EQ(CountPixels(rig.Work(), memoryGrid, vcl::clWhite),
            memoryGrid.width() * memoryGrid.height());
  EXPECT_EQ(CountPixels(rig.Work(), QRect(38, 224, 24, 56), vcl::clWhite), 24 * 56);
}

}  // namespace
}  // namespace quillane::ui::test
