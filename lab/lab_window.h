#pragma once

#include <QMainWindow>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "cli/sim_options.h"
#include "lab/class_overlay.h"
#include "lab/lab_batch.h"
#include "quillane/charts.h"
#include "quillane/output.h"

class QComboBox;
class QCustomPlot;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QScrollArea;
class QTabWidget;
class QTableWidget;

namespace quillane {

class FitPage;
class LabForm;
namespace ui {
class TForm1;
}
namespace lecture {
class LectureWindow;
}

// The lab: a batch or a sweep set up in the form runs on worker threads through the batch engine
// while its charts fill in; its summary is quillane-sim's, and its files are quillane-sim's too.
class LabWindow : public QMainWindow {
  Q_OBJECT

 public:
  // How often the charts and the progress are brought up to date while a batch runs.
  static constexpr int RefreshMs = 200;
  // The least width of a chart of a sweep of one parameter shown beside the others.
  static constexpr int SweepPanelWidth = 280;

  explicit LabWindow(QWidget* parent = nullptr);
  ~LabWindow() override;

  LabForm* Form() const { return form_; }
  // The "Fit" page beside the batch's.
  FitPage* Fit() const { return fitPage_; }
  // The batch's page and the Fit page.
  QTabWidget* Pages() const { return pages_; }
  // Shows an experiment read by ReadLabExperiment on its page: a batch in the form, a fit on the
  // Fit page; the error is ShowExperiment's, and then nothing has changed.
  Result<> ShowExperiment(const CommandLine& experiment);
  QPushButton* RunButton() const { return run_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* CopyButton() const { return copy_; }
  QPushButton* CopyTableButton() const { return copyTable_; }
  QSpinBox* WatchPoint() const { return watchPoint_; }
  QTableWidget* Table() const { return table_; }
  // The banner over charts that no longer match the form.
  QLabel* StaleMarker() const { return stale_; }
  QPushButton* WatchButton() const { return watch_; }
  QPushButton* LectureButton() const { return lecture_; }
  QComboBox* WatchChoice() const { return watchChoice_; }
  QSpinBox* WatchRun() const { return watchRun_; }
  QComboBox* MapMeasure() const { return measure_; }
  QCustomPlot* Charts() const { return charts_; }
  QString Summary() const;
  // The last batch: its options and what it gathered.
  const SimOptions& Options() const { return options_; }
  const LabProgress& Progress() const { return progress_; }
  bool Running() const { return batch_ != nullptr; }
  // The main window opened by "Watch run ...", if any.
  ui::TForm1* Watched() const { return watched_.get(); }
  // A class's answers (a per-participant CSV in the fit's data format) set against the batch shown:
  // read for the design of the batch shown (or the form's), marked on its charts, said in a line
  // under the chart choice. The error names the file, the line and the column.
  Result<> LoadClass(const std::string& path);
  const std::optional<LabClass>& Class() const { return class_; }
  QLabel* ClassLine() const { return classLine_; }
  QPushButton* LoadClassButton() const { return loadClass_; }
  // The lecture view opened by "Lecture view", if any.
  lecture::LectureWindow* Lecture() const { return lectureView_.get(); }

  // The exports of the last batch to the file; a failure is shown in a message box naming the
  // file and the reason, and nothing is left under its name. True when written.
  bool ExportRunsCsv(const QString& file);
  bool ExportPointsCsv(const QString& file);
  bool ExportCharts(const QString& file);

  // Restores the form as the last session left it, and keeps it for the next when closed.
  void RememberSettings();

 public slots:
  void Run();
  void Cancel();
  void Watch();
  void WatchLecture();
  void ChooseClass();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* LeftSide();
  QWidget* RightSide();
  QWidget* SummaryBox();
  QWidget* WatchBox();
  void Refresh();
  void Finished();
  void DrawCharts();
  void ShowClass();
  void ShowProgress();
  void SetRunning(bool running);
  void UpdateWatch();
  void UpdateStale();
  ModelParameters WatchedDesign() const;
  bool Report(const QString& file, const Result<>& written);
  using ExportWork =
      std::function<Result<>(const std::atomic<bool>& stop, std::atomic<std::uint64_t>& done)>;
  bool Export(const QString& name, std::uint64_t steps, const ExportWork& write);
  // The last batch as the engine runs it, and its design.
  Batch LastBatch() const;
  BatchDesign LastDesign() const;
  std::span<const SweepMeasure> ShownMaps() const;

  LabForm* form_ = nullptr;
  FitPage* fitPage_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QScrollArea* formScroll_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* status_ = nullptr;
  QCustomPlot* charts_ = nullptr;
  QComboBox* measure_ = nullptr;
  QPlainTextEdit* summary_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* copyTable_ = nullptr;
  QTabWidget* results_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* stale_ = nullptr;
  QSpinBox* watchPoint_ = nullptr;
  std::vector<std::string> lastArguments_;
  QPushButton* exportRuns_ = nullptr;
  QPushButton* exportPoints_ = nullptr;
  QPushButton* exportCharts_ = nullptr;
  QComboBox* watchChoice_ = nullptr;
  QSpinBox* watchRun_ = nullptr;
  QPushButton* watch_ = nullptr;
  QPushButton* lecture_ = nullptr;
  QPushButton* loadClass_ = nullptr;
  QLabel* classLine_ = nullptr;
  std::optional<LabClass> class_;
  QTimer timer_;

  SimOptions options_;
  std::uint64_t firstSeed_ = 0;
  bool formValid_ = false;
  bool remember_ = false;
  LabProgress progress_;
  std::unique_ptr<LabBatch> batch_;
  std::unique_ptr<ui::TForm1> watched_;
  std::unique_ptr<lecture::LectureWindow> lectureView_;
};

}  // namespace quillane
