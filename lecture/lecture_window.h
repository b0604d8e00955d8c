#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "lecture/lecture_script.h"
#include "lecture/perceivers.h"
#include "lecture/recorded_run.h"

namespace quillane::lecture {

// Every text of the view is at least this share of the window's height, so that the back of a
// room reads it at full screen.
inline constexpr double MinTextShare = 0.025;

// The picture of the current step, scaled to fit the widget with its proportions kept. It is
// painted from the run and the step alone, so covering, minimising or resizing the window never
// loses it.
class LectureCanvas final : public QWidget {
 public:
  LectureCanvas(const RecordedRun& run, const Perceivers& many,
                const std::optional<ObservedData>& group, const LectureScript& script,
                QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const RecordedRun& run_;
  const Perceivers& many_;
  const std::optional<ObservedData>& group_;
  const LectureScript& script_;
};

// One run shown for a room: the phases step by step with Play/Pause, Next step and a speed
// control, then many perceivers: the batch of runs from the run's seed on. Keys: Space plays or
// pauses, Right steps, R replays the same seed, N draws a new seed, T shows the batch's typical
// run, C loads a class that took part, F11 switches full screen, Escape leaves it.
class LectureWindow final : public QWidget {
 public:
  // The run of that seed; without one, a seed from the clock.
  explicit LectureWindow(std::optional<std::uint64_t> seed = std::nullopt,
                         QWidget* parent = nullptr);

  const RecordedRun& Run() const { return run_; }
  const Perceivers& Many() const { return many_; }
  const std::optional<ObservedData>& Class() const { return group_; }
  const Step& Current() const { return script_.Current(); }
  bool Playing() const { return timer_.isActive(); }
  // The caption on screen, also the canvas's accessible description.
  QString Caption() const;

  void PlayPause();
  void NextStep();
  void Replay();
  void NewSeed();
  // The run of the batch whose z of A is nearest the batch's median; the batch stays.
  void TypicalRun();
  // A class's rows in the fit's data format (docs/fitting.md), shown against many perceivers;
  // a file that cannot be read leaves the class shown before.
  Result<> LoadClass(const std::string& path);
  // Asks for the class's file and loads it, saying why when it cannot.
  void ChooseClass();
  void ToggleFullScreen();
  void ShowAbout();
  // Steps per second while playing, 1 to 20.
  void SetSpeed(int stepsPerSecond);
  void SetOneByOne(bool on);

  QPushButton* PlayButton() const { return play_; }
  QPushButton* NextButton() const { return next_; }
  QCheckBox* OneByOneBox() const { return oneByOne_; }
  QSlider* SpeedSlider() const { return speed_; }
  LectureCanvas* Canvas() const { return canvas_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The run of `seed`; with `newBatch`, many perceivers from that seed on.
  void Start(std::uint64_t seed, bool newBatch);
  void Advance();
  void Shown();
  void AddShortcuts();
  QWidget* Controls();

  RecordedRun run_;
  Perceivers many_;
  std::optional<ObservedData> group_;
  LectureScript script_;
  // Where the window was before full screen, to come back to.
  QRect windowedGeometry_;
  bool windowedMaximized_ = false;
  QTimer timer_;
  LectureCanvas* canvas_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* next_ = nullptr;
  QCheckBox* oneByOne_ = nullptr;
  QSlider* speed_ = nullptr;
  QWidget* controls_ = nullptr;
};

}  // namespace quillane::lecture
