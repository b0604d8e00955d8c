/*
 * Turns the lab's fields into quillane-sim arguments and lets that program's parser judge them.
 * Arguments writes the fields as option texts and Options parses them as one command line, while
 * Refusal tries a single option for Check. Edits end in Check, which marks the fields, shows the
 * first error and emits Checked. A change of account goes through ShowAccount first, which picks
 * the parameter rows and the sweep choices. The boxes are built before message_, and until that
 * exists Check does nothing.
 */
#include "lab/lab_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace quillane {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Std(const QLineEdit* field) {
  return field->text().trimmed().toStdString();
}

// The reason quillane-sim refuses the option with that value, or "".
std::string Refusal(std::string_view option, const std::string& value) {
  // Reads the option into a command line that is then thrown away, so the value is judged alone,
  // without the other fields.
  CommandLine line;
  const Result<> read = ReadOption(Program::Sim, option, value, line);
  return read ? std::string() : read.error().message;
}

// The texts NAME=VALUES of a row's linked parameters.
std::vector<std::string> LinkedTexts(const QLineEdit* field) {
  std::vector<std::string> texts;
  // Repeated spaces yield no empty texts. A space within a list of values splits it too, so that
  // its rest is taken for another link.
  for (const QString& text : field->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    texts.push_back(text.toStdString());
  return texts;
}

void Mark(QLineEdit* field, const std::string& error) {
  field->setStyleSheet(error.empty() ? QString() : QStringLiteral("background: #ffd0d0;"));
  field->setProperty("error", Text(error));
}

}  // namespace

LabForm::LabForm(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ParametersBox());
  layout->addWidget(BatchBox());
  layout->addWidget(SweepsBox());
  message_ = new QLabel(this);
  message_->setWordWrap(true);
  message_->setStyleSheet(QStringLiteral("color: #b00000;"));
  layout->addWidget(message_);
  layout->addStretch();
  // The first check that does anything, as message_ now exists. Its Checked signal comes before a
  // caller can connect to it, so the starting state has to be read from Message.
  Check();
}

QWidget* LabForm::ParametersBox() {
  auto* box = new QGroupBox(QStringLiteral("Model parameters"), this);
  auto* form = parameterRows_ = new QFormLayout(box);
  account_ = new QComboBox(box);
  account_->setObjectName(QStringLiteral("account"));
  // The box lists the accounts in the order of Accounts, so that an index in one is an index in
  // the other; Account relies on this.
  for (const AccountInfo& account : Accounts) {
    account_->addItem(Text(account.name));
    account_->setItemData(account_->count() - 1, Text(account.help), Qt::ToolTipRole);
  }
  account_->setToolTip(QStringLiteral("the account of the effect that runs the batch"));
  form->addRow(QStringLiteral("account"), account_);
  for (std::size_t i = 0; i < ParameterTable.size(); ++i) {
    const ParameterInfo& p = ParameterTable[i];
    auto* field = new QLineEdit(box);
    field->setObjectName(Text(p.name));
    field->setToolTip(Text(RangeText(p) + ": " + std::string(p.help)));
    connect(field, &QLineEdit::textChanged, this, &LabForm::Check);
    parameters_[i] = field;
    form->addRow(Text(p.name), field);
  }
  defaults_ = new QPushButton(QStringLiteral("Defaults"), box);
  connect(defaults_, &QPushButton::clicked, this, &LabForm::SetDefaults);
  form->addRow(QString(), defaults_);
  SetDefaults();
  // Connected only now: the first item added to the box already changes its index, and ShowAccount
  // needs every parameter field to be there.
  connect(account_, &QComboBox::currentIndexChanged, this, &LabForm::ShowAccount);
  return box;
}

AccountId LabForm::Account() const {
  const int index = account_->currentIndex();
  return index < 0 ? DefaultAccount : Accounts[static_cast<std::size_t>(index)].id;
}

void LabForm::SetAccount(AccountId account) {
  // Takes the enumerator's value as the index, so AccountId must number the accounts in the order
  // of Accounts. Setting the account already chosen emits no signal, and ShowAccount does not run.
  account_->setCurrentIndex(static_cast<int>(account));
}

void LabForm::ShowAccount() {
  for (std::size_t i = 0; i < ParameterTable.size(); ++i)
    parameterRows_->setRowVisible(parameters_[i], Shows(ParameterTable[i]));
  // A sweep keeps its parameter when the account reads it too.
  for (SweepRow& row : sweeps_) {
    if (row.parameter == nullptr) continue;  // still being built
    // Remembered by name, because the same parameter can sit at another index in the new list.
    const QString chosen = row.parameter->currentText();
    // Clearing and refilling would otherwise call Check with the list half built; the one call at
    // the end covers all rows.
    const QSignalBlocker quiet(row.parameter);
    row.parameter->clear();
    row.parameter->addItem(QString());
    for (const ParameterInfo& p : ParameterTable)
      if (Shows(p)) row.parameter->addItem(Text(p.name));
    // findText gives -1 for a parameter that is no longer listed, and the row falls back to the
    // blank entry at 0, which means no sweep.
    row.parameter->setCurrentIndex(std::max(0, row.parameter->findText(chosen)));
  }
  Check();
}

QWidget* LabForm::BatchBox() {
  auto* box = new QGroupBox(QStringLiteral("Batch"), this);
  auto* form = new QFormLayout(box);
  runs_ = new QLineEdit(QString::number(DefaultRuns), box);
  seed_ = new QLineEdit(box);
  seed_->setPlaceholderText(QStringLiteral("from the clock"));
  seed_->setToolTip(QStringLiteral("run i takes seed S + i; empty: a seed from the clock"));
  threads_ = new QLineEdit(QString::number(WorkerThreads(0)), box);
  for (QLineEdit* field : {runs_, seed_, threads_})
    connect(field, &QLineEdit::textChanged, this, &LabForm::Check);
  form->addRow(QStringLiteral("runs"), runs_);
  form->addRow(QStringLiteral("seed"), seed_);
  form->addRow(QStringLiteral("threads"), threads_);
  return box;
}

QWidget* LabForm::SweepsBox() {
  auto* box = new QGroupBox(QStringLiteral("Sweep (optional)"), this);
  auto* grid = new QGridLayout(box);
  const QString heads[] = {QStringLiteral("parameter"), QStringLiteral("from"),
                           QStringLiteral("to"), QStringLiteral("step"), QStringLiteral("linked")};
  for (int c = 0; c < 5; ++c) grid->addWidget(new QLabel(heads[c], box), 0, c);
  for (std::size_t i = 0; i < sweeps_.size(); ++i) {
    SweepRow& row = sweeps_[i];
    row.parameter = new QComboBox(box);
    row.from = new QLineEdit(box);
    row.to = new QLineEdit(box);
    row.step = new QLineEdit(box);
    row.linked = new QLineEdit(box);
    row.linked->setPlaceholderText(QStringLiteral("NAME=FROM:TO:STEP"));
    row.linked->setToolTip(
        QStringLiteral("parameters that take their i-th value with the swept one's i-th, as "
                       "--link NAME=FROM:TO:STEP or NAME=V1,V2,...; separated by spaces"));
    const int r = static_cast<int>(i) + 1;
    grid->addWidget(row.parameter, r, 0);
    int c = 1;
    for (QLineEdit* field : {row.from, row.to, row.step}) {
      field->setMaximumWidth(70);
      grid->addWidget(field, r, c++);
      connect(field, &QLineEdit::textChanged, this, &LabForm::Check);
    }
    grid->addWidget(row.linked, r, c);
    connect(row.linked, &QLineEdit::textChanged, this, &LabForm::Check);
    connect(row.parameter, &QComboBox::currentIndexChanged, this, &LabForm::Check);
  }
  // Fills the parameter boxes just made; the Check it ends in returns at once, as message_ does
  // not exist yet.
  ShowAccount();
  return box;
}

QLineEdit* LabForm::ParameterField(std::string_view name) const {
  for (std::size_t i = 0; i < ParameterTable.size(); ++i)
    if (ParameterTable[i].name == name) return parameters_[i];
  return nullptr;
}

void LabForm::SetDefaults() {
  for (std::size_t i = 0; i < ParameterTable.size(); ++i) {
    const ParameterInfo& p = ParameterTable[i];
    parameters_[i]->setText(Text(FormatParameterValue(p, DefaultValue(p))));
  }
}

std::string LabForm::SweepText(const SweepRow& row) const {
  const std::string name = row.parameter->currentText().toStdString() + "=";
  // With 1,2,4 in the first field alone the text is NAME=1,2,4; with 1, 2 and 0.5 in the three it
  // is NAME=1:2:0.5. An empty step beside a filled TO still goes out as NAME=1:2: for the parser
  // to judge.
  if (Std(row.to).empty() && Std(row.step).empty()) return name + Std(row.from);
  return name + Std(row.from) + ":" + Std(row.to) + ":" + Std(row.step);
}

bool LabForm::Swept(const ParameterInfo& p) const {
  return std::ranges::any_of(sweeps_, [&](const SweepRow& row) {
    if (row.parameter->currentIndex() <= 0) return false;
    if (row.parameter->currentText() == Text(p.name)) return true;
    return std::ranges::any_of(LinkedTexts(row.linked), [&](const std::string& link) {
      // A link still being typed, with no = in it, counts by its whole text, since find then gives
      // npos.
      return link.substr(0, link.find('=')) == p.name;
    });
  });
}

std::vector<std::string> LabForm::Arguments() const {
  std::vector<std::string> args = {"--runs", Std(runs_), "--threads", Std(threads_)};
  if (!Std(seed_).empty()) args.insert(args.end(), {"--seed", Std(seed_)});
  if (Account() != DefaultAccount)
    args.insert(args.end(), {"--account", std::string(InfoOf(Account()).name)});
  // A swept or linked parameter gets its values from the sweep, so its fixed value is left out, as
  // are the values of parameters the form does not show.
  for (std::size_t i = 0; i < ParameterTable.size(); ++i)
    if (Shows(ParameterTable[i]) && !Swept(ParameterTable[i]))
      args.insert(args.end(),
                  {"--set", std::string(ParameterTable[i].name) + "=" + Std(parameters_[i])});
  for (const SweepRow& row : sweeps_) {
    if (row.parameter->currentIndex() <= 0) continue;
    args.insert(args.end(), {"--sweep", SweepText(row)});
    for (const std::string& link : LinkedTexts(row.linked))
      args.insert(args.end(), {"--link", link});
  }
  return args;
}

Result<SimOptions> LabForm::Options() const {
  const std::vector<std::string> args = Arguments();
  const std::vector<std::string_view> views(args.begin(), args.end());
  return ParseSimOptions(views);
}

void LabForm::Check() {
  if (message_ == nullptr) return;  // still being built
  std::string first;
  const auto check = [&](QLineEdit* field, std::string_view option, const std::string& value) {
    // A swept parameter's field is disabled and its text is not among the arguments, so an error
    // in it would block the form for nothing.
    const std::string error = field->isEnabled() ? Refusal(option, value) : std::string();
    Mark(field, error);
    if (first.empty()) first = error;
  };
  for (std::size_t i = 0; i < ParameterTable.size(); ++i) {
    const ParameterInfo& p = ParameterTable[i];
    if (!Shows(p)) {
      // An error in a hidden row would block the form with nothing to see, so an old mark is
      // cleared.
      Mark(parameters_[i], {});
      continue;
    }
    // Must come before the check, which passes over disabled fields.
    parameters_[i]->setEnabled(!Swept(p));
    check(parameters_[i], "--set", std::string(p.name) + "=" + Std(parameters_[i]));
  }
  check(runs_, "--runs", Std(runs_));
  if (!Std(seed_).empty())
    check(seed_, "--seed", Std(seed_));
  else
    Mark(seed_, {});
  check(threads_, "--threads", Std(threads_));
  for (const SweepRow& row : sweeps_) {
    const bool used = row.parameter->currentIndex() > 0;
    const std::string error = used ? Refusal("--sweep", SweepText(row)) : "";
    // The three fields make up one option text, so they share its error.
    for (QLineEdit* field : {row.from, row.to, row.step}) Mark(field, error);
    if (first.empty()) first = error;
    // A link is read after its sweep: the row's sweep with its links, or the links alone.
    std::string linkError;
    // While the sweep itself is refused its links are not judged, and the error stands on the
    // sweep's fields alone.
    if (used && error.empty()) {
      const std::vector<std::string> links = LinkedTexts(row.linked);
      // A small command line for this row alone: one run in place of the runs field, whose errors
      // are marked on that field, and the account now chosen.
      std::vector<std::string> args = {"--runs",    "1",
                                       "--account", std::string(InfoOf(Account()).name),
                                       "--sweep",   SweepText(row)};
      for (const std::string& link : links) args.insert(args.end(), {"--link", link});
      const std::vector<std::string_view> views(args.begin(), args.end());
      if (const Result<CommandLine> read = ReadOptions(Program::Sim, views); !read)
        linkError = read.error().message;
    } else if (!used && !Std(row.linked).empty()) {
      linkError = Refusal("--link", LinkedTexts(row.linked).front());
    }
    Mark(row.linked, linkError);
    if (first.empty()) first = linkError;
  }
  if (first.empty()) {
    // Parses all arguments together, for rules between options that the single tests cannot see.
    // This is skipped when a field is already refused, as that error points to its place.
    const Result<SimOptions> options = Options();
    if (!options) first = options.error().message;
  }
  message_->setText(Text(first));
  emit Checked(first.empty());
}

QString LabForm::Message() const {
  return message_->text();
}

}  // namespace quillane
