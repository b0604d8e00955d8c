/*
 * Builds the lab's main window and takes a batch from the form to charts, summary, table, exported
 * files and replayed runs. Run copies the form into options_ and firstSeed_ and creates batch_; a
 * timer then calls Refresh, which brings progress_ up to date and redraws, until the batch reports
 * its end and Finished drops it. Those three members outlive the batch and describe the last one,
 * and the charts, exports and watch buttons read them rather than the form. A non-null batch_ is
 * what counts as running, so it must be set or dropped before SetRunning is called. SetRunning
 * decides which controls are enabled.
 */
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
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "lab/class_overlay.h"
#include "lab/fit_page.h"
#include "lab/lab_experiment.h"
#include "lab/lab_export.h"
#include "lab/lab_form.h"
#include "lab/save_names.h"
#include "lab/sweep_table.h"
#include "lab/watch_point.h"
#include "lab/work_with_progress.h"
#include "lecture/class_dialog.h"
#include "lecture/lecture_window.h"
#include "quillane/charts.h"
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
  // Rounds up before splitting into minutes, so 59.2 becomes 60 and reads "1 min 0 s", and a
  // remainder of 0.3 s reads "1 s" rather than "0 s".
  const auto whole = static_cast<long long>(std::ceil(seconds));
  if (whole < 60) return QStringLiteral("%1 s").arg(whole);
  return QStringLiteral("%1 min %2 s").arg(whole / 60).arg(whole % 60);
}

// The values are the indexes of the entries WatchBox adds to watchChoice_, as UpdateWatch casts
// the current index to this type. The two orders must change together.
enum WatchPick { ByNumber, SmallestZ, LargestZ };

}  // namespace

// The left side is built first, and its form is checked while the right side's widgets are still
// null. SetRunning skips those, and the call at the end of the constructor sets them.
LabWindow::LabWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Quillane Lab"));
  auto* splitter = new QSplitter(this);
  splitter->addWidget(LeftSide());
  splitter->addWidget(RightSide());
  // Both sides give way when the window narrows, the form less than the results.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
  splitter->setChildrenCollapsible(false);
  auto* pages = pages_ = new QTabWidget(this);
  pages->addTab(splitter, QStringLiteral("Batch"));
  fitPage_ = new FitPage(pages);
  pages->addTab(fitPage_, QStringLiteral("Fit"));
  setCentralWidget(pages);
  // Room for the window's frame and a panel of the desktop on a 1280 x 720 screen.
  QSize size(1240, 660);
  if (const QScreen* screen = QApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
  resize(size);
  AddExperimentMenu(
      *this,
      [this](const std::string& path) -> Result<> {
        const Result<CommandLine> experiment = ReadLabExperiment(path);
        if (!experiment) return PassOn(experiment);
        return ShowExperiment(*experiment);
      },
      // The page shown is the experiment saved.
      [this](const std::string& path) -> Result<> {
        if (pages_->currentWidget() == fitPage_) return fitPage_->SaveExperiment(path);
        // The seed is handed over once a batch has been run; before that firstSeed_ is still its
        // initial 0 and stands for nothing, so nullopt goes instead.
        return SaveExperiment(*form_, options_.runs ? std::optional(firstSeed_) : std::nullopt,
                              path);
      });
  timer_.setInterval(RefreshMs);
  connect(&timer_, &QTimer::timeout, this, &LabWindow::Refresh);
  // Return and the keypad's Enter are different keys to Qt, so both get a shortcut. The test of
  // run_ keeps them from starting a batch while one runs or while the form has a fault.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this, pages] {
      if (pages->currentWidget() != fitPage_ && run_->isEnabled()) Run();
    });
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          [this, pages] {
            if (pages->currentWidget() != fitPage_) Cancel();
          });
  // Lets eventFilter see the charts' resize events, which go to the chart widget and not to this
  // window.
  charts_->installEventFilter(this);
  // One account for the lab: the batch's form and the Fit page choose it together.
  connect(form_->AccountChoice(), &QComboBox::currentIndexChanged, fitPage_,
          [this](int) { fitPage_->SetAccount(form_->Account()); });
  // The two connections do not call each other without end: a combo box emits currentIndexChanged
  // when its index really changes, so the exchange stops once both show the same account.
  connect(fitPage_->AccountChoice(), &QComboBox::currentIndexChanged, form_,
          [this](int) { form_->SetAccount(fitPage_->Account()); });
  SetRunning(false);
}

// The call inside is qualified because this member hides the free function of the same name. Its
// error is passed on before the page is switched, so the user stays on the page they had.
Result<> LabWindow::ShowExperiment(const CommandLine& experiment) {
  const Result<LabPage> page = quillane::ShowExperiment(*form_, *fitPage_, experiment);
  if (!page) return PassOn(page);
  if (*page == LabPage::Fit) {
    pages_->setCurrentWidget(fitPage_);
    return {};
  }
  // Index 0 is the Batch page, which the constructor adds first.
  pages_->setCurrentIndex(0);
  // The sweep rows sit below the parameters: the form scrolls to those the file filled, once
  // it is laid out.
  if (const std::size_t rows = experiment.sweeps.size(); rows > 0)
    QTimer::singleShot(0, this, [this, rows] {
      // The last filled row is scrolled to first and the first row second, so where they do not
      // fit together the view ends at the first one.
      formScroll_->ensureWidgetVisible(form_->SweepFields(rows - 1).linked);
      formScroll_->ensureWidgetVisible(form_->SweepFields(0).parameter);
    });
  return {};
}

// A filter runs before the watched widget handles the event, so the redraw is posted with a zero
// timer and finds the charts at their new size. Nothing is redrawn before the first batch, as
// DrawCharts needs one. The event itself is passed on.
bool LabWindow::eventFilter(QObject* watched, QEvent* event) {
  // Fonts and tick labels follow the charts' size, so they are laid out again at a new size.
  if (watched == charts_ && event->type() == QEvent::Resize && !options_.points.empty())
    QTimer::singleShot(0, this, [this] { DrawCharts(); });
  return QMainWindow::eventFilter(watched, event);
}

// The charts no longer show what the form says once it differs from the last batch's.
void LabWindow::UpdateStale() {
  // The comparison is with the arguments Run stored, so undoing an edit hides the banner again.
  // While a batch runs the charts are its own and count as current.
  const bool stale = !options_.points.empty() && !Running() && form_->Arguments() != lastArguments_;
  stale_->setVisible(stale);
  charts_->setEnabled(!stale);
}

// Defined here because the header only declares TForm1 and LectureWindow, and the unique_ptr
// members need the complete types to delete them.
LabWindow::~LabWindow() = default;

QWidget* LabWindow::LeftSide() {
  auto* side = new QWidget(this);
  auto* layout = new QVBoxLayout(side);
  form_ = new LabForm(side);
  auto* scroll = formScroll_ = new QScrollArea(side);
  scroll->setWidget(form_);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The form's preferred width counts up to 280: a hint of 400 gives a minimum of 304, a hint of
  // 200 gives 224. With the horizontal scroll bar off, the resizable form is laid out to the width
  // there is.
  scroll->setMinimumWidth(std::min(form_->sizeHint().width(), 280) + 24);
  scroll->setMinimumHeight(120);
  layout->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  run_ = new QPushButton(QStringLiteral("Run"), side);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), side);
  buttons->addWidget(run_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  layout->addWidget(WatchBox());
  connect(run_, &QPushButton::clicked, this, &LabWindow::Run);
  connect(cancel_, &QPushButton::clicked, this, &LabWindow::Cancel);
  // formValid_ is stored first, since SetRunning reads it for the Run button. Passing Running()
  // keeps the state as it is and brings the buttons and the stale banner up to date after an edit.
  connect(form_, &LabForm::Checked, this, [this](bool valid) {
    formValid_ = valid;
    SetRunning(Running());
  });
  // Comes after the connection, so that the first result reaches formValid_, and after the buttons
  // and the watch box are made, which SetRunning then uses.
  form_->Check();
  return side;
}

QWidget* LabWindow::RightSide() {
  auto* side = new QWidget(this);
  auto* layout = new QVBoxLayout(side);
  auto* progressRow = new QHBoxLayout;
  progressBar_ = new QProgressBar(side);
  // Progress is in thousandths, the scale ShowProgress computes; the run counts themselves are
  // 64-bit and could exceed the bar's int.
  progressBar_->setRange(0, 1000);
  progressBar_->setValue(0);
  status_ = new QLabel(side);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setWordWrap(true);
  progressRow->addWidget(progressBar_, 1);
  progressRow->addWidget(status_, 2);
  layout->addLayout(progressRow);

  auto* measureRow = new QHBoxLayout;
  measure_ = new QComboBox(side);
  for (SweepMeasure m : AllSweepMeasures)
    measure_->addItem(QString::fromUtf8(MeasureName(m).data()));
  // As wide as its longest measure, which a shorter box would cut ("share to B minus present…").
  measure_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  measure_->setToolTip(
      QStringLiteral("The measure charted for a sweep of two parameters, and for a sweep of one "
                     "where its three charts do not fit side by side"));
  measureRow->addWidget(new QLabel(QStringLiteral("Chart of:"), side));
  measureRow->addWidget(measure_);
  measureRow->addStretch();
  loadClass_ = new QPushButton(QStringLiteral("Load class..."), side);
  loadClass_->setToolTip(
      QStringLiteral("A class's answers, a row per student in the fit's data format, set against "
                     "the batch: its means on the charts, its figures beside the model's"));
  measureRow->addWidget(loadClass_);
  layout->addLayout(measureRow);
  connect(loadClass_, &QPushButton::clicked, this, &LabWindow::ChooseClass);
  classLine_ = new QLabel(side);
  classLine_->setWordWrap(true);
  classLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  classLine_->setStyleSheet(QStringLiteral("QLabel { color: #8a3c00; }"));
  classLine_->setVisible(false);
  layout->addWidget(classLine_);
  // Connected after the measures are added: the first item moves the index from -1 to 0, and the
  // signal would call DrawCharts while charts_ is still null.
  connect(measure_, &QComboBox::currentIndexChanged, this, [this] { DrawCharts(); });

  stale_ = new QLabel(QStringLiteral("These charts show the previous settings"), side);
  stale_->setStyleSheet(
      QStringLiteral("QLabel { background: #fff3cd; color: #664d03; padding: 3px; }"));
  stale_->setVisible(false);
  layout->addWidget(stale_);

  auto* split = new QSplitter(Qt::Vertical, side);
  charts_ = new QCustomPlot(split);
  // Set, so that the layouts do not take the charts' own minimum, which grows with their texts
  // (the texts are laid out again to the width the charts get).
  charts_->setMinimumSize(240, 220);
  split->addWidget(charts_);
  split->addWidget(SummaryBox());
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  // The starting sizes have the ratio of the stretch factors, 3 to 2, so resizing the window keeps
  // the proportions it opened with.
  split->setSizes({600, 400});
  split->setChildrenCollapsible(false);
  layout->addWidget(split, 1);
  return side;
}

QWidget* LabWindow::SummaryBox() {
  auto* box = new QWidget(this);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  results_ = new QTabWidget(box);
  summary_ = new QPlainTextEdit(box);
  summary_->setReadOnly(true);
  summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
  summary_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  table_ = new QTableWidget(box);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  results_->addTab(summary_, QStringLiteral("Summary"));
  results_->addTab(table_, QStringLiteral("Table"));
  layout->addWidget(results_, 1);
  auto* buttons = new QVBoxLayout;
  copy_ = new QPushButton(QStringLiteral("Copy"), box);
  copy_->setToolTip(QStringLiteral("Copies the summary as text"));
  copyTable_ = new QPushButton(QStringLiteral("Copy table"), box);
  copyTable_->setToolTip(
      QStringLiteral("Copies the table as tab-separated values, which a spreadsheet pastes into "
                     "cells"));
  exportRuns_ = new QPushButton(QStringLiteral("Export runs CSV..."), box);
  exportPoints_ = new QPushButton(QStringLiteral("Export points CSV..."), box);
  exportCharts_ = new QPushButton(QStringLiteral("Export charts..."), box);
  for (QPushButton* b : {copy_, copyTable_, exportRuns_, exportPoints_, exportCharts_})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(copy_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(summary_->toPlainText()); });
  connect(copyTable_, &QPushButton::clicked, this, [this] {
    // The table is built again from the batch's results, not read back from the widget's cells.
    QApplication::clipboard()->setText(TabSeparated(PointsTableOf(LastDesign(), progress_.points)));
  });
  // Connects an export button to a file dialog and then to one of the export methods, given as a
  // member pointer. The inner lambda outlives this function, so it copies what it uses; the string
  // views copy no text and need arguments that last, such as the literals below.
  const auto save = [this](QPushButton* button, std::string_view holds, std::string_view extension,
                           const QString& filters, auto write) {
    connect(button, &QPushButton::clicked, this, [=, this] {
      QString filter;
      const QString file = QFileDialog::getSaveFileName(
          this, button->text(), ProposedFileName(LastDesign(), holds, extension), filters, &filter);
      // An empty name means that the dialog was cancelled. The filter the user picked goes along
      // with the name, as it tells which extension was meant.
      if (!file.isEmpty()) (this->*write)(WithExtension(file, filter, filters));
    });
  };
  const QString csv = QStringLiteral("CSV (*.csv)");
  save(exportRuns_, "runs", "csv", csv, &LabWindow::ExportRunsCsv);
  save(exportPoints_, "points", "csv", csv, &LabWindow::ExportPointsCsv);
  save(exportCharts_, "charts", "png", QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"),
       &LabWindow::ExportCharts);
  return box;
}

QWidget* LabWindow::WatchBox() {
  auto* box = new QGroupBox(QStringLiteral("Watch a run"), this);
  auto* layout = new QVBoxLayout(box);
  watchChoice_ = new QComboBox(box);
  watchChoice_->addItems({QStringLiteral("run number"), QStringLiteral("smallest z_A"),
                          QStringLiteral("largest z_A")});
  watchRun_ = new QSpinBox(box);
  // Run and point stay at 0 until UpdateWatch sets their ranges from a batch.
  watchRun_->setRange(0, 0);
  watchRun_->setPrefix(QStringLiteral("run "));
  watchPoint_ = new QSpinBox(box);
  watchPoint_->setRange(0, 0);
  watchPoint_->setPrefix(QStringLiteral("point "));
  watchPoint_->setToolTip(QStringLiteral("The point of the sweep, as numbered in its table"));
  watch_ = new QPushButton(QStringLiteral("Watch run ..."), box);
  watch_->setToolTip(
      QStringLiteral("Opens the animated window; its next Start replays the run's seed at the "
                     "point's parameters. For points with the standard numbers of behaviours "
                     "and features."));
  lecture_ = new QPushButton(QStringLiteral("Lecture view ..."), box);
  lecture_->setToolTip(
      QStringLiteral("Opens the run step by step in the lecture view, scaled for a room. For "
                     "the default parameters."));
  auto* pick = new QHBoxLayout;
  pick->addWidget(watchChoice_);
  pick->addWidget(watchPoint_);
  pick->addWidget(watchRun_);
  layout->addLayout(pick);
  auto* open = new QHBoxLayout;
  open->addWidget(watch_);
  open->addWidget(lecture_);
  layout->addLayout(open);
  connect(watchChoice_, &QComboBox::currentIndexChanged, this, [this] { UpdateWatch(); });
  connect(watchPoint_, &QSpinBox::valueChanged, this, [this] { UpdateWatch(); });
  connect(watch_, &QPushButton::clicked, this, &LabWindow::Watch);
  connect(lecture_, &QPushButton::clicked, this, &LabWindow::WatchLecture);
  return box;
}

QString LabWindow::Summary() const {
  return summary_->toPlainText();
}

// Sets what can be used, from the state given, formValid_ and the last batch. It runs on each
// check of the form, when a batch starts and when it ends. The null tests are for the call made
// from LeftSide, before the right side exists.
void LabWindow::SetRunning(bool running) {
  form_->setEnabled(!running);
  run_->setEnabled(!running && formValid_);
  cancel_->setEnabled(running);
  // A cancelled batch ends as Stopped and does not count as done, so copying and exporting stay
  // disabled for its partial results.
  const bool done = !running && progress_.end == BatchEnd::Completed;
  for (QPushButton* b : {copy_, copyTable_, exportRuns_, exportPoints_, exportCharts_})
    if (b) b->setEnabled(done);
  // Without a sweep there is no measure to choose. This also keeps the box disabled before the
  // first batch, when DrawCharts could not be called.
  if (measure_) measure_->setEnabled(!options_.sweeps.empty());
  if (watch_) UpdateWatch();
  if (stale_) UpdateStale();
}

// Sets the flag closeEvent looks at: a window on which this was not called neither reads nor
// writes the stored settings.
void LabWindow::RememberSettings() {
  RestoreForm(*form_);
  remember_ = true;
}

void LabWindow::Run() {
  if (Running()) return;
  Result<SimOptions> parsed = form_->Options();
  // With a fault in the form the last batch's options and results stay untouched.
  if (!parsed) return;
  options_ = std::move(*parsed);
  lastArguments_ = form_->Arguments();
  // A seed taken from the clock is kept as well, so the batch can be repeated for the runs CSV and
  // its runs replayed in the watch windows.
  firstSeed_ = options_.seed ? *options_.seed : SeedFromClock();
  // Clearing the progress also clears its end, which is what disables the exports of the previous
  // batch in SetRunning.
  progress_ = {};
  summary_->clear();
  table_->setRowCount(0);
  // Created before SetRunning, since UpdateWatch and UpdateStale ask Running(), which tests this
  // pointer.
  batch_ = std::make_unique<LabBatch>(LastBatch());
  SetRunning(true);
  Refresh();
  timer_.start();
}

// Asks the batch to stop and returns; batch_ stays until a later Refresh sees the end and calls
// Finished. Without a batch it does nothing.
void LabWindow::Cancel() {
  if (batch_) batch_->Cancel();
}

// Finished comes last because it drops batch_, which ShowProgress still reads. The final results
// are thus drawn before the batch is gone.
void LabWindow::Refresh() {
  if (!batch_) return;
  batch_->Update(progress_);
  ShowProgress();
  DrawCharts();
  if (progress_.end) Finished();
}

// Needs a batch, for its number of work items. The rate is the average since the start: 2500 of
// 10000 runs in 5 s gives 500 runs/s, a bar at 250 of 1000 and 7500 / 500 = 15 s left. A rate of 0
// leaves out the time left, which would divide by it.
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
// A sweep of one parameter shows every measure of the picture where they fit side by side, and
// the chosen one where they do not; a sweep of two, the chosen one.
std::span<const SweepMeasure> LabWindow::ShownMaps() const {
  // With three measures of 280 pixels the charts must be at least 840 wide to stand side by side,
  // so a resize can switch between one chart and three.
  const bool fit = charts_->width() >= static_cast<int>(SweepMeasures.size()) * SweepPanelWidth;
  if (options_.sweeps.size() == 1 && fit) return SweepMeasures;
  // The box was filled from AllSweepMeasures in order, so its index is the measure's place there.
  // An index of -1, for no choice, is taken as the first.
  const auto chosen = static_cast<std::size_t>(std::max(0, measure_->currentIndex()));
  return std::span<const SweepMeasure>(AllSweepMeasures).subspan(chosen, 1);
}

// Needs options_ from a batch, as LastDesign reads its number of runs. The class is drawn after
// the charts because its marks go on top of what was just laid out. The queued replot waits for
// the event loop, so several redraws in a row cost one painting.
void LabWindow::DrawCharts() {
  const std::string caption = ChartCaption(LastDesign());
  quillane::DrawCharts(*charts_, {options_.sweeps, options_.points, progress_.points, caption},
                       ShownMaps());
  ShowClass();
  charts_->replot(QCustomPlot::rpQueuedReplot);
}

// The class on the charts drawn, where it answered the design of every point, and in its line.
void LabWindow::ShowClass() {
  classLine_->setVisible(class_.has_value());
  if (!class_) return;
  // The test for points is needed because all_of is true for an empty range, which would make a
  // class fit when there is no batch. The points are checked one by one, as a sweep may change the
  // counts from point to point.
  const bool fits = !options_.points.empty() &&
                    std::ranges::all_of(options_.points, [this](const ModelParameters& point) {
                      return ClassFits(*class_, point);
                    });
  if (fits) DrawClass(*charts_, *class_, options_.sweeps, ShownMaps());
  // The class is set beside the model's figures for a batch without a sweep; with several points
  // there is no single one to compare, and the line gets a null pointer.
  const bool one = fits && options_.sweeps.empty() && !progress_.points.empty();
  QString line = quillane::ClassLine(*class_, one ? &progress_.points.front() : nullptr);
  if (!fits && !options_.points.empty())
    line +=
        QStringLiteral(" Not on the charts: the batch presents other counts than the class saw.");
  classLine_->setText(line);
}

Result<> LabWindow::LoadClass(const std::string& path) {
  // The rows are read for the design the batch shown runs, or else the form's.
  ModelParameters design;
  // A form with a fault leaves the design at its defaults. For a sweep the first point stands for
  // the batch, and ShowClass then checks the others.
  if (!options_.points.empty())
    design = options_.points.front();
  else if (const Result<SimOptions> form = form_->Options(); form)
    design = form->parameters;
  Result<ObservedData> read = ReadFitData(path, design);
  if (!read) return PassOn(read);
  // Replaced after the file has been read in full, so a failed load keeps the class shown before.
  // The design is stored with the answers it was read for.
  class_ = LabClass{std::move(*read), design};
  // With no batch yet there are no charts to mark and DrawCharts cannot be called, so just the
  // class's line is shown.
  if (options_.points.empty()) {
    ShowClass();
    return {};
  }
  DrawCharts();
  return {};
}

void LabWindow::ChooseClass() {
  lecture::ChooseClassFile(*this, [this](const std::string& path) { return LoadClass(path); });
}

// Reached from Refresh for completed and stopped batches alike. A stopped one leaves the summary
// and table empty, as Run cleared them, while the charts keep the points gathered so far. batch_
// is dropped before SetRunning, which would otherwise still find the window running.
void LabWindow::Finished() {
  timer_.stop();
  batch_.reset();
  if (progress_.end == BatchEnd::Completed) {
    summary_->setPlainText(Text(ReportText(LastDesign(), progress_.points)));
    ShowPointsTable(*table_, PointsTableOf(LastDesign(), progress_.points));
    results_->setCurrentWidget(options_.sweeps.empty() ? static_cast<QWidget*>(summary_) : table_);
  }
  SetRunning(false);
}

// The animated window draws only the standard numbers of behaviours and features, and the
// lecture view runs only the default parameters. The smallest and largest z_A are those of the
// first point.
void LabWindow::UpdateWatch() {
  const bool done = !Running() && progress_.end == BatchEnd::Completed;
  // Points are numbered from 0: 21 points give 0 to 20. Raising the count to 1 before subtracting
  // keeps an empty list from wrapping round in the unsigned type, and the cap fits the spin box's
  // int. If the new range moves the value, its signal calls this method again, which ends there as
  // the range is then already set.
  watchPoint_->setRange(0, static_cast<int>(std::min<std::size_t>(
                               std::max<std::size_t>(options_.points.size(), 1) - 1, INT32_MAX)));
  const auto pick = static_cast<WatchPick>(watchChoice_->currentIndex());
  // A marked run belongs to point 0, so at another point the smallest and largest choices disable
  // both watch buttons.
  const bool point = done && (pick == ByNumber || watchPoint_->value() == 0);
  const bool can = point && Watchable(WatchedDesign());
  const bool lecture = point && WatchedDesign() == ModelParameters{};
  for (QWidget* w : std::initializer_list<QWidget*>{watchChoice_, watchRun_, watchPoint_})
    w->setEnabled(done);
  watchPoint_->setVisible(options_.points.size() > 1);
  watch_->setEnabled(can);
  lecture_->setEnabled(lecture);
  // From here on a batch has completed, so options_.runs holds a number and can be read.
  if (!done) return;
  // 10000 runs give the numbers 0 to 9999.
  watchRun_->setRange(0, static_cast<int>(std::min<std::uint64_t>(*options_.runs - 1, INT32_MAX)));
  const std::optional<MarkedRun>& marked =
      pick == SmallestZ ? progress_.smallest : progress_.largest;
  // For a marked run the box shows its number but does not let it be edited, so the number and the
  // choice beside it agree.
  watchRun_->setReadOnly(pick != ByNumber);
  if (pick != ByNumber && marked) watchRun_->setValue(static_cast<int>(marked->run));
}

void LabWindow::Watch() {
  // The slot can be called without its button, so the state is worked out afresh and the button's
  // own condition decides.
  UpdateWatch();
  if (!watch_->isEnabled()) return;
  const auto run = static_cast<std::uint64_t>(watchRun_->value());
  // Assigning the new window destroys the one opened before, so there is one at a time.
  watched_ = vcl::NewForm<ui::TForm1>();
  watched_->UseDesign(WatchedDesign());
  // A run's seed is the batch's first seed plus its number: with first seed 100, run 7 replays
  // seed 107. The point does not enter into it, so the same run number at two points shares its
  // seed.
  watched_->ReplayOnNextStart(firstSeed_ + run);
  watched_->Show();
}

void LabWindow::WatchLecture() {
  UpdateWatch();
  if (!lecture_->isEnabled()) return;
  const auto run = static_cast<std::uint64_t>(watchRun_->value());
  // Takes a seed and no design, which is enough because UpdateWatch enables this button for the
  // default parameters alone.
  lectureView_ = std::make_unique<lecture::LectureWindow>(firstSeed_ + run);
  lectureView_->show();
}

// Falls back to the defaults when the point is not in the list, as before the first batch.
ModelParameters LabWindow::WatchedDesign() const {
  const auto point = static_cast<std::size_t>(watchPoint_->value());
  return point < options_.points.size() ? options_.points[point] : ModelParameters{};
}

Batch LabWindow::LastBatch() const {
  return BatchOf(options_, firstSeed_);
}

// Reads options_.runs without a test, so a batch must have been started before this is called.
BatchDesign LabWindow::LastDesign() const {
  return {options_.parameters, options_.sweeps, options_.points, firstSeed_, *options_.runs};
}

bool LabWindow::Report(const QString& file, const Result<>& written) {
  if (written) return true;
  QMessageBox::warning(
      this, QStringLiteral("Export"),
      QStringLiteral("Cannot write %1:\n%2").arg(file, Text(written.error().message)));
  return false;
}

// Every export opens and writes its file on a thread of its own, with a progress dialog that can
// cancel it: a FIFO that nobody reads holds up only that thread, until the user gives up on it.
bool LabWindow::Export(const QString& name, std::uint64_t steps, const ExportWork& write) {
  const WorkEnd end = RunWithProgress(this, QStringLiteral("Export"),
                                      QStringLiteral("Writing %1 ...").arg(name), steps, write);
  // An export the user cancelled returns false without a message box, since the user already
  // knows; a failure is reported.
  return !end.cancelled && Report(name, end.result);
}

// The batch is run again to write its rows, which takes as long as the batch did.
bool LabWindow::ExportRunsCsv(const QString& name) {
  // The steps are the work items of the whole design, so the progress dialog advances with the
  // runs as they are repeated.
  return Export(name, LastDesign().WorkItems(),
                [&](const std::atomic<bool>& stop, std::atomic<std::uint64_t>& done) {
                  return WriteRunsCsv(options_, firstSeed_, name.toStdString(), stop, done);
                });
}

bool LabWindow::ExportPointsCsv(const QString& name) {
  // Counted as a single step: the results are already in progress_.points and no run is repeated.
  return Export(name, 1, [&](const std::atomic<bool>& stop, std::atomic<std::uint64_t>&) {
    return WritePointsCsv(options_, firstSeed_, name.toStdString(), progress_.points, stop);
  });
}

// The picture is drawn here, as drawing belongs to the window's thread; only the file is written
// on the export's.
bool LabWindow::ExportCharts(const QString& name) {
  // The format comes from the name's ending and is settled before drawing, so an unknown ending is
  // reported without creating a file.
  const std::optional<ChartFormat> format = ChartFormatOf(name.toStdString());
  if (!format) return Report(name, Failed("the name must end in .png, .svg or .pdf"));
  const BatchDesign design = LastDesign();
  const std::string caption = ChartCaption(design);
  const Result<std::string> picture =
      ChartPicture({design.sweeps, design.points, progress_.points, caption}, *format);
  if (!picture) return Report(name, Failed(picture.error().message + " for " + name.toStdString()));
  return Export(name, 1, [&](const std::atomic<bool>& stop, std::atomic<std::uint64_t>&) {
    OutputFile file(name.toStdString(), OutputFile::Temporary::Unnamed, &stop);
    return Then(file.Status(), [&] { return WriteWhole(file, *picture); });
  });
}

// The timer stops first, so that no Refresh comes while the window shuts down. The replay windows
// are closed too, as they are windows of their own and would stay open after the lab.
void LabWindow::closeEvent(QCloseEvent* event) {
  timer_.stop();
  batch_.reset();  // cancels and waits for the workers
  if (watched_) watched_->Close();
  if (lectureView_) lectureView_->close();
  if (remember_) RememberForm(*form_);
  event->accept();
}

}  // namespace quillane
