/*
 * Lets a run draw in the window by passing each observer call straight to the painter, with its
 * arguments unchanged. It holds no drawing state, so the order of the calls is the run's own.
 */
#pragma once

#include "quillane/watched_run.h"
#include "ui/form_painter.h"

namespace quillane::ui {

// The drawing calls of a run, drawn by the window's painter.
class WindowDrawing final : public RunObserver {
 public:
  // The painter is borrowed and must outlive this object; BitBtn1Click meets this with a local
  // object over the painter the window owns.
  explicit WindowDrawing(FormPainter& painter) : painter_(painter) {}

  void StartWorkBox() override { painter_.StartWorkBox(); }
  void EvaluationFrame() override { painter_.EvaluationFrame(); }
  void RecallFrame() override { painter_.RecallFrame(); }
  void MarkStimulus(int k) override { painter_.MarkStimulus(k); }
  void person_erase() override { painter_.person_erase(); }
  void person(int k) override { painter_.person(k); }
  void AnimateTransfer(int k) override { painter_.AnimateTransfer(k); }
  void person_s_mem(int k) override { painter_.person_s_mem(k); }
  void UnmarkStimulus(int k) override { painter_.UnmarkStimulus(k); }
  void person_s_fade(int k) override { painter_.person_s_fade(k); }
  void DrawEvaluationBars(double zA, double zB) override { painter_.DrawEvaluationBars(zA, zB); }
  void DrawRecallBars(const RecallCounts& counts) override { painter_.DrawRecallBars(counts); }

 private:
  FormPainter& painter_;
};

}  // namespace quillane::ui
