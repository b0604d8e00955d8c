#include <fcntl.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "error_of.h"
#include "lab/fit_page.h"
#include "lab/lab_experiment.h"
#include "lab/lab_export.h"
#include "lab/lab_form.h"
#include "lab/lab_window.h"
#include "lab/save_names.h"
#include "lecture/lecture_window.h"
#include "program_run.h"
#include "progress_dialog.h"
#include "scratch.h"
#include "ui/main_form.h"

namespace quillane {
namespace {

using testing::Contents;
using testing::Scratch;

// A batch of this many runs takes far longer than any test waits.
constexpr const char* EndlessRuns = "100000000";

class Lab : public ::testing::Test {
 protected:
  void SetUp() override {
    lab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lab));
  }

  testing::ProgramResult Sim(const std::string& args) const {
    return testing::RunProgram(std::string(QUILLANE_SIM_PATH) + " " + args,
                               scratch.Dir() / "stderr.txt");
  }
  void Set(QLineEdit* field, const char* text) { field->setText(QString::fromUtf8(text)); }
  void SetBatch(const char* runs, const char* seed) {
    Set(lab.Form()->RunsField(), runs);
    Set(lab.Form()->SeedField(), seed);
    Set(lab.Form()->ThreadsField(), "2");
  }
  void SetSweep(std::size_t row, const char* name, const char* from, const char* to,
                const char* step) {
    const LabForm::SweepRow& fields = lab.Form()->SweepFields(row);
    fields.parameter->setCurrentText(QString::fromUtf8(name));
    Set(fields.from, from);
    Set(fields.to, to);
    Set(fields.step, step);
  }
  // Clicks Run and waits for the batch to end.
  void RunToEnd() {
    ASSERT_TRUE(lab.RunButton()->isEnabled()) << lab.Form()->Message().toStdString();
    QTest::mouseClick(lab.RunButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!lab.Running(), 60000);
  }
  // What a message box that the action opens says; the box is closed. The action may run event
  // loops of its own before the box opens (an export waits for its thread in one).
  template <class Action>
  std::string MessageOf(Action action) {
    std::string text;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text().toStdString();
        box->close();
      }
    });
    look.start(20);
    action();
    return text;
  }

  Scratch scratch;
  LabWindow lab;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(Lab, ABatchGivesTheSummaryAndFilesOfTheHeadlessProgram) {
  SetBatch("2000", "4242");
  RunToEnd();
  const auto sim = Sim("--runs 2000 --seed 4242 --quiet --csv " + scratch.Path("sim.csv") +
                       " --points-csv " + scratch.Path("sim_points.csv"));
  ASSERT_EQ(sim.status, 0) << sim.err;
  EXPECT_EQ(lab.Summary().toStdString(), sim.out);
  QTest::mouseClick(lab.CopyButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), sim.out);
  ASSERT_TRUE(lab.ExportRunsCsv(QString::fromStdString(scratch.Path("lab.csv"))));
  ASSERT_TRUE(lab.ExportPointsCsv(QString::fromStdString(scratch.Path("lab_points.csv"))));
  EXPECT_EQ(Contents(scratch.Path("lab.csv")), Contents(scratch.Path("sim.csv")));
  EXPECT_EQ(Contents(scratch.Path("lab_points.csv")), Contents(scratch.Path("sim_points.csv")));
  ASSERT_TRUE(lab.ExportCharts(QString::fromStdString(scratch.Path("lab.svg"))));
  ASSERT_EQ(Sim("--runs 2000 --seed 4242 --quiet --plot " + scratch.Path("sim.svg")).status, 0);
  EXPECT_EQ(Contents(scratch.Path("lab.svg")), Contents(scratch.Path("sim.svg")));
}

TEST_F(Lab, CancelStopsTheBatchAndTheNextRunWorks) {
  SetBatch(EndlessRuns, "1");
  QTest::mouseClick(lab.RunButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(lab.Progress().runsDone > 0, 10000);
  EXPECT_FALSE(lab.RunButton()->isEnabled());
  QTest::mouseClick(lab.CancelButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!lab.Running(), 2000);
  EXPECT_EQ(lab.Progress().end, BatchEnd::Stopped);
  EXPECT_EQ(lab.Summary(), QString());
  EXPECT_FALSE(lab.CancelButton()->isEnabled());

  SetBatch("300", "1");
  RunToEnd();
  EXPECT_EQ(lab.Progress().end, BatchEnd::Completed);
  EXPECT_EQ(lab.Summary().toStdString(), Sim("--runs 300 --seed 1 --quiet").out);
}

TEST_F(Lab, ClosingTheWindowDuringABatchStopsIt) {
  SetBatch(EndlessRuns, "1");
  QTest::mouseClick(lab.RunButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(lab.Progress().runsDone > 0, 10000);
  lab.close();
  EXPECT_FALSE(lab.Running());
}

TEST_F(Lab, ASweepOfOneParameterDrawsEachMeasureAgainstIt) {
  SetBatch("300", "3");
  SetSweep(0, "loss", "0", "0.4", "0.2");
  EXPECT_FALSE(lab.Form()->ParameterField("loss")->isEnabled());
  RunToEnd();
  EXPECT_EQ(lab.Summary().toStdString(),
            Sim("--runs 300 --seed 3 --quiet --sweep loss=0:0.4:0.2").out);
  const QList<QCPAxisRect*> charts = lab.Charts()->axisRects();
  ASSERT_EQ(charts.size(), 3);
  for (QCPAxisRect* chart : charts) {
    EXPECT_EQ(chart->axis(QCPAxis::atBottom)->label(), QStringLiteral("loss"));
    int points = 0;  // the line of the means has a point per value
    for (QCPGraph* graph : chart->graphs())
      if (graph->name() == QStringLiteral("mean")) points = graph->dataCount();
    EXPECT_EQ(points, 3);
  }
}

TEST_F(Lab, ASweepOfTwoParametersDrawsAColourMapOfTheChosenMeasure) {
  SetBatch("100", "3");
  SetSweep(0, "loss", "0", "0.4", "0.2");
  SetSweep(1, "exponent", "1", "5", "2");
  RunToEnd();
  lab.MapMeasure()->setCurrentIndex(2);
  const QList<QCPAxisRect*> charts = lab.Charts()->axisRects();
  ASSERT_EQ(charts.size(), 1);
  ASSERT_EQ(charts[0]->plottables().size(), 1);
  auto* map = qobject_cast<QCPColorMap*>(charts[0]->plottables()[0]);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->data()->keySize(), 3);
  EXPECT_EQ(map->data()->valueSize(), 3);
  EXPECT_EQ(map->colorScale()->axis()->label(), QStringLiteral("mean phi"));
}

TEST_F(Lab, AnExportThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  SetBatch("50", "1");
  RunToEnd();
  const QString missing = QString::fromStdString(scratch.Path("missing/folder/out"));
  struct Case {
    const char* what;
    bool (LabWindow::*exporter)(const QString&);
    QString name;
  };
  const Case cases[] = {
      {"runs", &LabWindow::ExportRunsCsv, missing + ".csv"},
      {"points", &LabWindow::ExportPointsCsv, missing + ".csv"},
      {"charts", &LabWindow::ExportCharts, missing + ".png"},
      {"charts", &LabWindow::ExportCharts, QString::fromStdString(scratch.Path("charts.gif"))}};
  for (const Case& c : cases) {
    bool written = true;
    const std::string message = MessageOf([&] { written = (lab.*c.exporter)(c.name); });
    EXPECT_FALSE(written) << c.what;
    EXPECT_NE(message.find(c.name.toStdString()), std::string::npos) << message;
    EXPECT_EQ(testing::Listing(scratch.Dir()), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(Lab, AnInvalidEntryShowsTheCommandLinesMessageAndHoldsRun) {
  struct Case {
    QLineEdit* field;
    const char* text;
    std::string simArgs;  // the same entry on quillane-sim's command line
  };
  LabForm& form = *lab.Form();
  const Case cases[] = {
      {form.ParameterField("loss"), "1.5", "--set loss=1.5"},
      {form.ParameterField("exponent"), "4", "--set exponent=4"},
      {form.RunsField(), "ten", "--runs ten"},
      {form.SeedField(), "-1", "--seed -1"},
      {form.ThreadsField(), "0", "--runs 1 --threads 0"},
  };
  for (const Case& c : cases) {
    const QString kept = c.field->text();
    c.field->setText(QString::fromUtf8(c.text));
    const std::string err = Sim(c.simArgs).err;
    ASSERT_EQ(err.rfind("quillane-sim: ", 0), 0u) << err;
    const std::string message = err.substr(14, err.find(" (see --help)") - 14);
    EXPECT_EQ(c.field->property("error").toString().toStdString(), message);
    EXPECT_EQ(form.Message().toStdString(), message);
    EXPECT_FALSE(lab.RunButton()->isEnabled()) << c.text;
    c.field->setText(kept);
    EXPECT_TRUE(lab.RunButton()->isEnabled()) << c.text;
    EXPECT_EQ(c.field->property("error").toString(), QString());
  }
  // Valid on their own, not together: a design with more fade than features.
  form.ParameterField("fade")->setText(QStringLiteral("200"));
  EXPECT_EQ(form.Message().toStdString(),
            Sim("--set fade=200").err.substr(14, Sim("--set fade=200").err.find(" (see") - 14));
  EXPECT_FALSE(lab.RunButton()->isEnabled());
  QTest::mouseClick(form.DefaultsButton(), Qt::LeftButton);
  EXPECT_EQ(form.ParameterField("fade")->text(), QStringLiteral("8"));
  EXPECT_TRUE(lab.RunButton()->isEnabled());
}

// Reads what a FIFO's writer writes until it closes its end (or `seconds` pass); the bytes read.
std::size_t DrainUntilClosed(int reader, int seconds) {
  std::size_t total = 0;
  char buffer[1 << 16];
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000) {
    const ssize_t n = read(reader, buffer, sizeof buffer);
    if (n == 0) break;
    if (n > 0)
      total += static_cast<std::size_t>(n);
    else
      QTest::qWait(10);
  }
  return total;
}

// The rows are written on a thread of their own. Here a reader that takes nothing holds the
// writer up: the window's events go on meanwhile, the progress dialog shows, and its Cancel ends
// the export at the next run, without a message.
TEST_F(Lab, ExportingTheRunsKeepsTheWindowGoingAndCanBeCancelled) {
  SetBatch("5000", "9");
  RunToEnd();
  const std::string fifo = scratch.Path("runs.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int capacity = fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  bool dialogShown = false, pipeFilled = false, formDisabled = false;
  std::size_t bytes = 0;
  QTimer::singleShot(0, [&] {
    // Until the dialog shows and the writer is held up by a full pipe.
    QProgressDialog* dialog = nullptr;
    int waiting = 0;
    QElapsedTimer timer;
    timer.start();
    while (!(dialog && dialog->isVisible() && waiting >= capacity) && timer.elapsed() < 30000) {
      QTest::qWait(20);
      dialog = lab.findChild<QProgressDialog*>();
      ioctl(reader, FIONREAD, &waiting);
    }
    dialogShown = dialog && dialog->isVisible();
    pipeFilled = waiting >= capacity;
    formDisabled = !lab.Form()->isEnabled() && !lab.RunButton()->isEnabled();
    if (auto* cancel = dialog ? dialog->findChild<QPushButton*>() : nullptr)
      QTest::mouseClick(cancel, Qt::LeftButton);
    bytes = DrainUntilClosed(reader, 30);
  });
  std::string message;
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text().toStdString();
      box->close();
    }
  });
  boxes.start(50);
  EXPECT_FALSE(lab.ExportRunsCsv(QString::fromStdString(fifo)));
  close(reader);
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(pipeFilled);
  EXPECT_TRUE(formDisabled);
  EXPECT_EQ(message, "");
  EXPECT_GE(bytes, static_cast<std::size_t>(capacity));
  EXPECT_LT(bytes, Sim("--runs 5000 --seed 9 --quiet --csv -").out.size());
  EXPECT_TRUE(lab.Form()->isEnabled());
  EXPECT_TRUE(lab.RunButton()->isEnabled());
}

// A FIFO that nobody reads: every export waits for a reader on a thread of its own, so that the
// window's events go on and the progress dialog shows; its Cancel gives up on the reader, without
// a message, and the FIFO stays what it was.
TEST_F(Lab, AnExportToAFifoWithoutAReaderCanBeCancelled) {
  SetBatch("50", "3");
  RunToEnd();
  struct Case {
    const char* what;
    bool (LabWindow::*exporter)(const QString&);
    const char* name;
  };
  const Case cases[] = {{"runs", &LabWindow::ExportRunsCsv, "runs.csv"},
                        {"points", &LabWindow::ExportPointsCsv, "points.csv"},
                        {"charts", &LabWindow::ExportCharts, "charts.png"}};
  for (const Case& c : cases) {
    const std::string fifo = scratch.Path(c.name);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool dialogShown = false, formDisabled = false;
    QTimer::singleShot(0, [&] {
      QProgressDialog* dialog = testing::ShownProgressDialog(lab);
      dialogShown = dialog != nullptr;
      formDisabled = !lab.Form()->isEnabled();
      if (auto* cancel = dialog ? dialog->findChild<QPushButton*>() : nullptr)
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    std::string message = "none";
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text().toStdString();
        box->close();
      }
    });
    boxes.start(50);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE((lab.*c.exporter)(QString::fromStdString(fifo))) << c.what;
    EXPECT_LT(took.elapsed(), 30000) << c.what;
    EXPECT_TRUE(dialogShown) << c.what;
    EXPECT_TRUE(formDisabled) << c.what;
    EXPECT_EQ(message, "none") << c.what;
    EXPECT_TRUE(lab.Form()->isEnabled()) << c.what;
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << c.what;
    unlink(fifo.c_str());
  }
  EXPECT_EQ(testing::Listing(scratch.Dir()), std::vector<std::string>{});
}

// A cancelled export of the rows leaves no file, and says so.
TEST(LabExport, ACancelledRunsCsvLeavesNothing) {
  Scratch scratch;
  Request request;
  request.runs = 100;
  const std::atomic<bool> stop = true;
  std::atomic<std::uint64_t> written = 0;
  EXPECT_EQ(testing::ErrorOf(WriteRunsCsv(request, 1, scratch.Path("runs.csv"), stop, written)),
            "writing " + scratch.Path("runs.csv") + " was cancelled");
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(testing::Listing(scratch.Dir()), std::vector<std::string>{});
}

// The run with the largest z_A, found again in the batch's CSV: the first of the greatest.
TEST_F(Lab, WatchRunOpensTheWindowThatReplaysTheChosenRun) {
  SetBatch("200", "77");
  RunToEnd();
  ASSERT_TRUE(lab.ExportRunsCsv(QString::fromStdString(scratch.Path("runs.csv"))));
  const std::vector<std::string> rows = Lines(Contents(scratch.Path("runs.csv")));
  std::uint64_t largest = 0;
  double most = -1e300;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::istringstream row(rows[i]);
    std::string run, seed, zA;
    std::getline(row, run, ',');
    std::getline(row, seed, ',');
    std::getline(row, zA, ',');
    if (std::stod(zA) > most) {
      most = std::stod(zA);
      largest = std::stoull(run);
    }
  }
  lab.WatchChoice()->setCurrentIndex(2);
  EXPECT_EQ(lab.WatchRun()->value(), static_cast<int>(largest));
  QTest::mouseClick(lab.WatchButton(), Qt::LeftButton);
  ui::TForm1* watched = lab.Watched();
  ASSERT_NE(watched, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(watched->Handle()));
  watched->BitBtn1->Click();
  std::vector<std::string> memo;
  for (int i = 0; i < watched->Memo1->Lines.Count(); ++i) memo.push_back(watched->Memo1->Lines[i]);
  EXPECT_EQ(memo, Lines(Sim("--seed " + std::to_string(77 + largest)).out));
  EXPECT_EQ(memo.size(), 10u);
}

// The lecture view shows the chosen run: the seed and the log of quillane-sim for it.
TEST_F(Lab, LectureViewShowsTheChosenRun) {
  SetBatch("20", "41");
  RunToEnd();
  lab.WatchRun()->setValue(6);
  QTest::mouseClick(lab.LectureButton(), Qt::LeftButton);
  const lecture::LectureWindow* view = lab.Lecture();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->Run().seed, 47u);
  EXPECT_EQ(view->Run().log, Lines(Sim("--seed 47").out));
}

// The animated window draws the standard numbers of behaviours and features: any point with
// them can be watched, at its own parameters; the lecture view runs the default parameters only.
TEST_F(Lab, WatchRunIsForAnyPointOfTheStandardSizes) {
  SetBatch("20", "1");
  lab.Form()->ParameterField("b_desirable")->setText(QStringLiteral("10"));
  RunToEnd();
  EXPECT_FALSE(lab.WatchButton()->isEnabled());
  EXPECT_FALSE(lab.LectureButton()->isEnabled());

  lab.Form()->ParameterField("b_desirable")->setText(QStringLiteral("9"));
  SetSweep(0, "loss", "0.1", "0.5", "0.4");
  RunToEnd();
  lab.WatchPoint()->setValue(1);
  lab.WatchRun()->setValue(3);
  EXPECT_TRUE(lab.WatchButton()->isEnabled());
  EXPECT_FALSE(lab.LectureButton()->isEnabled());
  QTest::mouseClick(lab.WatchButton(), Qt::LeftButton);
  ui::TForm1* watched = lab.Watched();
  ASSERT_NE(watched, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(watched->Handle()));
  watched->BitBtn1->Click();
  std::vector<std::string> memo;
  for (int i = 0; i < watched->Memo1->Lines.Count(); ++i) memo.push_back(watched->Memo1->Lines[i]);
  EXPECT_EQ(memo, Lines(Sim("--seed 4 --set loss=0.5").out));
}

TEST(LabSaveNames, ProposedNamesSayWhatTheFileHolds) {
  BatchDesign batch;
  batch.firstSeed = 42;
  EXPECT_EQ(ProposedFileName(batch, "runs", "csv"), QStringLiteral("batch-seed42-runs.csv"));
  BatchDesign sweep = batch;
  sweep.sweeps = {*ParseSweep("loss=0,0.5"), *ParseSweep("exponent=1,3")};
  EXPECT_EQ(ProposedFileName(sweep, "charts", "png"),
            QStringLiteral("sweep-loss-exponent-seed42-charts.png"));
}

TEST(LabSaveNames, TheChosenFiltersExtensionIsAddedWhenMissing) {
  const QString charts = QStringLiteral("SVG (*.svg)"), csv = QStringLiteral("CSV (*.csv)");
  struct Case {
    QString name, filter, saved;
  };
  const Case cases[] = {
      {QStringLiteral("/tmp/a"), csv, QStringLiteral("/tmp/a.csv")},
      {QStringLiteral("/tmp/a.csv"), csv, QStringLiteral("/tmp/a.csv")},
      {QStringLiteral("/tmp/a.CSV"), csv, QStringLiteral("/tmp/a.CSV")},
      {QStringLiteral("/tmp/a.txt"), csv, QStringLiteral("/tmp/a.txt.csv")},
      {QStringLiteral("/tmp/run.1"), charts, QStringLiteral("/tmp/run.1.svg")},
      {QStringLiteral("/tmp/p.svg"), charts, QStringLiteral("/tmp/p.svg")},
      {QStringLiteral("/tmp/p"), QStringLiteral("Pictures (*.png *.svg)"),
       QStringLiteral("/tmp/p.png")},
      {QStringLiteral("/tmp/p.svg"), QStringLiteral("Pictures (*.png *.svg)"),
       QStringLiteral("/tmp/p.svg")},
      {QStringLiteral("/tmp/p"), QString(), QStringLiteral("/tmp/p")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithExtension(c.name, c.filter), c.saved) << c.name.toStdString();
  // A name in another of the dialog's formats keeps its own.
  const QString all = QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)");
  EXPECT_EQ(WithExtension(QStringLiteral("a.PNG"), charts, all), QStringLiteral("a.PNG"));
  EXPECT_EQ(WithExtension(QStringLiteral("a.pdf"), charts, all), QStringLiteral("a.pdf"));
  EXPECT_EQ(WithExtension(QStringLiteral("a.csv"), charts, all), QStringLiteral("a.csv.svg"));
}

// Fits a 1280 x 720 screen and shrinks to 800 x 600.
TEST_F(Lab, FitsSmallScreens) {
  const QSize least = lab.minimumSizeHint().expandedTo(lab.minimumSize());
  EXPECT_LE(least.width(), 800);
  EXPECT_LE(least.height(), 600);
  EXPECT_LE(lab.frameGeometry().width(), 1280);
  EXPECT_LE(lab.frameGeometry().height(), 720);
  lab.resize(800, 600);
  QTRY_COMPARE(lab.size(), QSize(800, 600));
}

// Keys reach the active window, as they do for the user.
TEST_F(Lab, EnterRunsAndEscapeCancels) {
  lab.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&lab));
  SetBatch(EndlessRuns, "1");
  lab.Form()->RunsField()->setFocus();
  QTest::keyClick(lab.Form()->RunsField(), Qt::Key_Return);
  EXPECT_TRUE(lab.Running());
  QTRY_VERIFY_WITH_TIMEOUT(lab.Progress().runsDone > 0, 10000);
  QTest::keyClick(&lab, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!lab.Running(), 2000);
  EXPECT_EQ(lab.Progress().end, BatchEnd::Stopped);
  SetBatch("20", "1");
  QTest::keyClick(lab.Form()->SeedField(), Qt::Key_Enter);
  QTRY_VERIFY_WITH_TIMEOUT(!lab.Running(), 60000);
  EXPECT_EQ(lab.Progress().end, BatchEnd::Completed);
}

// A change of the form marks the charts as stale until the form is back or the next run.
TEST_F(Lab, ChartsAreMarkedStaleOnceTheFormChanges) {
  EXPECT_FALSE(lab.StaleMarker()->isVisibleTo(&lab));  // nothing run yet
  SetBatch("20", "1");
  RunToEnd();
  EXPECT_FALSE(lab.StaleMarker()->isVisibleTo(&lab));
  lab.Form()->ParameterField("loss")->setText(QStringLiteral("0.4"));
  EXPECT_TRUE(lab.StaleMarker()->isVisibleTo(&lab));
  EXPECT_EQ(lab.StaleMarker()->text(), QStringLiteral("These charts show the previous settings"));
  EXPECT_FALSE(lab.Charts()->isEnabled());
  lab.Form()->ParameterField("loss")->setText(QStringLiteral("0.3"));
  EXPECT_FALSE(lab.StaleMarker()->isVisibleTo(&lab));
  lab.Form()->ParameterField("loss")->setText(QStringLiteral("0.4"));
  RunToEnd();
  EXPECT_FALSE(lab.StaleMarker()->isVisibleTo(&lab));
  EXPECT_TRUE(lab.Charts()->isEnabled());
}

// "Export charts..." writes what --plot writes, every measure of the picture, whatever the
// chart shown.
TEST_F(Lab, ExportedChartsOfATwoParameterSweepAreThoseOfPlot) {
  SetBatch("40", "8");
  SetSweep(0, "loss", "0", "0.2", "0.2");
  SetSweep(1, "exponent", "1", "3", "2");
  RunToEnd();
  lab.MapMeasure()->setCurrentIndex(4);
  ASSERT_TRUE(lab.ExportCharts(QString::fromStdString(scratch.Path("lab.svg"))));
  ASSERT_EQ(Sim("--runs 40 --seed 8 --quiet --sweep loss=0:0.2:0.2 --sweep exponent=1:3:2 --plot " +
                scratch.Path("sim.svg"))
                .status,
            0);
  EXPECT_EQ(Contents(scratch.Path("lab.svg")), Contents(scratch.Path("sim.svg")));
}

// The table holds a row per point, sorts, and copies as tab-separated values whose numbers are
// those of the points CSV.
TEST_F(Lab, TheSweepTableCopiesAsTabSeparatedValues) {
  SetBatch("60", "5");
  SetSweep(0, "loss", "0", "0.4", "0.2");
  SetSweep(1, "exponent", "1", "3", "2");
  RunToEnd();
  ASSERT_EQ(lab.Table()->rowCount(), 6);
  ASSERT_EQ(Sim("--runs 60 --seed 5 --quiet --sweep loss=0:0.4:0.2 --sweep exponent=1:3:2 "
                "--points-csv " +
                scratch.Path("p.csv"))
                .status,
            0);
  QTest::mouseClick(lab.CopyTableButton(), Qt::LeftButton);
  const std::vector<std::string> copied = Lines(QApplication::clipboard()->text().toStdString());
  const std::vector<std::string> csv = Lines(Contents(scratch.Path("p.csv")));
  ASSERT_EQ(copied.size(), 7u);
  ASSERT_EQ(csv.size(), 7u);
  EXPECT_EQ(copied[0].rfind("point\tloss\texponent\tmean z_A\tz_A > 0\tto B\t", 0), 0u)
      << copied[0];
  const auto fields = [](const std::string& line, char separator) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) out.push_back(field);
    return out;
  };
  const std::vector<std::string> heads = fields(csv[0], ',');
  const auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(heads.begin(), heads.end(), name) - heads.begin());
  };
  for (std::size_t r = 1; r < copied.size(); ++r) {
    const auto row = fields(copied[r], '\t'), point = fields(csv[r], ',');
    ASSERT_EQ(row.size(), 11u) << copied[r];
    EXPECT_EQ(row[0], point[0]);
    EXPECT_EQ(row[1], point[1]);
    EXPECT_EQ(row[2], point[2]);
    const auto fixed4 = [](const std::string& v) {
      return QString::number(std::stod(v), 'f', 4).toStdString();
    };
    EXPECT_EQ(row[3], fixed4(point[column("z_a_mean")]));
    EXPECT_EQ(row[6], fixed4(point[column("undesirable_to_b_bias")]));
    EXPECT_EQ(row[8], fixed4(point[column("phi_bias")]));
    EXPECT_EQ(row[10], fixed4(point[column("z_a_clamped")]));
  }
  lab.Table()->sortByColumn(3, Qt::DescendingOrder);
  for (int r = 1; r < lab.Table()->rowCount(); ++r)
    EXPECT_GE(lab.Table()->item(r - 1, 3)->text().toDouble(),
              lab.Table()->item(r, 3)->text().toDouble());
}

// The selector offers the accounts of the API's table; the form shows the chosen account's
// parameters only, at their defaults, keeps the values of those two accounts share, sweeps only
// its parameters, and the Fit page follows the choice.
TEST_F(Lab, TheAccountSelectorShowsTheChosenAccountsParameters) {
  LabForm& form = *lab.Form();
  ASSERT_EQ(form.AccountChoice()->count(), static_cast<int>(Accounts.size()));
  for (const AccountInfo& account : Accounts)
    EXPECT_EQ(form.AccountChoice()->itemText(static_cast<int>(account.id)).toStdString(),
              account.name);
  Set(form.ParameterField("loss"), "0.3");
  for (const AccountInfo& account : Accounts) {
    form.SetAccount(account.id);
    EXPECT_EQ(lab.Fit()->Account(), account.id);
    const std::vector<std::string> args = form.Arguments();
    for (const ParameterInfo& p : ParameterTable) {
      const bool shown = Uses(account.id, p);
      EXPECT_EQ(form.ParameterField(p.name)->isVisibleTo(&form), shown)
          << account.name << " " << p.name;
      const bool set = std::ranges::any_of(
          args, [&](const std::string& arg) { return arg.starts_with(std::string(p.name) + "="); });
      EXPECT_EQ(set, shown) << account.name << " " << p.name;
      EXPECT_EQ(form.SweepFields(0).parameter->findText(
                    QString::fromUtf8(p.name.data(), p.name.size())) > 0,
                shown)
          << account.name << " " << p.name;
      if (shown && p.name != "loss") {
        EXPECT_EQ(form.ParameterField(p.name)->text().toStdString(),
                  FormatParameterValue(p, DefaultValue(p)));
      }
      if (p.accounts != EveryAccount) {  // beyond the counts, the account's own fit parameters
        EXPECT_EQ(lab.Fit()->Offers(p.name), shown && CanBeFree(p)) << p.name;
      }
    }
    EXPECT_EQ(form.Message(), QString()) << account.name;
    // The value the exemplar and the distinctive account share is kept between them.
    if (Uses(account.id, *FindParameter("loss"))) {
      EXPECT_EQ(form.ParameterField("loss")->text(), QStringLiteral("0.3"));
    }
  }
  // The Fit page's choice is the form's too.
  lab.Fit()->SetAccount(AccountId::Associative);
  EXPECT_EQ(form.Account(), AccountId::Associative);
  // A picture of the form with that account and a batch of it, when asked for.
  if (const char* picture = std::getenv("QUILLANE_LAB_ACCOUNT_PICTURE")) {
    SetBatch("2000", "1");
    RunToEnd();
    QTest::qWait(100);
    lab.grab().save(QString::fromUtf8(picture));
  }
}

// A batch of another account is quillane-sim's batch of that account, and its experiment file
// names the account and opens into the form again.
TEST_F(Lab, ABatchOfAnAccountIsTheHeadlessProgramsBatchOfIt) {
  lab.Form()->SetAccount(AccountId::Regression);
  Set(lab.Form()->ParameterField("registration"), "0.6");
  SetBatch("2000", "4242");
  RunToEnd();
  const auto sim =
      Sim("--account regression --set registration=0.6 --runs 2000 --seed 4242 "
          "--quiet");
  ASSERT_EQ(sim.status, 0) << sim.err;
  EXPECT_EQ(lab.Summary().toStdString(), sim.out);
  EXPECT_FALSE(lab.WatchButton()->isEnabled()) << "the animated window draws the exemplar only";
  ASSERT_TRUE(SaveExperiment(*lab.Form(), 4242, scratch.Path("regression.toml")));
  const std::string saved = Contents(scratch.Path("regression.toml"));
  EXPECT_NE(saved.find("account = 'regression'\n"), std::string::npos) << saved;
  LabWindow again;
  const Result<CommandLine> read = ReadLabExperiment(scratch.Path("regression.toml"));
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_TRUE(again.ShowExperiment(*read));
  EXPECT_EQ(again.Form()->Account(), AccountId::Regression);
  EXPECT_EQ(again.Form()->Arguments(), lab.Form()->Arguments());
}

// phi of one student's table: A desirable, A undesirable, B desirable, B undesirable.
double StudentPhi(double a, double b, double c, double d) {
  return (a * d - b * c) / std::sqrt((a + b) * (c + d) * (a + c) * (b + d));
}

// A class's answers are set against the batch: its mean of each category beside the mean
// recalled, its share given to B and mean phi beside the model's, and on a sweep's charts of those
// measures; a file the fit refuses is named with its line.
TEST_F(Lab, AClassIsSetAgainstTheBatch) {
  const std::string file = scratch.Path("class.csv");
  testing::WriteFile(file,
                     "a_desirable,a_undesirable,b_desirable,b_undesirable\n20,6,7,6\n16,9,11,3\n");
  const double phi = (StudentPhi(20, 6, 7, 6) + StudentPhi(16, 9, 11, 3)) / 2;
  SetBatch("500", "9");
  RunToEnd();
  ASSERT_TRUE(lab.LoadClass(file));
  const QString line = lab.ClassLine()->text();
  EXPECT_TRUE(lab.ClassLine()->isVisibleTo(&lab));
  EXPECT_TRUE(
      line.startsWith(QStringLiteral("Class (2): B given 4.5 of the 12 undesirable "
                                     "behaviours (38 %; the model ")))
      << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral(", mean phi %1 (the model ").arg(phi, 0, 'f', 2)))
      << line.toStdString();
  const auto classMarks = [&](QCPAxisRect* chart) -> QCPGraph* {
    for (QCPGraph* graph : chart->graphs())
      if (graph->name().startsWith(QStringLiteral("your class"))) return graph;
    return nullptr;
  };
  QCPGraph* recall = classMarks(lab.Charts()->axisRect(1));
  ASSERT_NE(recall, nullptr);
  ASSERT_EQ(recall->dataCount(), 4);
  const double means[] = {18, 7.5, 9, 4.5};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(recall->data()->at(i)->value, means[i]);
  // A sweep of one parameter: the class's share and mean phi across those measures' charts.
  SetSweep(0, "loss", "0", "0.4", "0.2");
  RunToEnd();
  const QList<QCPAxisRect*> charts = lab.Charts()->axisRects();
  ASSERT_EQ(charts.size(), 3);
  EXPECT_EQ(classMarks(charts[0]), nullptr);
  ASSERT_NE(classMarks(charts[1]), nullptr);
  EXPECT_DOUBLE_EQ(classMarks(charts[1])->data()->at(0)->value, 4.5 / 12);
  ASSERT_NE(classMarks(charts[2]), nullptr);
  EXPECT_NEAR(classMarks(charts[2])->data()->at(0)->value, phi, 1e-12);
  // A file the fit refuses: named with its line, and the class shown is kept.
  const std::string bad = scratch.Path("bad.csv");
  testing::WriteFile(bad, "a_desirable,a_undesirable,b_desirable,b_undesirable\n20,6,7,7\n");
  const Result<> refused = lab.LoadClass(bad);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find(bad + ": line 2"), std::string::npos)
      << refused.error().message;
  EXPECT_EQ(lab.Class()->data.participants, 2u);
  // A picture of the batch view with a class, when asked for.
  if (const char* picture = std::getenv("QUILLANE_LAB_CLASS_PICTURE")) {
    lab.Form()->SweepFields(0).parameter->setCurrentIndex(0);
    RunToEnd();
    QTest::qWait(100);
    lab.grab().save(QString::fromUtf8(picture));
  }
}

}  // namespace
}  // namespace quillane
