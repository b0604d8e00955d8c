#include "lab/lab_window.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "charts/chart_file.h"
#include "charts/chart_format.h"
#include "lab/lab_experiment.h"
#include "lab/lab_export.h"
#include "lab/lab_form.h"
#include "lab/work_with_progress.h"
#include "lecture/lecture_window.h"
#include "quillane/report.h"
#include "quillane/run.h"
#include "ui/main_form.h"

namespace quillane {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// "12 s", "3 min 20 s".
QString Duration(double seconds) {
  const auto whole = static_cast<long long>(std::ceil(seconds));
  if (whole < 60) return QStringLiteral("%1 s").arg(whole);
  return QStringLiteral("%1 min %2 s").arg(whole / 60).arg(whole % 60);
}

enum WatchPick { ByNumber, SmallestZ, LargestZ };

}  // namespace

LabWindow::LabWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Quillane Lab"));
  auto* splitter = new QSplitter(this);
  splitter->addWidget(LeftSide());
  splitter->addWidget(RightSide());
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);
  resize(1280, 860);
  AddExperimentMenu(*this, *form_,
                    [this] { return options_.runs ? std::optional(firstSeed_) : std::nullopt; });
  timer_.setInterval(RefreshMs);
  connect(&timer_, &QTimer::timeout, this, &LabWindow::Refresh);
  SetRunning(false);
}

LabWindow::~LabWindow() = default;

QWidget* LabWindow::LeftSide() {
  auto* side = new QWidget(this);
  auto* layout = new QVBoxLayout(side);
  form_ = new LabForm(side);
  auto* scroll = new QScrollArea(side);
  scroll->setWidget(form_);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumWidth(form_->sizeHint().width() + 24);
  layout->addWidget(scroll);
  auto* buttons = new QHBoxLayout;
  run_ = new QPushButton(QStringLiteral("Run"), side);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), side);
  buttons->addWidget(run_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(run_, &QPushButton::clicked, this, &LabWindow::Run);
  connect(cancel_, &QPushButton::clicked, this, &LabWindow::Cancel);
  connect(form_, &LabForm::Checked, this, [this](bool valid) {
    formValid_ = valid;
    SetRunning(Running());
  });
  form_->Check();
  return side;
}

QWidget* LabWindow::RightSide() {
  auto* side = new QWidget(this);
  auto* layout = new QVBoxLayout(side);
  auto* progressRow = new QHBoxLayout;
  progressBar_ = new QProgressBar(side);
  progressBar_->setRange(0, 1000);
  progressBar_->setValue(0);
  status_ = new QLabel(side);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  progressRow->addWidget(progressBar_, 1);
  progressRow->addWidget(status_, 2);
  layout->addLayout(progressRow);

  auto* measureRow = new QHBoxLayout;
  measure_ = new QComboBox(side);
  for (SweepMeasure m : SweepMeasures) measure_->addItem(QString::fromUtf8(MeasureName(m).data()));
  measureRow->addWidget(new QLabel(QStringLiteral("Colour map of two swept parameters:"), side));
  measureRow->addWidget(measure_);
  measureRow->addStretch();
  layout->addLayout(measureRow);
  connect(measure_, &QComboBox::currentIndexChanged, this, [this] { DrawCharts(); });

  charts_ = new QCustomPlot(side);
  charts_->setMinimumHeight(360);
  layout->addWidget(charts_, 3);
  layout->addWidget(SummaryBox(), 2);
  return side;
}

QWidget* LabWindow::SummaryBox() {
  auto* box = new QGroupBox(QStringLiteral("Summary"), this);
  auto* layout = new QHBoxLayout(box);
  summary_ = new QPlainTextEdit(box);
  summary_->setReadOnly(true);
  summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
  summary_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(summary_, 1);
  auto* buttons = new QVBoxLayout;
  copy_ = new QPushButton(QStringLiteral("Copy"), box);
  exportRuns_ = new QPushButton(QStringLiteral("Export runs CSV..."), box);
  exportPoints_ = new QPushButton(QStringLiteral("Export points CSV..."), box);
  exportCharts_ = new QPushButton(QStringLiteral("Export charts..."), box);
  for (QPushButton* b : {copy_, exportRuns_, exportPoints_, exportCharts_}) buttons->addWidget(b);
  buttons->addWidget(WatchBox());
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(copy_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(summary_->toPlainText()); });
  const QString csv = QStringLiteral("CSV (*.csv)");
  connect(exportRuns_, &QPushButton::clicked, this, [this, csv] {
    const QString file = QFileDialog::getSaveFileName(this, exportRuns_->text(), {}, csv);
    if (!file.isEmpty()) ExportRunsCsv(file);
  });
  connect(exportPoints_, &QPushButton::clicked, this, [this, csv] {
    const QString file = QFileDialog::getSaveFileName(this, exportPoints_->text(), {}, csv);
    if (!file.isEmpty()) ExportPointsCsv(file);
  });
  connect(exportCharts_, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(
        this, exportCharts_->text(), {}, QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"));
    if (!file.isEmpty()) ExportCharts(file);
  });
  return box;
}

QWidget* LabWindow::WatchBox() {
  auto* box = new QGroupBox(QStringLiteral("Watch a run"), this);
  auto* layout = new QVBoxLayout(box);
  watchChoice_ = new QComboBox(box);
  watchChoice_->addItems({QStringLiteral("run number"), QStringLiteral("smallest z_A"),
                          QStringLiteral("largest z_A")});
  watchRun_ = new QSpinBox(box);
  watchRun_->setRange(0, 0);
  watch_ = new QPushButton(QStringLiteral("Watch run ..."), box);
  watch_->setToolTip(
      QStringLiteral("Opens the animated window; its next Start replays the run's seed. For "
                     "a batch of the default parameters."));
  lecture_ = new QPushButton(QStringLiteral("Lecture view ..."), box);
  lecture_->setToolTip(
      QStringLiteral("Opens the run step by step in the lecture view, scaled for a room."));
  for (QWidget* w : std::initializer_list<QWidget*>{watchChoice_, watchRun_, watch_, lecture_})
    layout->addWidget(w);
  layout->addStretch();
  connect(watchChoice_, &QComboBox::currentIndexChanged, this, [this] { UpdateWatch(); });
  connect(watch_, &QPushButton::clicked, this, &LabWindow::Watch);
  connect(lecture_, &QPushButton::clicked, this, &LabWindow::WatchLecture);
  return box;
}

QString LabWindow::Summary() const {
  return summary_->toPlainText();
}

void LabWindow::SetRunning(bool running) {
  form_->setEnabled(!running);
  run_->setEnabled(!running && formValid_);
  cancel_->setEnabled(running);
  const bool done = !running && progress_.end == BatchEnd::Completed;
  for (QPushButton* b : {copy_, exportRuns_, exportPoints_, exportCharts_})
    if (b) b->setEnabled(done);
  if (measure_) measure_->setEnabled(options_.sweeps.size() == 2);
  if (watch_) UpdateWatch();
}

void LabWindow::RememberSettings() {
  RestoreForm(*form_);
  remember_ = true;
}

void LabWindow::Run() {
  if (Running()) return;
  Result<SimOptions> parsed = form_->Options();
  if (!parsed) return;
  options_ = std::move(*parsed);
  firstSeed_ = options_.seed ? *options_.seed : SeedFromClock();
  progress_ = {};
  summary_->clear();
  batch_ = std::make_unique<LabBatch>(LastBatch());
  SetRunning(true);
  Refresh();
  timer_.start();
}

void LabWindow::Cancel() {
  if (batch_) batch_->Cancel();
}

void LabWindow::Refresh() {
  if (!batch_) return;
  batch_->Update(progress_);
  ShowProgress();
  DrawCharts();
  if (progress_.end) Finished();
}

void LabWindow::ShowProgress() {
  const std::uint64_t items = batch_->WorkItems();
  const double total = static_cast<double>(items);
  const double done = static_cast<double>(progress_.runsDone);
  progressBar_->setValue(total > 0 ? static_cast<int>(1000 * done / total) : 0);
  const double seconds = std::chrono::duration<double>(progress_.elapsed).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  QString text = QStringLiteral("%1 of %2 runs").arg(progress_.runsDone).arg(items);
  if (rate > 0) text += QStringLiteral(", %1 runs/s").arg(static_cast<long long>(rate));
  if (!progress_.end && rate > 0)
    text += QStringLiteral(", %1 left").arg(Duration((total - done) / rate));
  if (progress_.end == BatchEnd::Completed)
    text += QStringLiteral(", done in %1").arg(Duration(seconds));
  if (progress_.end == BatchEnd::Stopped) text += QStringLiteral(", cancelled");
  status_->setText(text + QStringLiteral("; seed %1").arg(firstSeed_));
}

// The colour map shown of a sweep of two parameters: the measure chosen.
std::span<const SweepMeasure> LabWindow::ShownMaps() const {
  const auto chosen = static_cast<std::size_t>(std::max(0, measure_->currentIndex()));
  return std::span<const SweepMeasure>(SweepMeasures).subspan(chosen, 1);
}

void LabWindow::DrawCharts() {
  quillane::DrawCharts(*charts_, {options_.sweeps, options_.points, progress_.points}, ShownMaps());
  charts_->replot(QCustomPlot::rpQueuedReplot);
}

void LabWindow::Finished() {
  timer_.stop();
  batch_.reset();
  if (progress_.end == BatchEnd::Completed)
    summary_->setPlainText(Text(ReportText(LastDesign(), progress_.points)));
  SetRunning(false);
}

// Only a batch of the standard design: the animated window runs nothing else.
void LabWindow::UpdateWatch() {
  const bool can = !Running() && progress_.end == BatchEnd::Completed && options_.sweeps.empty() &&
                   ChangedParameters(options_.parameters).empty();
  for (QWidget* w : std::initializer_list<QWidget*>{watchChoice_, watchRun_, watch_, lecture_})
    w->setEnabled(can);
  if (!can) return;
  watchRun_->setRange(0, static_cast<int>(std::min<std::uint64_t>(*options_.runs - 1, INT32_MAX)));
  const auto pick = static_cast<WatchPick>(watchChoice_->currentIndex());
  const std::optional<MarkedRun>& marked =
      pick == SmallestZ ? progress_.smallest : progress_.largest;
  watchRun_->setReadOnly(pick != ByNumber);
  if (pick != ByNumber && marked) watchRun_->setValue(static_cast<int>(marked->run));
}

void LabWindow::Watch() {
  UpdateWatch();
  if (!watch_->isEnabled()) return;
  const auto run = static_cast<std::uint64_t>(watchRun_->value());
  watched_ = vcl::NewForm<ui::TForm1>();
  watched_->ReplayOnNextStart(firstSeed_ + run);
  watched_->Show();
}

void LabWindow::WatchLecture() {
  UpdateWatch();
  if (!lecture_->isEnabled()) return;
  const auto run = static_cast<std::uint64_t>(watchRun_->value());
  lectureView_ = std::make_unique<lecture::LectureWindow>(firstSeed_ + run);
  lectureView_->show();
}

Batch LabWindow::LastBatch() const {
  return BatchOf(options_, firstSeed_);
}

BatchDesign LabWindow::LastDesign() const {
  return {options_.parameters, options_.sweeps, options_.points, firstSeed_, *options_.runs};
}

bool LabWindow::Report(const QString& file, const std::string& error) {
  if (error.empty()) return true;
  QMessageBox::warning(this, QStringLiteral("Export"),
                       QStringLiteral("Cannot write %1:\n%2").arg(file, Text(error)));
  return false;
}

// Every export opens and writes its file on a thread of its own, with a progress dialog that can
// cancel it: a FIFO that nobody reads holds up only that thread, until the user gives up on it.
bool LabWindow::Export(const QString& name, std::uint64_t steps, const ExportWork& write) {
  const WorkEnd end =
      RunWithProgress(this, QStringLiteral("Export"), QStringLiteral("Writing %1 ...").arg(name),
                      steps, [&](const std::atomic<bool>& stop, std::atomic<std::uint64_t>& done) {
                        OutputFile file(name.toStdString(), OutputFile::Temporary::Unnamed, &stop);
                        if (!file.Ok()) return file.Error();
                        return write(file, stop, done);
                      });
  return !end.cancelled && Report(name, end.error);
}

// The batch is run again to write its rows, which takes as long as the batch did.
bool LabWindow::ExportRunsCsv(const QString& name) {
  const Batch batch = LastBatch();
  return Export(
      name, LastDesign().WorkItems(),
      [&](OutputFile& file, const std::atomic<bool>& stop, std::atomic<std::uint64_t>& done) {
        return WriteRunsCsv(file, batch, stop, done);
      });
}

bool LabWindow::ExportPointsCsv(const QString& name) {
  const BatchDesign design = LastDesign();
  return Export(name, 1,
                [&](OutputFile& file, const std::atomic<bool>&, std::atomic<std::uint64_t>&) {
                  return WritePointsCsv(file, design, progress_.points);
                });
}

// The picture is drawn here, as drawing belongs to the window's thread; only the file is written
// on the export's.
bool LabWindow::ExportCharts(const QString& name) {
  const std::optional<ChartFormat> format = ChartFormatOf(name.toStdString());
  if (!format) return Report(name, "the name must end in .png, .svg or .pdf");
  const BatchDesign design = LastDesign();
  const std::string picture =
      ChartPicture({design.sweeps, design.points, progress_.points}, *format, ShownMaps());
  if (picture.empty()) return Report(name, "cannot draw the charts for " + name.toStdString());
  return Export(name, 1,
                [&](OutputFile& file, const std::atomic<bool>&, std::atomic<std::uint64_t>&) {
                  return WriteWhole(file, picture);
                });
}

void LabWindow::closeEvent(QCloseEvent* event) {
  timer_.stop();
  batch_.reset();  // cancels and waits for the workers
  if (watched_) watched_->Close();
  if (lectureView_) lectureView_->close();
  if (remember_) RememberForm(*form_);
  event->accept();
}

}  // namespace quillane
