#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QSize>

#include "model/model_state.h"
#include "model/random_source.h"
#include "run/experiment.h"
#include "ui/exposure_animation.h"
#include "ui/form_painter.h"
#include "ui/window_drawing.h"
#include "vcl/canvas.h"

namespace {

using quillane::ui::FormPainter;

// The four paint boxes as standalone canvases and a painter over them.
struct Boxes {
  explicit Boxes(bool fast)
      : painter(
            {.WorkBox = work,
             .LegendBox = legend,
             .EvaluationBox = evaluation,
             .RecallBox = recall},
            model, [] { return QSize(883, 688); }, [fast] { return fast; }) {}
  vcl::TCanvas work{650, 310};
  vcl::TCanvas legend{153, 233};
  vcl::TCanvas evaluation{220, 220};
  vcl::TCanvas recall{220, 220};
  quillane::ModelState model;
  FormPainter painter;
};

// One click on "Start" with "fast" ticked: the whole run with every drawing call.
void BM_WholeRunFastDrawn(benchmark::State& state) {
  Boxes boxes(true);
  quillane::ui::WindowDrawing drawing(boxes.painter);
  quillane::RandomSource rng(1);
  quillane::NullLog log;
  for (auto _ : state) quillane::RunExperiment(boxes.model, rng, drawing, log);
}
BENCHMARK(BM_WholeRunFastDrawn)->Unit(benchmark::kMillisecond);

// The same run with drawing calls that do nothing, for comparison.
void BM_WholeRunHeadless(benchmark::State& state) {
  quillane::ModelState model;
  quillane::NullDrawing drawing;
  quillane::RandomSource rng(1);
  quillane::NullLog log;
  for (auto _ : state) quillane::RunExperiment(model, rng, drawing, log);
}
BENCHMARK(BM_WholeRunHeadless)->Unit(benchmark::kMillisecond);

// The pause of one animation step when "fast" is not ticked; a run has 39 × 40 of them.
void BM_PauseOfOneStep(benchmark::State& state) {
  for (auto _ : state) quillane::ui::Pause();
}
BENCHMARK(BM_PauseOfOneStep)->Unit(benchmark::kMillisecond);

}  // namespace

// Text drawing needs the font database of a GUI application.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
