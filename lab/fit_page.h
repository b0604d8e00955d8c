#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/command_line.h"
#include "quillane/fit.h"
#include "quillane/job.h"
#include "quillane/request.h"

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace quillane {

// The lab's "Fit" page: a researcher's data (a per-participant CSV, or typed means and their
// number of participants), the free parameters with their ranges and the fit's settings, run on
// worker threads as `quillane-sim fit` runs it; the marginal posteriors are redrawn after every
// generation, and the summary, the posterior CSV and the charts are what the command writes.
// The account fitted is chosen on the page, each with its own free parameters; the accounts
// ticked under "Compare accounts" are compared on the data as `quillane-sim compare` compares
// them, each with the free parameters ticked for it.
class FitPage : public QWidget {
  Q_OBJECT

 public:
  // How often the page looks for a new generation while a fit runs.
  static constexpr int RefreshMs = 200;

  // One row of the free parameters: ticked when free, with its prior's range.
  struct FreeRow {
    QCheckBox* free = nullptr;
    QLineEdit* low = nullptr;
    QLineEdit* high = nullptr;
  };

  explicit FitPage(QWidget* parent = nullptr);
  ~FitPage() override;

  QRadioButton* FileChoice() const { return fileChoice_; }
  QRadioButton* MeansChoice() const { return meansChoice_; }
  QLineEdit* DataFile() const { return dataFile_; }
  QLineEdit* Means() const { return means_; }
  QLineEdit* Participants() const { return participants_; }
  QLineEdit* Settings() const { return settings_; }
  QComboBox* AccountChoice() const { return account_; }
  AccountId Account() const;
  void SetAccount(AccountId account);
  // The row of a free parameter of the account chosen, or of `account`.
  const FreeRow& Row(std::string_view parameter) const { return Row(Account(), parameter); }
  const FreeRow& Row(AccountId account, std::string_view parameter) const;
  // Whether the page offers the parameter as a free one of the account chosen.
  bool Offers(std::string_view parameter) const { return RowsOf(Account()).contains(parameter); }
  // Whether the account is ticked for a comparison, and the button that compares those ticked.
  QCheckBox* Compared(AccountId account) const {
    return compared_[static_cast<std::size_t>(account)];
  }
  QPushButton* CompareButton() const { return compare_; }
  QLineEdit* Particles() const { return particles_; }
  QLineEdit* MaxSimulations() const { return maxSimulations_; }
  QLineEdit* Seed() const { return seed_; }
  QLineEdit* Threads() const { return threads_; }
  QPushButton* RunButton() const { return run_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* CopyButton() const { return copy_; }
  QPushButton* SaveExperimentButton() const { return saveExperiment_; }
  // The outputs of the experiment file opened last, which its saved experiment names again.
  QLabel* OutputsLabel() const { return outputsLabel_; }
  QCustomPlot* Charts() const { return charts_; }
  QString Summary() const;
  QString Status() const;
  bool Running() const { return worker_.has_value(); }
  // The generations drawn so far of the fit that runs or ran last.
  int GenerationsShown() const { return generationsShown_; }

  // Writes the last fit's posterior CSV or charts to the file; the status names the file and the
  // reason when that fails, and nothing is left under its name. True when written.
  bool ExportPosterior(const QString& file);
  bool ExportCharts(const QString& file);

  // Fills the page with a fit's experiment (a checked fit request): its data, design, free
  // parameters with their ranges, particles, budget, seed, threads and outputs. A free parameter
  // the page does not offer is refused and the page left as it was.
  Result<> Fill(const Request& experiment);
  // Writes the page's fit as an experiment file, whole or not at all, with the outputs of the
  // file opened last. Without a seed in the form, the seed of the fit shown is written.
  Result<> SaveExperiment(const std::string& path) const;

 public slots:
  void Run();
  void Cancel();
  // Compares the accounts ticked, with a progress dialog whose Cancel stops it; its summary and
  // the charts of its most probable account are shown as a fit's.
  void Compare();

 private:
  using Rows = std::map<std::string, FreeRow, std::less<>>;
  const Rows& RowsOf(AccountId account) const { return rows_[static_cast<std::size_t>(account)]; }
  QWidget* FreeRows(AccountId account);
  QWidget* CompareBox();
  // The command line's arguments of the form's data and design, of the account's free
  // parameters, and of the settings (particles, budget, seed, threads).
  Result<std::vector<std::string>> DataArguments() const;
  std::vector<std::string> FreeArguments(AccountId account) const;
  std::vector<std::string> SettingsArguments() const;
  Result<CommandLine> CompareOptionsOfForm() const;
  bool ExportOutput(std::optional<std::string> Request::*output, const QString& file);
  class Observer;
  QWidget* DataBox();
  QWidget* FreeBox();
  QWidget* SettingsBox();
  QWidget* ResultSide();
  // The fit the form asks for, checked as the command line checks it; the error is its line.
  Result<CommandLine> OptionsOfForm() const;
  Result<FitRequest> RequestOfForm() const;
  void Refresh();
  void Finished();
  void SetRunning(bool running);
  void ShowError(const std::string& message);
  // Marks the field of the form a refused request is about (none for ""), clearing the others.
  void MarkField(const std::string& field);
  QLineEdit* FieldOf(const std::string& field) const;

  QRadioButton* fileChoice_ = nullptr;
  QRadioButton* meansChoice_ = nullptr;
  QLineEdit* dataFile_ = nullptr;
  QLineEdit* means_ = nullptr;
  QLineEdit* participants_ = nullptr;
  QLineEdit* settings_ = nullptr;
  QComboBox* account_ = nullptr;
  QStackedWidget* freeStack_ = nullptr;
  std::array<Rows, Accounts.size()> rows_;
  std::array<QCheckBox*, Accounts.size()> compared_{};
  QPushButton* compare_ = nullptr;
  QLineEdit* particles_ = nullptr;
  QLineEdit* maxSimulations_ = nullptr;
  QLineEdit* seed_ = nullptr;
  QLineEdit* threads_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* saveExperiment_ = nullptr;
  QLabel* outputsLabel_ = nullptr;
  Request outputs_;  // posteriorCsv and plot of the experiment opened last
  QLabel* status_ = nullptr;
  QCustomPlot* charts_ = nullptr;
  QPlainTextEdit* summary_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* exportPosterior_ = nullptr;
  QPushButton* exportCharts_ = nullptr;
  QTimer timer_;

  // The fit on its worker thread, and what it hands over.
  FitRequest request_;
  std::atomic<bool> stop_ = false;
  std::optional<std::jthread> worker_;
  std::unique_ptr<Observer> observer_;
  std::mutex mutex_;
  std::optional<Population> latest_;
  std::optional<GenerationRecord> latestRecord_;
  std::optional<Result<FitResult>> outcome_;
  std::optional<FitResult> result_;
  int generationsShown_ = 0;
};

}  // namespace quillane
