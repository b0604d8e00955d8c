/*
 * Moves experiments between their files, the user's settings and the lab's pages. Opening reads
 * and checks a file into a CommandLine before a widget is touched; ShowExperiment then passes it
 * to the Fit page or to FillForm. Saving goes the other way, from the form's parsed options to
 * text. The settings take a path of their own: the form's arguments are stored as strings and come
 * back through ReadOptions and FillForm. The menu only picks a file name and hands it to the
 * callbacks.
 */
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

#include "lab/fit_page.h"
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
  // Takes the step from the first two values, writes the range as text and keeps it only if
  // ParseSweep reads the very same values back. Values 1, 1.5, 2 give 1:2:0.5; values 1, 2, 4 are
  // tried as 1:4:1 and fail the test. The sweep must hold at least one value.
  const ParameterInfo& p = *sweep.parameter;
  std::string step = "1";
  if (sweep.values.size() > 1) {
    char text[32];
    // Fifteen digits drop the noise of the subtraction: 0.3 - 0.2 is 0.09999999999999998 as a
    // double and is written 0.1.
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

// The sweep's values as the row's fields take them: a range FROM, TO, STEP, or the list of
// values in the first with the others empty.
std::array<std::string, 3> FieldsOf(const Sweep& sweep) {
  // A single value stays a list of one, so that it shows as 5 rather than as 5:5:1.
  if (const auto range = RangeOf(sweep); range && sweep.values.size() > 1) return *range;
  std::string list;
  for (const double v : sweep.values) {
    if (!list.empty()) list += ',';
    list += FormatParameterValue(*sweep.parameter, v);
  }
  return {list, "", ""};
}

// NAME=VALUES of each parameter linked to the sweep, as --link takes them.
std::string LinkedText(const Sweep& sweep) {
  std::string text;
  for (const Sweep& link : sweep.linked) {
    const std::array<std::string, 3> f = FieldsOf(link);
    // The form splits the field on spaces again; FieldsOf joins a list with commas alone, so a
    // link stays in one piece.
    if (!text.empty()) text += ' ';
    text.append(link.parameter->name).append("=").append(f[0]);
    if (!f[1].empty()) text.append(":").append(f[1]).append(":").append(f[2]);
  }
  return text;
}

// The lab's form holds one account; a sweep of the account has no row on it.
Result<> CheckLabSweeps(const Request& o) {
  for (const Sweep& s : o.sweeps) {
    bool account = s.parameter->kind == ValueKind::Account;
    for (const Sweep& link : s.linked)
      account = account || link.parameter->kind == ValueKind::Account;
    if (account)
      return UsageError("the lab runs one account at a time; the file sweeps the account");
  }
  return {};
}

}  // namespace

Result<> FillForm(LabForm& form, const CommandLine& o) {
  // Both refusals come before the first field is set, so a refused request leaves the form as it
  // was.
  if (o.sweeps.size() > LabForm::SweepRows)
    return UsageError("the lab sweeps at most " + std::to_string(LabForm::SweepRows) +
                      " parameters");
  if (Result<> sweeps = CheckLabSweeps(o); !sweeps) return sweeps;
  // Goes first: a change of account shows other parameter rows and refills the sweep boxes, and
  // setCurrentText below picks only names already in them.
  form.SetAccount(o.parameters.account);
  for (const ParameterInfo& p : ParameterTable)
    if (form.Shows(p))
      form.ParameterField(p.name)->setText(Text(FormatParameterValue(p, p.get(o.parameters))));
  form.RunsField()->setText(QString::number(o.runs.value_or(LabForm::DefaultRuns)));
  form.SeedField()->setText(o.seed ? QString::number(*o.seed) : QString());
  // Without a thread count the field keeps its text, while a missing seed empties the seed field.
  if (o.threads) form.ThreadsField()->setText(QString::number(*o.threads));
  // Visits every row, so that rows left over from an earlier sweep are blanked.
  for (std::size_t i = 0; i < LabForm::SweepRows; ++i) {
    const LabForm::SweepRow& row = form.SweepFields(i);
    const bool used = i < o.sweeps.size();
    const std::array<std::string, 3> fields =
        used ? FieldsOf(o.sweeps[i]) : std::array<std::string, 3>{};
    if (used)
      row.parameter->setCurrentText(Text(std::string(o.sweeps[i].parameter->name)));
    else
      row.parameter->setCurrentIndex(0);
    row.from->setText(Text(fields[0]));
    row.to->setText(Text(fields[1]));
    row.step->setText(Text(fields[2]));
    row.linked->setText(used ? Text(LinkedText(o.sweeps[i])) : QString());
  }
  form.Check();
  return {};
}

Result<CommandLine> ReadLabExperiment(const std::string& path) {
  const Result<Experiment> experiment = ReadExperimentFile(path);
  if (!experiment) return std::unexpected(experiment.error());
  CommandLine options;
  if (Result<> applied = ApplyExperiment(*experiment, options); !applied)
    return std::unexpected(applied.error());
  if (Result<> checked = experiment->Fit() ? CheckFitRequest(options, Spelling::Option)
                                           : CheckBatchRequest(options, Spelling::Option);
      !checked)
    return std::unexpected(checked.error());
  // Refused here rather than when the fit runs: the Fit page has no row for it.
  for (const FreeParameter& f : options.free)
    if (!CanBeFree(*f.parameter))
      return FieldError("free", path + ": " + std::string(f.parameter->name) + " cannot be fitted");
  return options;
}

Result<LabPage> ShowExperiment(LabForm& form, FitPage& fit, const CommandLine& experiment) {
  // A fit's request has free parameters, which no batch has.
  const bool isFit = !experiment.free.empty();
  if (Result<> filled = isFit ? fit.Fill(experiment) : FillForm(form, experiment); !filled)
    return PassOn(filled);
  return isFit ? LabPage::Fit : LabPage::Batch;
}

Result<LabPage> OpenExperiment(LabForm& form, FitPage& fit, const std::string& path) {
  const Result<CommandLine> options = ReadLabExperiment(path);
  if (!options) return PassOn(options);
  return ShowExperiment(form, fit, *options);
}

Result<> SaveExperiment(const LabForm& form, std::optional<std::uint64_t> lastSeed,
                        const std::string& path) {
  const Result<SimOptions> options = form.Options();
  if (!options) return std::unexpected(options.error());
  // The form's own seed wins. With the field empty and 42 as `lastSeed`, 42 is written; with
  // neither, ExperimentText is given no seed.
  const std::optional<std::uint64_t> seed = options->seed ? options->seed : lastSeed;
  return WriteWholeFile(path, ExperimentText(*options, seed, FolderOf(path)));
}

void RememberForm(const LabForm& form) {
  QStringList arguments;
  // The arguments are kept as typed, without parsing, so a form with a refused value is stored
  // too, and it is RestoreForm that finds they do not read.
  for (const std::string& arg : form.Arguments()) arguments << Text(arg);
  LabSettings().setValue(QStringLiteral("lab/arguments"), arguments);
}

void RestoreForm(LabForm& form) {
  const QStringList saved = LabSettings().value(QStringLiteral("lab/arguments")).toStringList();
  if (saved.isEmpty()) return;
  std::vector<std::string> args;
  for (const QString& arg : saved) args.push_back(arg.toStdString());
  // The views point into `args`, which must neither change nor go before ReadOptions is done.
  const std::vector<std::string_view> views(args.begin(), args.end());
  // FillForm's error can be dropped, since it refuses before it changes a field.
  if (const Result<CommandLine> options = ReadOptions(Program::Sim, views); options)
    (void)FillForm(form, *options);
}

void AddExperimentMenu(QMainWindow& window, std::function<Result<>(const std::string&)> open,
                       std::function<Result<>(const std::string&)> save) {
  const QString filter = QStringLiteral("Experiments (*.toml)");
  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&File"));
  // The lambdas hold copies of the callbacks, as they run after this function has returned. The
  // window is also the connection's context, so the connection ends with it and the reference to
  // it does not dangle.
  QObject::connect(menu->addAction(QStringLiteral("Open experiment…")), &QAction::triggered,
                   &window, [&window, open, filter] {
                     const QString name = QFileDialog::getOpenFileName(
                         &window, QStringLiteral("Open experiment"), {}, filter);
                     // The dialog gives an empty name when the user cancels.
                     if (name.isEmpty()) return;
                     if (Result<> opened = open(name.toStdString()); !opened)
                       QMessageBox::warning(&window, QStringLiteral("Open experiment"),
                                            Text(opened.error().message));
                   });
  QObject::connect(menu->addAction(QStringLiteral("Save experiment…")), &QAction::triggered,
                   &window, [&window, save, filter] {
                     QString name =
                         QFileDialog::getSaveFileName(&window, QStringLiteral("Save experiment"),
                                                      QStringLiteral("experiment.toml"), filter);
                     if (name.isEmpty()) return;
                     // The name run1 becomes run1.toml, while one with a suffix of its own, such
                     // as run1.txt, is kept.
                     if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".toml");
                     if (Result<> saved = save(name.toStdString()); !saved)
                       QMessageBox::warning(&window, QStringLiteral("Save experiment"),
                                            Text(saved.error().message));
                   });
}

}  // namespace quillane
