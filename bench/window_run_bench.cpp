#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include "ui/main_form.h"
#include "vcl/form.h"

// One click on "Start" in the real, shown window with "fast" ticked: the whole run with every
// drawing call shown on screen as it is made. Needs a display (run it under xvfb-run).
static void BM_WindowRunFast(benchmark::State& state) {
  auto form = vcl::NewForm<quillane::ui::TForm1>(quillane::RandomSource(1));
  form->Show();
  if (!QTest::qWaitForWindowExposed(form->Handle())) state.SkipWithError("no window shown");
  for (auto _ : state) form->BitBtn1Click(form->BitBtn1);
  form->Close();
}
BENCHMARK(BM_WindowRunFast)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same run with "fast" not ticked: each of the 39 x 40 disc positions stays on screen for
// its pause and at least one frame of the screen.
static void BM_WindowRunNotFast(benchmark::State& state) {
  auto form = vcl::NewForm<quillane::ui::TForm1>(quillane::RandomSource(1));
  static_cast<QCheckBox*>(form->CheckBox1->Handle())->setChecked(false);
  form->Show();
  if (!QTest::qWaitForWindowExposed(form->Handle())) state.SkipWithError("no window shown");
  for (auto _ : state) form->BitBtn1Click(form->BitBtn1);
  form->Close();
}
BENCHMARK(BM_WindowRunNotFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
