/*
 * Draws nothing: the overrides append to one list, so a test can check the order in which
 * different kinds of call came.
 */
#pragma once

#include <string>
#include <vector>

#include "run/drawing_calls.h"

// Records every drawing call as "Name" or "Name k", and the values of the bar calls.
class RecordingDrawing final : public quillane::DrawingCalls {
 public:
  std::vector<std::string> calls;
  // These and counts hold the values of the latest bar calls only, as a further call overwrites
  // them; they stay zero until the first.
  double zA = 0, zB = 0;
  quillane::RecallCounts counts{};

  void StartWorkBox() override { calls.emplace_back("StartWorkBox"); }
  void EvaluationFrame() override { calls.emplace_back("EvaluationFrame"); }
  void RecallFrame() override { calls.emplace_back("RecallFrame"); }
  void MarkStimulus(int k) override { Record("MarkStimulus", k); }
  void person_erase() override { calls.emplace_back("person_erase"); }
  void person(int k) override { Record("person", k); }
  void AnimateTransfer(int k) override { Record("AnimateTransfer", k); }
  void person_s_mem(int k) override { Record("person_s_mem", k); }
  void UnmarkStimulus(int k) override { Record("UnmarkStimulus", k); }
  void person_s_fade(int k) override { Record("person_s_fade", k); }
  void DrawEvaluationBars(double a, double b) override {
    calls.emplace_back("DrawEvaluationBars");
    zA = a;
    zB = b;
  }
  void DrawRecallBars(const quillane::RecallCounts& c) override {
    calls.emplace_back("DrawRecallBars");
    counts = c;
  }

 private:
  // One space separates name and number, so MarkStimulus(3) is kept as "MarkStimulus 3" and a
  // reader can take the number from behind a fixed prefix.
  void Record(const char* name, int k) {
    calls.push_back(std::string(name) + " " + std::to_string(k));
  }
};
