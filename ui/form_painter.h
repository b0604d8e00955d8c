#pragma once

#include <QSize>
#include <functional>

#include "quillane/watched_run.h"
#include "vcl/canvas.h"

namespace quillane::ui {

// The canvases of the window's four paint boxes.
struct PaintBoxCanvases {
  vcl::TCanvas& WorkBox;
  vcl::TCanvas& LegendBox;
  vcl::TCanvas& EvaluationBox;
  vcl::TCanvas& RecallBox;
};

// Everything the window draws: the figures, the panels with their bars and the exposure
// animation. Each routine draws at once on its paint box's canvas and keeps nothing. Of the
// model it reads only the stimulus categories.
class FormPainter {
 public:
  // windowSize gives the main window's current outer size, fast the state of the "fast" box.
  FormPainter(PaintBoxCanvases boxes, const ModelState& model, std::function<QSize()> windowSize,
              std::function<bool()> fast);

  // Figures (figures.cpp). k is a stimulus or trace number 1 to 39; group and valence are codes
  // 1 or 2.
  void person(int k);
  void person_erase();
  void person_s(int x, int y, int group, int valence);
  void person_se(int x, int y);
  void person_s_erase();
  void PreparePersons();
  void person_s_mem(int k);
  void person_s_fade(int k);
  void person_legend(int x, int y, int group, int valence);

  // Panels and result bars (panels.cpp).
  void EvaluationFrame();
  void RecallFrame();
  void LegendFrame();
  void WorkFrame();
  void DrawStimulusArea();
  void StartWorkBox();
  void DrawEvaluationBars(double zA, double zB);
  void DrawRecallBars(const RecallCounts& counts);

  // Exposure animation (exposure_animation.cpp).
  void MarkStimulus(int k);
  void AnimateTransfer(int k);
  void UnmarkStimulus(int k);

  // Called right before and right after the count of each pause of the animation, while the
  // disc is drawn: a window that shows its drawing in frames puts the disc on screen before,
  // and keeps it there after the count until it has been seen for a whole frame.
  std::function<void()> BeforePause;
  std::function<void()> AfterPause;

 private:
  // Pen and brush as given, then a rectangle of the window's outer size from the box's origin:
  // it fills the box, and the pen shows only along the box's top row and left column.
  void Background(vcl::TCanvas& canvas, vcl::TColor pen, vcl::TColor brush);
  void StimulusFrame(int k, vcl::TColor color);

  PaintBoxCanvases boxes_;
  const ModelState& model_;
  std::function<QSize()> windowSize_;
  std::function<bool()> fast_;
};

}  // namespace quillane::ui
