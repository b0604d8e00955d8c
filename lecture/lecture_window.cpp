/*
 * Runs the lecture window: it holds the run, the batch, the optional class and the script, and the
 * canvas paints from references to them. Buttons, keys and the timer all end in the same few
 * methods, which change this state and then call Shown to bring the caption, title, buttons and
 * picture into line. Start replaces the run and begins a new script, with or without a new batch.
 * The timer's state alone says whether the lecture is playing, so it has to be changed before
 * Shown is called.
 */
#include "lecture/lecture_window.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "lecture/about_page.h"
#include "lecture/class_dialog.h"
#include "lecture/lecture_painter.h"
#include "quillane/watched_run.h"

namespace quillane::lecture {
namespace {

constexpr int DefaultSpeed = 4;  // steps per second
constexpr int MaxSpeed = 20;
constexpr int MinControlPixels = 10;
constexpr int SliderEms = 4;  // the speed slider's least width, in its text's pixel size

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::uint64_t ClockSeed() {
  // A default-built RandomSource comes with a seed of its own; only that number is kept, and the
  // source is dropped.
  return RandomSource().Seed();
}

}  // namespace

// The canvas keeps references, not copies, so these objects must outlive its painting and be
// changed in place. The window assigns to its members for that reason to hold.
LectureCanvas::LectureCanvas(const RecordedRun& run, const Perceivers& many,
                             const std::optional<ObservedData>& group, const LectureScript& script,
                             QWidget* parent)
    : QWidget(parent), run_(run), many_(many), group_(group), script_(script) {
  setMinimumSize(CanvasWidth / 4, CanvasHeight / 4);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize LectureCanvas::sizeHint() const {
  return {CanvasWidth * 3 / 4, CanvasHeight * 3 / 4};
}

void LectureCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Fills the whole widget in the background colour PaintStep uses, so strips beside or above the
  // scaled canvas don't stand out.
  painter.fillRect(rect(), QColor(244, 245, 250));
  // The canvas as wide as the widget's proportions ask, within its narrowest and widest.
  const CanvasLayout layout = LayoutFor(CanvasWidthFor(QSizeF(size())));
  // The smaller ratio lets both sides fit. For a canvas of, say, 1600 x 1000 in a widget of 800 x
  // 600 the ratios are 0.5 and 0.6, so 0.5 is taken and 50 pixels stay free above and below.
  const double scale = std::min(width() / layout.width, height() / double(CanvasHeight));
  // The offset is in widget pixels, so it must be applied before the scaling; afterwards it would
  // be scaled too.
  painter.translate((width() - scale * layout.width) / 2, (height() - scale * CanvasHeight) / 2);
  painter.scale(scale, scale);
  PaintStep(painter, layout, run_, many_, script_.Current(), group_ ? &*group_ : nullptr);
}

LectureWindow::LectureWindow(std::optional<std::uint64_t> seed, QWidget* parent)
    : QWidget(parent, Qt::Window), script_(0) {
  // The script still has no behaviours here; Start puts the real one in its place before the
  // constructor ends.
  canvas_ = new LectureCanvas(run_, many_, group_, script_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(canvas_, 1);
  controls_ = Controls();
  layout->addWidget(controls_);
  // The controls' text follows the window's size (resizeEvent), so the row's width at the text
  // of the moment is no least width of the window.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  AddShortcuts();
  connect(&timer_, &QTimer::timeout, this, [this] { Advance(); });
  // SetSpeed and Start use the slider, the check box, the buttons and the canvas, so they can only
  // run once all of these exist.
  SetSpeed(DefaultSpeed);
  Start(seed ? *seed : ClockSeed(), true);
}

QWidget* LectureWindow::Controls() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  // Thin margins: every pixel of height left to the canvas makes its text larger.
  row->setContentsMargins(4, 3, 4, 3);
  play_ = new QPushButton(QStringLiteral("Play"), bar);
  next_ = new QPushButton(QStringLiteral("Next"), bar);
  auto* replay = new QPushButton(QStringLiteral("Replay"), bar);
  auto* newSeed = new QPushButton(QStringLiteral("New seed"), bar);
  auto* typical = new QPushButton(QStringLiteral("Typical run"), bar);
  oneByOne_ = new QCheckBox(QStringLiteral("One by one"), bar);
  oneByOne_->setChecked(true);
  speed_ = new QSlider(Qt::Horizontal, bar);
  speed_->setRange(1, MaxSpeed);
  speed_->setToolTip(QStringLiteral("Steps per second while playing"));
  auto* about = new QPushButton(QStringLiteral("About"), bar);
  auto* full = new QPushButton(QStringLiteral("Full screen"), bar);
  play_->setToolTip(QStringLiteral("Play or pause (Space)"));
  next_->setToolTip(QStringLiteral("Next step (Right arrow)"));
  replay->setToolTip(QStringLiteral("The same run again from the start (R)"));
  newSeed->setToolTip(QStringLiteral("Another run with a new seed (N)"));
  typical->setToolTip(
      QStringLiteral("Of the many perceivers, the run nearest their median z of A (T)"));
  about->setToolTip(QStringLiteral("About this simulation"));
  full->setToolTip(QStringLiteral("Full screen on or off (F11)"));
  oneByOne_->setToolTip(
      QStringLiteral("Exposure and cued recall one behaviour at a time, or all at once"));
  row->addWidget(play_);
  row->addWidget(next_);
  row->addWidget(replay);
  row->addWidget(newSeed);
  row->addWidget(typical);
  row->addWidget(oneByOne_);
  row->addWidget(new QLabel(QStringLiteral("Speed"), bar));
  row->addWidget(speed_, 1);
  row->addWidget(about);
  row->addWidget(full);
  // The keys belong to the window: no control takes them for itself.
  for (QWidget* w : bar->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
  // Connected last, so the starting values set above call no handler. Without focus on the
  // controls, Space can't press a button and Right can't move the slider instead of reaching the
  // shortcuts.
  connect(play_, &QPushButton::clicked, this, [this] { PlayPause(); });
  connect(next_, &QPushButton::clicked, this, [this] { NextStep(); });
  connect(replay, &QPushButton::clicked, this, [this] { Replay(); });
  connect(newSeed, &QPushButton::clicked, this, [this] { NewSeed(); });
  connect(typical, &QPushButton::clicked, this, [this] { TypicalRun(); });
  connect(about, &QPushButton::clicked, this, [this] { ShowAbout(); });
  connect(full, &QPushButton::clicked, this, [this] { ToggleFullScreen(); });
  connect(oneByOne_, &QCheckBox::toggled, this, [this](bool on) { SetOneByOne(on); });
  connect(speed_, &QSlider::valueChanged, this, [this](int value) { SetSpeed(value); });
  return bar;
}

// The controls grow with the window, so that they stay readable on a projector, and the speed
// slider with them: MinTextShare of the window's height, or less where the row would not fit
// the window's width.
void LectureWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A height of 1000 gives 25 pixels; a height of 300 gives 8, which is raised to the minimum of
  // 10.
  int pixels = std::max(MinControlPixels, static_cast<int>(std::ceil(MinTextShare * height())));
  // Each resize starts again from the full size, so the text grows back when the window widens.
  // The loop then takes off a pixel at a time until the row fits or the minimum is reached, which
  // also guarantees that it ends.
  while (true) {
    QFont font = controls_->font();
    font.setPixelSize(pixels);
    // The font and the slider's width must be set before the row is measured, since its least
    // width depends on both.
    controls_->setFont(font);
    speed_->setMinimumWidth(SliderEms * pixels);
    if (pixels <= MinControlPixels || controls_->minimumSizeHint().width() <= width()) break;
    --pixels;
  }
}

void LectureWindow::AddShortcuts() {
  const std::pair<QKeySequence, void (LectureWindow::*)()> keys[] = {
      {QKeySequence(Qt::Key_Space), &LectureWindow::PlayPause},
      {QKeySequence(Qt::Key_Right), &LectureWindow::NextStep},
      {QKeySequence(Qt::Key_R), &LectureWindow::Replay},
      {QKeySequence(Qt::Key_N), &LectureWindow::NewSeed},
      {QKeySequence(Qt::Key_T), &LectureWindow::TypicalRun},
      {QKeySequence(Qt::Key_C), &LectureWindow::ChooseClass},
      {QKeySequence(Qt::Key_F11), &LectureWindow::ToggleFullScreen},
  };
  for (const auto& [key, action] : keys) {
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, action);
  }
  // Escape only leaves full screen, so it can't share the toggle's entry in the table.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (isFullScreen()) ToggleFullScreen();
  });
}

QString LectureWindow::Caption() const {
  // Read back from the canvas, where Shown put it, so the two can't differ.
  return canvas_->accessibleDescription();
}

void LectureWindow::Start(std::uint64_t seed, bool newBatch) {
  // Every start leaves the lecture paused at its first step.
  timer_.stop();
  run_ = RecordRun(seed);
  // The standard design on one thread cannot be refused; a batch that fails leaves the step of
  // many perceivers empty.
  if (newBatch) many_ = RunPerceivers(seed).value_or(Perceivers{.firstSeed = seed});
  // The script is sized by the new run. A fresh one goes one by one by default, so the check box's
  // setting has to be copied into it.
  script_ = LectureScript(run_.Behaviours());
  script_.SetOneByOne(oneByOne_->isChecked());
  Shown();
}

// Call this after every change to the script's step or the timer; nothing else refreshes the
// window's texts or asks for a repaint.
void LectureWindow::Shown() {
  const Step& step = script_.Current();
  canvas_->setAccessibleDescription(FromView(PhaseCaption(step.phase)));
  setWindowTitle(QStringLiteral("Quillane lecture: %1 (seed %2)")
                     .arg(FromView(PhaseTitle(step.phase)).simplified())
                     .arg(run_.seed));
  play_->setText(timer_.isActive() ? QStringLiteral("Pause") : QStringLiteral("Play"));
  next_->setEnabled(!script_.AtEnd());
  canvas_->update();
}

void LectureWindow::Advance() {
  // AtEnd is asked after the move, so the timer stops on arriving at the last step and no further
  // tick is spent there.
  if (!script_.Next() || script_.AtEnd()) timer_.stop();
  Shown();
}

void LectureWindow::PlayPause() {
  if (timer_.isActive()) {
    timer_.stop();
  } else {
    // Play at the end starts the same run over. The first step then follows after one timer
    // interval.
    if (script_.AtEnd()) script_.Restart();
    timer_.start();
  }
  Shown();
}

void LectureWindow::NextStep() {
  timer_.stop();
  // The result can be ignored: at the end Next changes nothing, and the Right key may still arrive
  // while the button is disabled.
  script_.Next();
  Shown();
}

void LectureWindow::Replay() {
  // Repeats the run on show, which after TypicalRun is the typical one, and leaves the batch as it
  // is.
  Start(run_.seed, false);
}

void LectureWindow::NewSeed() {
  std::uint64_t seed = ClockSeed();
  // The same seed would only repeat the run on show, so the next number is taken.
  if (seed == run_.seed) ++seed;
  Start(seed, true);
}

void LectureWindow::TypicalRun() {
  // The seed comes from the present batch, so the batch is kept and the run can still be compared
  // with it.
  Start(many_.TypicalSeed(), false);
}

Result<> LectureWindow::LoadClass(const std::string& path) {
  Result<ObservedData> read = ReadFitData(path, run_.design);
  // Returns before anything has changed, so the class, the step and the timer stay as they were.
  if (!read) return PassOn(read);
  // Start doesn't touch the class, so it stays for later seeds until another file replaces it.
  group_ = std::move(*read);
  // Straight to where the class is shown.
  timer_.stop();
  // Ends when Next refuses to leave the last phase; the steps between are never painted.
  while (script_.Next()) {
  }
  Shown();
  return {};
}

void LectureWindow::ChooseClass() {
  // The chooser gets LoadClass as a callback, so a chosen file is read in the same way as one
  // loaded directly.
  ChooseClassFile(*this, [this](const std::string& path) { return LoadClass(path); });
}

// Leaving full screen gives back the window as it was: maximised, or at its size and place.
void LectureWindow::ToggleFullScreen() {
  if (!isFullScreen()) {
    // Both values must be read before the switch, while the window still has its old state. The
    // normal geometry is preferred because it is the size to restore even when the window is
    // maximised.
    windowedMaximized_ = isMaximized();
    windowedGeometry_ = normalGeometry().isValid() ? normalGeometry() : geometry();
    showFullScreen();
    return;
  }
  if (windowedMaximized_) {
    showMaximized();
    return;
  }
  showNormal();
  if (windowedGeometry_.isValid()) setGeometry(windowedGeometry_);
}

void LectureWindow::ShowAbout() {
  ShowAboutPage(this);
}

void LectureWindow::SetSpeed(int stepsPerSecond) {
  // Keeps the divisor below at 1 or more: 0 becomes 1 step per second, an interval of 1000 ms, and
  // 4 gives 250 ms.
  const int speed = std::clamp(stepsPerSecond, 1, MaxSpeed);
  // Moving the slider calls this method again through valueChanged; by then the values agree, so
  // it goes no deeper.
  if (speed_->value() != speed) speed_->setValue(speed);
  timer_.setInterval(1000 / speed);
}

void LectureWindow::SetOneByOne(bool on) {
  // The check box calls back in the same way, and the comparison ends it. The step on show stays;
  // the setting counts from the next one.
  if (oneByOne_->isChecked() != on) oneByOne_->setChecked(on);
  script_.SetOneByOne(on);
}

}  // namespace quillane::lecture
