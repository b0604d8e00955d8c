#include <benchmark/benchmark.h>

#include <QApplication>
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

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
