#pragma once

#include "model/recall.h"

namespace quillane {

// Everything a run draws, in the order the run calls it. An implementation reads only the
// stimulus categories and the presented counts of the model and the values handed to it; it never
// changes the model, draws random numbers or writes the log, so a run without a window gets the
// same log with NullDrawing.
class DrawingCalls {
 public:
  virtual ~DrawingCalls() = default;
  virtual void StartWorkBox() = 0;
  virtual void EvaluationFrame() = 0;
  virtual void RecallFrame() = 0;
  virtual void MarkStimulus(int k) = 0;
  virtual void person_erase() = 0;
  virtual void person(int k) = 0;
  virtual void AnimateTransfer(int k) = 0;
  virtual void person_s_mem(int k) = 0;
  virtual void UnmarkStimulus(int k) = 0;
  virtual void person_s_fade(int k) = 0;
  virtual void DrawEvaluationBars(double zA, double zB) = 0;
  virtual void DrawRecallBars(const RecallCounts& counts) = 0;
};

// Draws nothing; a drawing that keeps only some calls overrides those.
class IgnoredDrawing : public DrawingCalls {
 public:
  void StartWorkBox() override {}
  void EvaluationFrame() override {}
  void RecallFrame() override {}
  void MarkStimulus(int) override {}
  void person_erase() override {}
  void person(int) override {}
  void AnimateTransfer(int) override {}
  void person_s_mem(int) override {}
  void UnmarkStimulus(int) override {}
  void person_s_fade(int) override {}
  void DrawEvaluationBars(double, double) override {}
  void DrawRecallBars(const RecallCounts&) override {}
};

// Final, so that a run that names this type makes no virtual calls.
class NullDrawing final : public IgnoredDrawing {};

}  // namespace quillane
