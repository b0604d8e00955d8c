#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "base/limits.h"
#include "cli/sim_options.h"
#include "quillane/parameters.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillane {

// Whether the lab's form has the parameter: the lab runs the exemplar memory, and has its
// parameters.
constexpr bool InLab(const ParameterInfo& p) {
  return Uses(AccountId::Exemplar, p);
}

// The left side of the lab: every model parameter (from the parameter table, at its default,
// its range in its tooltip), the runs, seed and threads of the batch, and as many swept
// parameters as a batch takes, each with the parameters linked to it. What it holds is read as
// quillane-sim would read the same command line, so an entry it refuses gets the command line's
// message.
class LabForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int DefaultRuns = 10000;

  explicit LabForm(QWidget* parent = nullptr);

  // The command line that the form stands for (without the program's name).
  std::vector<std::string> Arguments() const;
  // The batch as quillane-sim reads the form; `error` is the first fault.
  Result<SimOptions> Options() const;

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
  QWidget* BatchBox();
  QWidget* SweepsBox();
  std::string SweepText(const SweepRow& row) const;
  bool Swept(const ParameterInfo& p) const;

  std::array<QLineEdit*, ParameterTable.size()> parameters_{};
  QLineEdit* runs_ = nullptr;
  QLineEdit* seed_ = nullptr;
  QLineEdit* threads_ = nullptr;
  std::array<SweepRow, SweepRows> sweeps_{};
  QPushButton* defaults_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace quillane
