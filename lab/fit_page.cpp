/*
 * Lays out a form and turns it into the argument strings the command line takes, so that one
 * parser judges both. A run then goes to a worker thread, which leaves its newest generation and
 * at last its outcome behind a mutex; a timer on the page's own thread collects them, redraws and,
 * once the outcome is there, joins the worker. The request a fit runs on is read by both threads
 * without the lock, so it may be replaced only while no worker exists. A comparison shares the
 * charts, summary and status but leaves no fit to export. Experiment files are read into, and
 * written from, the same fields.
 */
#include "lab/fit_page.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <sstream>
#include <vector>

#include "cli/fit_options.h"
#include "lab/save_names.h"
#include "lab/work_with_progress.h"
#include "quillane/charts.h"
#include "quillane/experiment.h"
#include "quillane/output.h"
#include "quillane/run.h"

namespace quillane {

// Hands each generation to the page, on the fit's thread; the page takes it on its own.
class FitPage::Observer final : public FitObserver {
 public:
  explicit Observer(FitPage& page) : page_(page) {}
  // Overwrites a generation the page has not collected yet, so a slow page skips generations
  // instead of queueing them. It returns true every time, since cancelling goes through stop_.
  bool Generation(const GenerationRecord& record, const Population& population) override {
    std::lock_guard lock(page_.mutex_);
    // Population and record are set under one lock, so that Refresh cannot pair one generation's
    // particles with another's figures.
    page_.latest_ = population;
    page_.latestRecord_ = record;
    return true;
  }

 private:
  FitPage& page_;
};

namespace {

// The widest the form's column may hold the page, so that the lab fits an 800 x 600 screen.
constexpr int LeastFormWidth = 330;

// The size is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Std(const QString& text) {
  return text.toStdString();
}

// The placeholder shows only while the field is empty, so it can tell what leaving the field blank
// means.
QLineEdit* Field(QWidget* parent, const QString& text, const QString& placeholder = {}) {
  auto* field = new QLineEdit(text, parent);
  field->setPlaceholderText(placeholder);
  return field;
}

}  // namespace

FitPage::FitPage(QWidget* parent) : QWidget(parent) {
  auto* splitter = new QSplitter(this);
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  auto* form = new QWidget(left);
  auto* formLayout = new QVBoxLayout(form);
  formLayout->addWidget(DataBox());
  formLayout->addWidget(FreeBox());
  formLayout->addWidget(SettingsBox());
  formLayout->addWidget(CompareBox());
  formLayout->addStretch(1);
  auto* scroll = new QScrollArea(left);
  scroll->setWidget(form);
  // The form takes the scroll area's width, so its fields widen as the splitter is dragged.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The form scrolls rather than hold the window wider than a small screen.
  scroll->setMinimumWidth(std::min(form->sizeHint().width() + 24, LeastFormWidth));
  leftLayout->addWidget(scroll);
  auto* buttons = new QHBoxLayout;
  run_ = new QPushButton(QStringLiteral("Run"), left);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), left);
  buttons->addWidget(run_);
  buttons->addWidget(cancel_);
  saveExperiment_ = new QPushButton(QStringLiteral("Save experiment…"), left);
  buttons->addWidget(saveExperiment_);
  leftLayout->addLayout(buttons);
  status_ = new QLabel(left);
  status_->setWordWrap(true);
  leftLayout->addWidget(status_);
  connect(run_, &QPushButton::clicked, this, &FitPage::Run);
  connect(cancel_, &QPushButton::clicked, this, &FitPage::Cancel);
  connect(saveExperiment_, &QPushButton::clicked, this, [this] {
    const QString filters = QStringLiteral("Experiments (*.toml)");
    QString filter;
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save experiment"),
                                                      QStringLiteral("fit.toml"), filters, &filter);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    const QString named = WithExtension(file, filter, filters);
    if (const Result<> saved = SaveExperiment(Std(named)); !saved)
      return ShowError(saved.error().message);
    // Clears the red an earlier ShowError may have left on the label.
    status_->setStyleSheet({});
    status_->setText(QStringLiteral("saved %1").arg(named));
  });
  splitter->addWidget(left);
  splitter->addWidget(ResultSide());
  // Only the result side, at index 1, is given a stretch factor, so it takes the width gained when
  // the window grows.
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
  // Only the interval is set here: Run starts the timer and Finished stops it.
  timer_.setInterval(RefreshMs);
  connect(&timer_, &QTimer::timeout, this, &FitPage::Refresh);
  // Must come last: it reads the summary and sets buttons that CompareBox and ResultSide create.
  SetRunning(false);
}

FitPage::~FitPage() {
  // The fit watches stop_, not the jthread's own stop token, so it has to be set before the join
  // or the page would wait for the whole fit.
  stop_ = true;
  // Joins the worker here. Members are destroyed in reverse order of declaration, so the results,
  // the mutex and the observer would otherwise go before worker_ while the thread still used them.
  worker_.reset();
}

QWidget* FitPage::DataBox() {
  auto* box = new QGroupBox(QStringLiteral("Data"), this);
  auto* grid = new QGridLayout(box);
  // The two radio buttons exclude each other because they share the box as parent; DataArguments
  // looks at fileChoice_ alone.
  fileChoice_ = new QRadioButton(QStringLiteral("Per-participant CSV"), box);
  fileChoice_->setChecked(true);
  meansChoice_ = new QRadioButton(QStringLiteral("Means"), box);
  dataFile_ = Field(box, {}, QStringLiteral("data.csv"));
  auto* browse = new QPushButton(QStringLiteral("Browse…"), box);
  means_ =
      Field(box, {}, QStringLiteral("a_desirable=M,a_undesirable=M,b_desirable=M,b_undesirable=M"));
  participants_ = Field(box, {}, QStringLiteral("participants"));
  settings_ = Field(box, {}, QStringLiteral("NAME=VALUE ... (default: the standard design)"));
  grid->addWidget(fileChoice_, 0, 0);
  grid->addWidget(dataFile_, 0, 1);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(meansChoice_, 1, 0);
  grid->addWidget(means_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Participants"), box), 2, 0);
  grid->addWidget(participants_, 2, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Design (--set)"), box), 3, 0);
  grid->addWidget(settings_, 3, 1, 1, 2);
  // Picking a file also selects the file choice, so the file counts at once even if means were
  // chosen before. A cancelled dialog changes nothing.
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Data"), {},
                                                      QStringLiteral("CSV files (*.csv)"));
    if (!file.isEmpty()) {
      dataFile_->setText(file);
      fileChoice_->setChecked(true);
    }
  });
  return box;
}

namespace {

void Append(std::vector<std::string>& args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
}

// The parameter ticked free at first: of those the account's fit can free, the one fewest
// accounts read (the first of them), so each account starts on a parameter of its own mechanism.
std::string_view FirstFree(AccountId account) {
  // Each parameter's `accounts` is a bit mask, and popcount tells how many accounts read it. The
  // strict comparison keeps the earlier of equals: masks 0b111, 0b010 and 0b110, all of them read
  // by the account of bit 1, count 3, 1 and 2, so the second is taken.
  const ParameterInfo* first = nullptr;
  for (const ParameterInfo& p : ParameterTable)
    if (CanBeFree(p) && Uses(account, p) &&
        (!first || std::popcount(p.accounts) < std::popcount(first->accounts)))
      first = &p;
  // The empty name stands for an account with nothing to free.
  return first ? first->name : std::string_view();
}

}  // namespace

QWidget* FitPage::FreeBox() {
  auto* box = new QGroupBox(QStringLiteral("Account and its free parameters (prior ranges)"), this);
  auto* layout = new QVBoxLayout(box);
  auto* choice = new QHBoxLayout;
  account_ = new QComboBox(box);
  account_->setObjectName(QStringLiteral("account"));
  freeStack_ = new QStackedWidget(box);
  // The combo box and the stack are filled in one pass over Accounts, so one index means the same
  // account in both.
  for (const AccountInfo& account : Accounts) {
    account_->addItem(Text(account.name));
    account_->setItemData(account_->count() - 1, Text(account.help), Qt::ToolTipRole);
    freeStack_->addWidget(FreeRows(account.id));
  }
  choice->addWidget(new QLabel(QStringLiteral("Account"), box));
  choice->addWidget(account_, 1);
  layout->addLayout(choice);
  layout->addWidget(freeStack_);
  // Both widgets settle on index 0 when their first entry is added, so connecting them after the
  // loop leaves them in step.
  connect(account_, &QComboBox::currentIndexChanged, freeStack_, &QStackedWidget::setCurrentIndex);
  return box;
}

// Builds the account's page of the stack and records its widgets in rows_, which FreeArguments and
// Fill later read and write. The widgets belong to the returned page; rows_ only points at them.
QWidget* FitPage::FreeRows(AccountId account) {
  auto* rows = new QWidget(this);
  auto* grid = new QGridLayout(rows);
  grid->setContentsMargins(0, 0, 0, 0);
  const std::string_view first = FirstFree(account);
  int row = 0;
  for (const ParameterInfo& p : ParameterTable) {
    if (!CanBeFree(p) || !Uses(account, p)) continue;
    // The name alone, with no range after it, yields the limits to show at first. Fill makes the
    // same call to reset the rows an experiment does not free.
    const Result<FreeParameter> whole = ReadFreeParameter(p.name);
    FreeRow fields;
    fields.free = new QCheckBox(Text(p.name), rows);
    fields.low = Field(rows, Text(FormatParameterValue(p, whole->low)));
    fields.high = Field(rows, Text(FormatParameterValue(p, whole->high)));
    fields.low->setMaximumWidth(70);
    fields.high->setMaximumWidth(70);
    fields.free->setChecked(p.name == first);
    grid->addWidget(fields.free, row, 0);
    grid->addWidget(fields.low, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), rows), row, 2);
    grid->addWidget(fields.high, row, 3);
    // Keyed by the account's enum value and then by name; the map's transparent comparison lets a
    // string_view be looked up without making a string.
    rows_[static_cast<std::size_t>(account)].emplace(std::string(p.name), fields);
    ++row;
  }
  // `row` is now one past the last row used; stretching that empty row keeps the others together
  // at the top.
  grid->setRowStretch(row, 1);
  return rows;
}

QWidget* FitPage::CompareBox() {
  auto* box = new QGroupBox(QStringLiteral("Compare accounts"), this);
  auto* layout = new QVBoxLayout(box);
  auto* note = new QLabel(
      QStringLiteral("Fits the accounts ticked together and weighs them on the data, each with "
                     "the free parameters ticked for it above."),
      box);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* ticks = new QGridLayout;
  for (const AccountInfo& account : Accounts) {
    const auto i = static_cast<int>(account.id);
    // Indexed by the account's enum value, as Compared() looks it up. The ticks fill two columns:
    // value 3 goes to row 3 / 2 = 1, column 3 % 2 = 1.
    auto* tick = compared_[static_cast<std::size_t>(i)] = new QCheckBox(Text(account.name), box);
    tick->setToolTip(Text(account.help));
    ticks->addWidget(tick, i / 2, i % 2);
  }
  layout->addLayout(ticks);
  compare_ = new QPushButton(QStringLiteral("Compare…"), box);
  connect(compare_, &QPushButton::clicked, this, &FitPage::Compare);
  layout->addWidget(compare_, 0, Qt::AlignLeft);
  return box;
}

AccountId FitPage::Account() const {
  const int index = account_->currentIndex();
  // A combo box with nothing selected gives -1, which must not index Accounts.
  return index < 0 ? DefaultAccount : Accounts[static_cast<std::size_t>(index)].id;
}

void FitPage::SetAccount(AccountId account) {
  // Uses the enum value as the index, while Account() goes from the index through Accounts. The
  // two agree only as long as Accounts lists the accounts in the order of their enum values.
  account_->setCurrentIndex(static_cast<int>(account));
}

QWidget* FitPage::SettingsBox() {
  auto* box = new QGroupBox(QStringLiteral("Fit"), this);
  auto* form = new QFormLayout(box);
  particles_ = Field(box, QString::number(fit::DefaultParticles));
  maxSimulations_ = Field(box, QString::number(fit::DefaultMaxSimulations));
  // The form starts with seed 1, so runs repeat unless the user changes it; clearing the field
  // asks for a seed from the clock.
  seed_ = Field(box, QStringLiteral("1"), QStringLiteral("from the clock"));
  threads_ = Field(box, {}, QStringLiteral("all hardware threads"));
  outputsLabel_ = new QLabel(box);
  outputsLabel_->setWordWrap(true);
  form->addRow(QStringLiteral("Particles"), particles_);
  form->addRow(QStringLiteral("Max. simulations"), maxSimulations_);
  form->addRow(QStringLiteral("Seed"), seed_);
  form->addRow(QStringLiteral("Threads"), threads_);
  form->addRow(QStringLiteral("Outputs"), outputsLabel_);
  return box;
}

QWidget* FitPage::ResultSide() {
  auto* side = new QWidget(this);
  auto* layout = new QVBoxLayout(side);
  charts_ = new QCustomPlot(side);
  charts_->setMinimumHeight(240);
  // A new QCustomPlot comes with an axis rectangle of its own; removing it keeps empty axes off
  // the page until a fit is drawn.
  charts_->plotLayout()->clear();
  summary_ = new QPlainTextEdit(side);
  summary_->setReadOnly(true);
  // A fixed-width font without wrapping keeps the summary's lines as its text lays them out.
  summary_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QHBoxLayout;
  copy_ = new QPushButton(QStringLiteral("Copy"), side);
  exportPosterior_ = new QPushButton(QStringLiteral("Export posterior CSV…"), side);
  exportCharts_ = new QPushButton(QStringLiteral("Export charts…"), side);
  buttons->addWidget(copy_);
  buttons->addStretch(1);
  buttons->addWidget(exportPosterior_);
  buttons->addWidget(exportCharts_);
  // The charts and the summary share the height 3 to 2.
  layout->addWidget(charts_, 3);
  layout->addWidget(summary_, 2);
  layout->addLayout(buttons);
  connect(copy_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(summary_->toPlainText()); });
  connect(exportPosterior_, &QPushButton::clicked, this, [this] {
    const QString filters = QStringLiteral("CSV (*.csv)");
    QString filter;
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Posterior CSV"),
                                     QStringLiteral("fit-posterior.csv"), filters, &filter);
    if (!file.isEmpty()) ExportPosterior(WithExtension(file, filter, filters));
  });
  connect(exportCharts_, &QPushButton::clicked, this, [this] {
    const QString filters = QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)");
    QString filter;
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Charts"), QStringLiteral("fit-charts.png"), filters, &filter);
    if (!file.isEmpty()) ExportCharts(WithExtension(file, filter, filters));
  });
  return side;
}

const FitPage::FreeRow& FitPage::Row(AccountId account, std::string_view parameter) const {
  // The account must have a row for the parameter, as the lookup's result is used unchecked; for
  // the account chosen, Offers() tells.
  return RowsOf(account).find(parameter)->second;
}

QString FitPage::Summary() const {
  return summary_->toPlainText();
}

QString FitPage::Status() const {
  return status_->text();
}

Result<std::vector<std::string>> FitPage::DataArguments() const {
  std::vector<std::string> args;
  // Only the chosen way's fields are read, so text left in the other one has no effect. The means
  // and the number of participants go on as typed, for the parser to judge.
  if (fileChoice_->isChecked()) {
    args.push_back(Std(dataFile_->text().trimmed()));
    if (args.back().empty()) return UsageError("choose a data file");
  } else {
    args.insert(args.end(), {"--observed", Std(means_->text().trimmed()), "--participants",
                             Std(participants_->text().trimmed())});
  }
  // Splits at any run of white space and gives each piece its own --set: "x=1  y=2" becomes --set
  // x=1 --set y=2, and a blank field adds nothing.
  std::istringstream settings(Std(settings_->text()));
  for (std::string item; settings >> item;) args.insert(args.end(), {"--set", item});
  return args;
}

std::vector<std::string> FitPage::FreeArguments(AccountId account) const {
  std::vector<std::string> args;
  const Rows& rows = RowsOf(account);
  // Walks the table, not the map, so the arguments come in the table's order and not
  // alphabetically. A ticked row with 0.1 and 0.9 gives --free NAME=0.1:0.9; the ranges of
  // unticked rows are ignored.
  for (const ParameterInfo& p : ParameterTable) {
    const auto row = rows.find(p.name);
    if (row == rows.end() || !row->second.free->isChecked()) continue;
    args.insert(args.end(),
                {"--free", std::string(p.name) + "=" + Std(row->second.low->text().trimmed()) +
                               ":" + Std(row->second.high->text().trimmed())});
  }
  return args;
}

std::vector<std::string> FitPage::SettingsArguments() const {
  // Particles and budget are passed even when emptied, so the parser sees the blank. Seed and
  // threads are left out when blank, because there a blank has a meaning of its own.
  std::vector<std::string> args = {"--particles", Std(particles_->text().trimmed()),
                                   "--max-simulations", Std(maxSimulations_->text().trimmed())};
  if (!seed_->text().trimmed().isEmpty())
    args.insert(args.end(), {"--seed", Std(seed_->text().trimmed())});
  if (!threads_->text().trimmed().isEmpty())
    args.insert(args.end(), {"--threads", Std(threads_->text().trimmed())});
  return args;
}

Result<CommandLine> FitPage::OptionsOfForm() const {
  Result<std::vector<std::string>> args = DataArguments();
  if (!args) return PassOn(args);
  if (Account() != DefaultAccount)
    args->insert(args->end(), {"--account", std::string(InfoOf(Account()).name)});
  Append(*args, FreeArguments(Account()));
  Append(*args, SettingsArguments());
  // The views point into the strings of `args`, so they are made after the last append: growing
  // the vector later could move the strings and leave the views dangling.
  const std::vector<std::string_view> views(args->begin(), args->end());
  return ParseFitOptions(views);
}

// The data's design is every account's; each account ticked follows with its free parameters.
Result<CommandLine> FitPage::CompareOptionsOfForm() const {
  Result<std::vector<std::string>> args = DataArguments();
  if (!args) return PassOn(args);
  for (const AccountInfo& account : Accounts) {
    // With two accounts ticked the arguments run --account, its --free ranges, --account, its
    // --free ranges. The default account is named here too, unlike in OptionsOfForm.
    if (!Compared(account.id)->isChecked()) continue;
    args->insert(args->end(), {"--account", std::string(account.name)});
    Append(*args, FreeArguments(account.id));
  }
  Append(*args, SettingsArguments());
  const std::vector<std::string_view> views(args->begin(), args->end());
  return ParseCompareOptions(views);
}

// Goes from options to data to request to CheckFit and returns the first error met, so that Run
// has a checked request or changes none of its state.
Result<FitRequest> FitPage::RequestOfForm() const {
  const Result<FitOptions> options = OptionsOfForm();
  if (!options) return PassOn(options);
  const Result<ObservedData> data = FitDataOf(*options, Spelling::Option);
  if (!data) return std::unexpected(data.error());
  // The clock's seed is drawn here, once, and kept in the request, so the status line and a saved
  // experiment can name the seed really used.
  const std::uint64_t seed = options->seed ? *options->seed : SeedFromClock();
  FitRequest request = FitRequestOf(*options, *data, seed);
  if (Result<> valid = CheckFit(request); !valid) return std::unexpected(valid.error());
  return request;
}

Result<> FitPage::Fill(const Request& experiment) {
  const AccountId account = experiment.parameters.account;
  // Every free parameter is looked up before any widget is touched; that is what leaves the page
  // unchanged on a refusal.
  for (const FreeParameter& f : experiment.free)
    if (!RowsOf(account).contains(f.parameter->name))
      return FieldError("free", std::string(f.parameter->name) + " cannot be fitted");
  SetAccount(account);
  fileChoice_->setChecked(experiment.data.has_value());
  meansChoice_->setChecked(!experiment.data);
  dataFile_->setText(Text(experiment.data.value_or("")));
  means_->setText(Text(experiment.observed.value_or("")));
  participants_->setText(experiment.participants ? QString::number(*experiment.participants)
                                                 : QString());
  // Only the parameters the experiment sets are listed, their values taken from its parameters and
  // joined by the spaces that DataArguments splits at.
  QStringList settings;
  for (const ParameterInfo* p : experiment.set)
    settings << Text(std::string(p->name) + "=" +
                     FormatParameterValue(*p, p->get(experiment.parameters)));
  settings_->setText(settings.join(QLatin1Char(' ')));
  // Visits every row of the account, not just the experiment's, so ticks and ranges left from
  // before do not survive. The rows of other accounts keep theirs.
  for (const auto& [name, row] : RowsOf(account)) {
    const auto given = std::ranges::find_if(
        experiment.free, [&](const FreeParameter& f) { return f.parameter->name == name; });
    const bool free = given != experiment.free.end();
    const FreeParameter shown = free ? *given : *ReadFreeParameter(name);
    row.free->setChecked(free);
    row.low->setText(Text(FormatParameterValue(*shown.parameter, shown.low)));
    row.high->setText(Text(FormatParameterValue(*shown.parameter, shown.high)));
  }
  // Fields the experiment leaves out are not left as they were: particles and budget return to the
  // defaults, seed and threads become blank.
  particles_->setText(QString::number(experiment.particles.value_or(fit::DefaultParticles)));
  maxSimulations_->setText(
      QString::number(experiment.maxSimulations.value_or(fit::DefaultMaxSimulations)));
  seed_->setText(experiment.seed ? QString::number(*experiment.seed) : QString());
  threads_->setText(experiment.threads ? QString::number(*experiment.threads) : QString());
  // Kept only for SaveExperiment to write again and for the label to show; Run does not use them.
  outputs_ = {};
  outputs_.posteriorCsv = experiment.posteriorCsv;
  outputs_.plot = experiment.plot;
  QStringList outputs;
  for (const auto& output : {outputs_.posteriorCsv, outputs_.plot})
    if (output) outputs << Text(*output);
  outputsLabel_->setText(outputs.join(QStringLiteral(", ")));
  MarkField({});
  return {};
}

Result<> FitPage::SaveExperiment(const std::string& path) const {
  // Saving goes through the parser, so a form it refuses is not written.
  Result<CommandLine> options = OptionsOfForm();
  if (!options) return PassOn(options);
  options->posteriorCsv = outputs_.posteriorCsv;
  options->plot = outputs_.plot;
  // Neither the fit's data nor the experiment's own outputs may be the file written.
  std::vector<NamedOutput> outputs = {{"the experiment", path}};
  if (options->posteriorCsv) outputs.push_back({"posterior_csv", *options->posteriorCsv});
  if (options->plot) outputs.push_back({"plot", *options->plot});
  std::vector<NamedInput> inputs;
  if (options->data) inputs.push_back({"the fit's data", *options->data});
  if (Result<> distinct = CheckDistinctOutputs(outputs, inputs); !distinct) return distinct;
  // The form's seed comes first, then that of the finished fit, then none. With the seed field
  // blank and a fit done on clock seed 7, the file says 7. result_ guards this: Run and Compare
  // empty it, so request_.seed counts only while its fit is the one held.
  const std::optional<std::uint64_t> seed = options->seed ? options->seed
                                            : result_     ? std::optional(request_.seed)
                                                          : std::nullopt;
  return WriteWholeFile(path, ExperimentText(*options, seed, FolderOf(path)));
}

void FitPage::Run() {
  if (Running()) return;
  Result<FitRequest> request = RequestOfForm();
  // An empty name clears the mark of an earlier refusal.
  MarkField(request ? std::string() : request.error().field);
  if (!request) return ShowError(request.error().message);
  // Safe to replace without the lock only because Running() was false: the worker and Refresh both
  // read request_ during a fit.
  request_ = std::move(*request);
  result_.reset();
  latest_.reset();
  latestRecord_.reset();
  outcome_.reset();
  generationsShown_ = 0;
  // A cancelled fit leaves stop_ set, so it is cleared before the new worker starts, or that fit
  // would be told to stop at once.
  stop_ = false;
  summary_->clear();
  status_->setStyleSheet({});
  status_->setText(
      QStringLiteral("seed %1: generation 0 from the prior…").arg(QString::number(request_.seed)));
  // The worker uses the observer through this pointer, so it is made first and not replaced until
  // that worker has been joined.
  observer_ = std::make_unique<Observer>(*this);
  worker_.emplace([this] {
    // Runs without the lock, which the observer takes for each generation. The lock is held only
    // to store the outcome, the worker's last act, which Refresh takes as the sign of the end.
    Result<FitResult> result = RunFit(request_, *observer_, stop_);
    std::lock_guard lock(mutex_);
    outcome_ = std::move(result);
  });
  SetRunning(true);
  timer_.start();
}

void FitPage::Cancel() {
  // Only asks. The page counts as running until RunFit returns and Refresh finds the outcome;
  // Finished then shows "cancelled".
  stop_ = true;
}

// Works within this one call and never sets worker_, so Running() stays false and the timer plays
// no part.
void FitPage::Compare() {
  if (Running()) return;
  const Result<CommandLine> options = CompareOptionsOfForm();
  MarkField(options ? std::string() : options.error().field);
  if (!options) return ShowError(options.error().message);
  const std::uint64_t seed = options->seed ? *options->seed : SeedFromClock();
  JobSetup setup;
  setup.program = EngineProgram();
  if (options->data) setup.inputs.push_back({"the fit's data", *options->data});
  const Result<std::unique_ptr<CompareJob>> job = CompareJob::Open(*options, seed, setup);
  if (!job) {
    MarkField(job.error().field);
    return ShowError(job.error().message);
  }
  CompareJob& compare = **job;
  // Dropping the last fit disables the exports, which would otherwise write a fit other than the
  // one shown.
  result_.reset();
  SetRunning(false);
  summary_->clear();
  status_->setStyleSheet({});
  status_->setText(QStringLiteral("seed %1: comparing…").arg(QString::number(seed)));
  const WorkEnd end = RunWithProgress(
      qobject_cast<QMainWindow*>(window()), QStringLiteral("Compare accounts"),
      QStringLiteral("Comparing the accounts on the data…"), compare.Compared().maxSimulations,
      [&](const std::atomic<bool>& stop, std::atomic<std::uint64_t>& done) {
        // The running count of simulations goes to `done`, to be set against the budget passed
        // above as the total.
        return compare.Run([&](std::uint64_t simulations) { done = simulations; }, stop);
      });
  // Looked at before the result, so that a cancelled comparison is not shown as an error.
  if (end.cancelled) return status_->setText(QStringLiteral("cancelled"));
  if (!end.result) return ShowError(end.result.error().message);
  // Drawn but not stored in result_, so the export buttons stay disabled while Copy works.
  const AccountFit best = MostProbableFit(compare.Compared(), compare.Outcome());
  DrawFitCharts(*charts_, best.request, best.result);
  charts_->replot();
  summary_->setPlainText(Text(compare.Summary()));
  // Called again now that the summary has text, as that decides whether Copy is enabled.
  SetRunning(false);
  status_->setText(QStringLiteral("compared: seed %1, the most probable account %2")
                       .arg(QString::number(seed))
                       .arg(Text(InfoOf(best.request.design.account).name)));
}

void FitPage::Refresh() {
  std::optional<Population> population;
  std::optional<GenerationRecord> record;
  bool done = false;
  {
    std::lock_guard lock(mutex_);
    // Swapping with empty optionals takes the generation away, so it is drawn once, and keeps the
    // lock short: the drawing below does not hold up the fit.
    population.swap(latest_);
    record.swap(latestRecord_);
    done = outcome_.has_value();
  }
  if (population && record) {
    // A partial result made only for the charts, with just the summaries and the posterior filled
    // in; result_ stays empty until the fit ends.
    FitResult shown;
    shown.summaries = SummarisePosterior(request_, *population);
    shown.posterior = std::move(*population);
    DrawFitCharts(*charts_, request_, shown);
    charts_->replot();
    // Counts drawings, not generations run: if two generations end between two ticks of the timer,
    // it grows by one.
    ++generationsShown_;
    status_->setText(QStringLiteral("generation %1: acceptance %2, ESS %3")
                         .arg(record->index)
                         .arg(record->acceptanceRate, 0, 'f', 4)
                         .arg(record->effectiveSize, 0, 'f', 1));
  }
  // Comes after the drawing, so a last generation collected along with the outcome is still
  // counted and then replaced by the final charts.
  if (done) Finished();
}

void FitPage::Finished() {
  timer_.stop();
  // Joins the thread and makes Running() false. After this nothing else touches outcome_, so it is
  // moved out without the lock.
  worker_.reset();
  Result<FitResult> outcome = std::move(*outcome_);
  outcome_.reset();
  // Done before the outcome is examined, so the buttons are right on the early returns too; the
  // call at the end is needed again once result_ and the summary are filled.
  SetRunning(false);
  if (!outcome) {
    // A stop the user asked for arrives as an error of this kind and is told plainly, not in red.
    if (outcome.error().kind == ErrorKind::Interrupted) {
      status_->setText(QStringLiteral("cancelled"));
      return;
    }
    return ShowError(outcome.error().message);
  }
  result_ = std::move(*outcome);
  DrawFitCharts(*charts_, request_, *result_);
  charts_->replot();
  summary_->setPlainText(Text(FitSummaryText(request_, *result_)));
  status_->setText(QStringLiteral("done: seed %1").arg(QString::number(request_.seed)));
  SetRunning(false);
}

void FitPage::SetRunning(bool running) {
  run_->setEnabled(!running);
  compare_->setEnabled(!running);
  cancel_->setEnabled(running);
  // The exports need a finished fit, not merely an idle page: after a cancelled or failed one
  // result_ is empty and they stay disabled.
  const bool done = !running && result_.has_value();
  // A comparison's text is copied as a fit's; its files are the command's to write.
  copy_->setEnabled(!running && !summary_->toPlainText().isEmpty());
  exportPosterior_->setEnabled(done);
  exportCharts_->setEnabled(done);
}

QLineEdit* FitPage::FieldOf(const std::string& field) const {
  const std::pair<const char*, QLineEdit*> fields[] = {
      {"data", dataFile_}, {"observed", means_},      {"participants", participants_},
      {"set", settings_},  {"particles", particles_}, {"max_simulations", maxSimulations_},
      {"seed", seed_},     {"threads", threads_}};
  for (const auto& [name, edit] : fields)
    if (field == name) return edit;
  // Names without a field in this list, such as "free" or the empty one, mark nothing; the message
  // in the status line must then do.
  return nullptr;
}

void FitPage::MarkField(const std::string& field) {
  // Sets every field, coloured or plain, so at most one stays marked. The null that FieldOf gives
  // for an unlisted name equals none of them.
  for (QLineEdit* edit :
       {dataFile_, means_, participants_, settings_, particles_, maxSimulations_, seed_, threads_})
    edit->setStyleSheet(edit == FieldOf(field) ? QStringLiteral("background: #ffd0d0;")
                                               : QString());
}

void FitPage::ShowError(const std::string& message) {
  // The red stays until Run, Compare or a successful save clears the style.
  status_->setStyleSheet(QStringLiteral("color: #b00000"));
  status_->setText(Text(message));
}

// The posterior CSV (with its data package) or the charts of the fit shown, as its job writes
// them.
bool FitPage::ExportOutput(std::optional<std::string> Request::*output, const QString& file) {
  if (!result_) return false;
  // A request with this single output set, so the job is asked for one file and not for the other.
  // request_ is still the one result_ came from, because Run empties result_ whenever it replaces
  // request_.
  Request outputs;
  outputs.*output = Std(file);
  JobSetup setup;
  setup.spelling = Spelling::Keyword;
  setup.program = EngineProgram();
  const Result<std::unique_ptr<FitJob>> job = FitJob::Open(outputs, request_, std::move(setup));
  if (!job) {
    ShowError(job.error().message);
    return false;
  }
  (*job)->Take(*result_);
  // Finish comes after Take has handed over the result; its failure is shown like one from Open.
  // On success the status line is left as it was.
  if (const Result<> done = (*job)->Finish(); !done) {
    ShowError(done.error().message);
    return false;
  }
  return true;
}

bool FitPage::ExportPosterior(const QString& file) {
  return ExportOutput(&Request::posteriorCsv, file);
}

bool FitPage::ExportCharts(const QString& file) {
  // Tested here as well as in ExportOutput, so that without a fit the call fails quietly instead
  // of complaining about the file name.
  if (!result_) return false;
  if (Result<> usable = CheckChartFile(Std(file), "the picture"); !usable) {
    ShowError(usable.error().message);
    return false;
  }
  return ExportOutput(&Request::plot, file);
}

}  // namespace quillane
