#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "base/limits.h"
#include "cli/sim_options.h"
#include "quillane/parameters.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillane {

// The left side of the lab: the account that runs the batch (from the table of accounts) and its
// parameters (from the parameter table, at their defaults, the range in each tooltip), the runs,
// seed and threads of the batch, and as many swept parameters as a batch takes, each with the
// parameters linked to it. What it holds is read as quillane-sim would read the same command
// line, so an entry it refuses gets the command line's message. A field keeps its value while
// another account is chosen, so the parameters two accounts share keep theirs.
class LabForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int DefaultRuns = 10000;

  explicit LabForm(QWidget* parent = nullptr);

  // The command line that the form stands for (without the program's name).
  std::vector<std::string> Arguments() const;
  // The batch as quillane-sim reads the form; `error` is the first fault.
  Result<SimOptions> Options() const;

  QComboBox* AccountChoice() const { return account_; }
  AccountId Account() const;
  // Chooses the account: its parameters shown, the others hidden and left out of the batch.
  void SetAccount(AccountId account);
  // Whether the form shows the parameter: the chosen account reads it.
  bool Shows(const ParameterInfo& p) const { return Uses(Account(), p); }

  QLineEdit* ParameterField(std::string_view name) const;
  QLineEdit* RunsField() const { return runs_; }
  QLineEdit* SeedField() const { return seed_; }
  QLineEdit* ThreadsField() const { return threads_; }
  // A sweep's row: the parameter ("" for none) and its from, to and step (or its values in
  // `from`, V1,V2,..., with `to` and `step` empty), and the parameters linked to it, NAME=VALUES
  // as --link takes them, separated by spaces.
  struct SweepRow {
    QComboBox* parameter;
    QLineEdit* from;
    QLineEdit* to;
    QLineEdit* step;
    QLineEdit* linked;
  };
  static constexpr std::size_t SweepRows = MaxSweeps;
  const SweepRow& SweepFields(std::size_t i) const { return sweeps_.at(i); }
  QPushButton* DefaultsButton() const { return defaults_; }
  // The message under the form: the first fault, or "".
  QString Message() const;

 signals:
  // Emitted after every change, with whether the form makes a batch that can run.
  void Checked(bool valid);

 public slots:
  // Every parameter back to its default; runs, seed, threads and sweeps are kept.
  void SetDefaults();
  // Marks the faulty fields and shows the first fault.
  void Check();

 private:
  QWidget* ParametersBox();
  // Shows the chosen account's parameters and offers them to the sweeps.
  void ShowAccount();
  QWidget* BatchBox();
  QWidget* SweepsBox();
  std::string SweepText(const SweepRow& row) const;
  bool Swept(const ParameterInfo& p) const;

  QComboBox* account_ = nullptr;
  QFormLayout* parameterRows_ = nullptr;
  std::array<QLineEdit*, ParameterTable.size()> parameters_{};
  QLineEdit* runs_ = nullptr;
  QLineEdit* seed_ = nullptr;
  QLineEdit* threads_ = nullptr;
  std::array<SweepRow, SweepRows> sweeps_{};
  QPushButton* defaults_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace quillane
