/*
 * Builds and shows the seeded form, reads its memo and its pixels, and produces the log of a run
 * without a window for comparison. The windowed and headless sides meet only in the seed and in
 * the resulting lines.
 */
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "model/random_source.h"
#include "run/experiment.h"

namespace quillane::ui::testing {

std::unique_ptr<TForm1> ShownForm(std::uint64_t seed) {
  auto form = vcl::NewForm<TForm1>(RandomSource(seed));
  form->Show();
  // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns the form.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  Settle();
  return form;
}

void Settle() {
  QTest::qWait(20);
}

QImage OnScreen(const TForm1& form) {
  QWidget* window = form.Handle();
  return window->screen()
      ->grabWindow(window->winId())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

const QImage& Surface(TForm1& form) {
  return form.WorkBox->Canvas.Surface().Image();
}

QImage Part(const QImage& image, const QRect& rect) {
  return image.copy(rect);
}

std::vector<std::string> MemoLines(TForm1& form) {
  std::vector<std::string> lines;
  for (int i = 0; i < form.Memo1->Lines.Count(); ++i) lines.push_back(form.Memo1->Lines[i]);
  return lines;
}

std::vector<std::string> HeadlessLog(std::uint64_t seed) {
  // One model serves every call in the process, while the random source, drawing and log are new
  // each time.
  static ModelState model;
  RandomSource rng(seed);
  NullDrawing drawing;
  LinesLog log;
  RunExperiment(model, rng, drawing, log);
  return log.lines;
}

PaintB1Counter::PaintB1Counter(TForm1& form) {
  // The captures are evaluated before the assignment, so handler is the earlier OnPaint and not
  // this lambda calling itself. The count is shared, so the lambda may outlive the counter.
  form.LegendBox->OnPaint = [count = count_,
                             handler = form.LegendBox->OnPaint](vcl::TObject* Sender) {
    ++*count;
    handler(Sender);
  };
}

}  // namespace quillane::ui::testing
