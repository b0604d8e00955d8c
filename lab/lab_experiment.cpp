#include "lab/lab_experiment.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <array>
#include <cstdio>
#include <vector>

#include "lab/lab_form.h"
#include "quillane/experiment.h"
#include "quillane/output.h"

namespace quillane {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Where the lab keeps its settings: the user's, under the program's name.
QSettings LabSettings() {
  return QSettings(QStringLiteral("Quillane"), QStringLiteral("quillane-lab"));
}

// FROM, TO and STEP of a sweep whose values are a range as --sweep counts it; nothing when they
// are not one.
std::optional<std::array<std::string, 3>> RangeOf(const Sweep& sweep) {
  const ParameterInfo& p = *sweep.parameter;
  std::string step = "1";
  if (sweep.values.size() > 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", sweep.values[1] - sweep.values[0]);
    step = text;
  }
  std::array<std::string, 3> range = {FormatParameterValue(p, sweep.values.front()),
                                      FormatParameterValue(p, sweep.values.back()), step};
  const Result<Sweep> again =
      ParseSweep(std::string(p.name) + "=" + range[0] + ":" + range[1] + ":" + range[2]);
  if (!again || again->values != sweep.values) return std::nullopt;
  return range;
}

}  // namespace

Result<> FillForm(LabForm& form, const CommandLine& o) {
  if (o.sweeps.size() > 2) return UsageError("the lab sweeps at most two parameters");
  if (o.parameters.account != AccountId::Exemplar)
    return UsageError("the lab runs the exemplar account, not the " +
                      std::string(InfoOf(o.parameters.account).name) + " account the file names");
  std::vector<std::array<std::string, 3>> ranges;
  for (const Sweep& s : o.sweeps) {
    const std::string name(s.parameter->name);
    if (!s.linked.empty())
      return UsageError("the lab cannot link parameters to a sweep, as the file links " +
                        std::string(s.linked.front().parameter->name) + " to " + name);
    const auto range = RangeOf(s);
    if (!range)
      return UsageError("the lab sweeps ranges FROM:TO:STEP; the values of " + name +
                        " are not one");
    ranges.push_back(*range);
  }
  for (const ParameterInfo& p : ParameterTable)
    if (InLab(p))
      form.ParameterField(p.name)->setText(Text(FormatParameterValue(p, p.get(o.parameters))));
  form.RunsField()->setText(QString::number(o.runs.value_or(LabForm::DefaultRuns)));
  form.SeedField()->setText(o.seed ? QString::number(*o.seed) : QString());
  if (o.threads) form.ThreadsField()->setText(QString::number(*o.threads));
  for (std::size_t i = 0; i < 2; ++i) {
    const LabForm::SweepRow& row = form.SweepFields(i);
    const bool used = i < ranges.size();
    if (used)
      row.parameter->setCurrentText(Text(std::string(o.sweeps[i].parameter->name)));
    else
      row.parameter->setCurrentIndex(0);
    row.from->setText(used ? Text(ranges[i][0]) : QString());
    row.to->setText(used ? Text(ranges[i][1]) : QString());
    row.step->setText(used ? Text(ranges[i][2]) : QString());
  }
  form.Check();
  return {};
}

Result<> OpenExperiment(LabForm& form, const std::string& path) {
  const Result<Experiment> experiment = ReadExperimentFile(path);
  if (!experiment) return std::unexpected(experiment.error());
  CommandLine options;
  if (Result<> applied = ApplyExperiment(*experiment, options); !applied) return applied;
  return FillForm(form, options);
}

Result<> SaveExperiment(const LabForm& form, std::optional<std::uint64_t> lastSeed,
                        const std::string& path) {
  const Result<SimOptions> options = form.Options();
  if (!options) return std::unexpected(options.error());
  const std::optional<std::uint64_t> seed = options->seed ? options->seed : lastSeed;
  return WriteWholeFile(path, ExperimentText(*options, seed, FolderOf(path)));
}

void RememberForm(const LabForm& form) {
  QStringList arguments;
  for (const std::string& arg : form.Arguments()) arguments << Text(arg);
  LabSettings().setValue(QStringLiteral("lab/arguments"), arguments);
}

void RestoreForm(LabForm& form) {
  const QStringList saved = LabSettings().value(QStringLiteral("lab/arguments")).toStringList();
  if (saved.isEmpty()) return;
  std::vector<std::string> args;
  for (const QString& arg : saved) args.push_back(arg.toStdString());
  const std::vector<std::string_view> views(args.begin(), args.end());
  if (const Result<CommandLine> options = ReadOptions(Program::Sim, views); options)
    (void)FillForm(form, *options);
}

void AddExperimentMenu(QMainWindow& window, LabForm& form,
                       std::function<std::optional<std::uint64_t>()> lastSeed) {
  const QString filter = QStringLiteral("Experiments (*.toml)");
  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&File"));
  QObject::connect(menu->addAction(QStringLiteral("Open experiment…")), &QAction::triggered,
                   &window, [&window, &form, filter] {
                     const QString name = QFileDialog::getOpenFileName(
                         &window, QStringLiteral("Open experiment"), {}, filter);
                     if (name.isEmpty()) return;
                     if (Result<> opened = OpenExperiment(form, name.toStdString()); !opened)
                       QMessageBox::warning(&window, QStringLiteral("Open experiment"),
                                            Text(opened.error().message));
                   });
  QObject::connect(
      menu->addAction(QStringLiteral("Save experiment…")), &QAction::triggered, &window,
      [&window, &form, filter, lastSeed] {
        QString name = QFileDialog::getSaveFileName(&window, QStringLiteral("Save experiment"),
                                                    QStringLiteral("experiment.toml"), filter);
        if (name.isEmpty()) return;
        if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".toml");
        if (Result<> saved = SaveExperiment(form, lastSeed(), name.toStdString()); !saved)
          QMessageBox::warning(&window, QStringLiteral("Save experiment"),
                               Text(saved.error().message));
      });
}

}  // namespace quillane
