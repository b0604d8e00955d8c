#include "lab/fit_page.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "lab/lab_window.h"
#include "program_run.h"
#include "progress_dialog.h"
#include "scratch.h"

namespace quillane {
namespace {

using testing::Contents;
using testing::Scratch;

class FitPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lab.resize(1280, 720);
    lab.findChild<QTabWidget*>()->setCurrentWidget(lab.Fit());
    lab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lab));
  }
  testing::ProgramResult Sim(const std::string& args) const {
    return testing::RunProgram(std::string(QUILLANE_SIM_PATH) + " " + args,
                               scratch.Dir() / "stderr.txt");
  }
  FitPage& Page() { return *lab.Fit(); }
  void Fill(const std::string& data, const char* particles, const char* simulations) {
    Page().DataFile()->setText(QString::fromStdString(data));
    Page().Row("exponent").free->setChecked(true);
    Page().Row("exponent").high->setText(QStringLiteral("5"));
    Page().Particles()->setText(QString::fromUtf8(particles));
    Page().MaxSimulations()->setText(QString::fromUtf8(simulations));
    Page().Seed()->setText(QStringLiteral("4"));
    Page().Threads()->setText(QStringLiteral("2"));
  }
  bool WaitForTheEnd() {
    return QTest::qWaitFor([&] { return !Page().Running(); }, 60000);
  }

  LabWindow lab;
  Scratch scratch;
};

// The page offers as free exactly the parameters a fit takes as free: a presented count (the data
// fix it) and a parameter that moves none of the fit's statistics are not offered.
TEST_F(FitPageTest, OffersOnlyTheParametersAFitCanFree) {
  struct Case {
    const char* parameter;
    bool offered;
  };
  for (const Case& c :
       {Case{"loss", true}, Case{"exponent", true}, Case{"valence_noise", true},
        Case{"fade", false}, Case{"shuffle_passes", false}, Case{"a_desirable", false}})
    EXPECT_EQ(Page().Offers(c.parameter), c.offered) << c.parameter;
  // Each one offered is one the fit takes as free (a prior too wide for its fast path aside).
  for (const ParameterInfo& p : ParameterTable) {
    if (!Page().Offers(p.name)) continue;
    FitRequest request;
    request.data.participants = 10;
    request.free = {*ReadFreeParameter(p.name)};
    const Result<> checked = CheckFit(request);
    EXPECT_TRUE(checked || checked.error().message.find("cannot be fitted") == std::string::npos)
        << p.name;
  }
}

// The page's fit is the command's: the same summary and the same posterior CSV, its charts drawn
// after every generation and at the end.
TEST_F(FitPageTest, AFitShowsWhatTheCommandPrints) {
  const std::string data = scratch.Path("d.csv");
  ASSERT_EQ(Sim("--runs 30 --seed 8 --set loss=0.4 --csv " + data + " --quiet").status, 0);
  Fill(data, "30", "120");
  QTest::mouseClick(Page().RunButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForTheEnd());
  const testing::ProgramResult command =
      Sim("fit " + data + " --free loss=0:1 --free exponent=1:5 --particles 30" +
          " --max-simulations 120 --seed 4 --quiet --posterior-csv " + scratch.Path("cli.csv"));
  ASSERT_EQ(command.status, 0) << command.err;
  EXPECT_EQ(Page().Summary().toStdString(), command.out);
  EXPECT_GE(Page().GenerationsShown(), 1);
  EXPECT_GT(Page().Charts()->plottableCount(), 2);
  ASSERT_TRUE(Page().ExportPosterior(QString::fromStdString(scratch.Path("lab.csv"))));
  EXPECT_EQ(Contents(scratch.Path("lab.csv")), Contents(scratch.Path("cli.csv")));
  ASSERT_TRUE(Page().ExportCharts(QString::fromStdString(scratch.Path("fit.svg"))));
  EXPECT_NE(Contents(scratch.Path("fit.svg")).find("<svg"), std::string::npos);
  // A picture of the page for the documentation, when asked for.
  if (const char* picture = std::getenv("QUILLANE_FIT_PAGE_PICTURE"))
    lab.grab().save(QString::fromUtf8(picture));
}

// A data file the fit refuses is named with its line and column, as on the command line, and
// nothing runs.
TEST_F(FitPageTest, ARefusedDataFileIsNamedWithItsLineAndColumn) {
  const std::string data = scratch.Path("bad.csv");
  testing::WriteFile(data,
                     "a_desirable,a_undesirable,b_desirable,b_undesirable\n18,8,9,4\n"
                     "18,8,9,5\n");
  Fill(data, "30", "240");
  QTest::mouseClick(Page().RunButton(), Qt::LeftButton);
  EXPECT_FALSE(Page().Running());
  EXPECT_TRUE(
      Page().Status().contains(QString::fromStdString(data + ": line 3, column b_undesirable:")))
      << Page().Status().toStdString();
  EXPECT_FALSE(Page().CopyButton()->isEnabled());
}

TEST_F(FitPageTest, CancelStopsAFitAndShowsNoSummary) {
  const std::string data = scratch.Path("d.csv");
  ASSERT_EQ(Sim("--runs 200 --seed 8 --csv " + data + " --quiet").status, 0);
  Fill(data, "1000", "100000000");
  QTest::mouseClick(Page().RunButton(), Qt::LeftButton);
  ASSERT_TRUE(Page().Running());
  QTest::qWait(300);
  QTest::mouseClick(Page().CancelButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForTheEnd());
  EXPECT_EQ(Page().Status(), QStringLiteral("cancelled"));
  EXPECT_TRUE(Page().Summary().isEmpty());
}

// Each account offers its own free parameters; the fit is of the account chosen, as the command
// fits it.
TEST_F(FitPageTest, TheAccountChosenIsTheAccountFitted) {
  for (const AccountInfo& account : Accounts) {
    Page().SetAccount(account.id);
    for (const ParameterInfo& p : ParameterTable)
      EXPECT_EQ(Page().Offers(p.name), CanBeFree(p) && Uses(account.id, p))
          << account.name << " " << p.name;
  }
  const std::string data = scratch.Path("d.csv");
  ASSERT_EQ(Sim("--runs 30 --seed 8 --csv " + data + " --quiet").status, 0);
  Page().SetAccount(AccountId::Associative);
  Page().Row("exposure_passes").high->setText(QStringLiteral("20"));
  Page().DataFile()->setText(QString::fromStdString(data));
  Page().Particles()->setText(QStringLiteral("20"));
  Page().MaxSimulations()->setText(QStringLiteral("60"));
  Page().Seed()->setText(QStringLiteral("4"));
  Page().Threads()->setText(QStringLiteral("2"));
  QTest::mouseClick(Page().RunButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForTheEnd());
  const testing::ProgramResult command =
      Sim("fit " + data + " --account associative --free exposure_passes=1:20 --particles 20" +
          " --max-simulations 60 --seed 4 --threads 2 --quiet");
  ASSERT_EQ(command.status, 0) << command.err;
  EXPECT_EQ(Page().Summary().toStdString(), command.out);
}

// The comparison of the accounts ticked, each with the free parameters ticked for it, is the
// command's: the same text, and the charts of its most probable account.
TEST_F(FitPageTest, ACompareShowsWhatTheCommandPrints) {
  const std::string data = scratch.Path("d.csv");
  ASSERT_EQ(Sim("--runs 30 --seed 8 --set loss=0.4 --csv " + data + " --quiet").status, 0);
  Fill(data, "20", "80");
  Page().Compared(AccountId::Exemplar)->setChecked(true);
  QTest::mouseClick(Page().CompareButton(), Qt::LeftButton);
  EXPECT_NE(Page().Status().indexOf(QStringLiteral("two")), -1) << Page().Status().toStdString();
  Page().Compared(AccountId::Regression)->setChecked(true);
  QTest::mouseClick(Page().CompareButton(), Qt::LeftButton);
  const testing::ProgramResult command =
      Sim("compare " + data + " --account exemplar --free loss=0:1 --free exponent=1:5" +
          " --account regression --free registration=0:1 --particles 20 --max-simulations 80" +
          " --seed 4 --threads 2 --quiet");
  ASSERT_EQ(command.status, 0) << command.err;
  EXPECT_EQ(Page().Summary().toStdString(), command.out) << Page().Status().toStdString();
  EXPECT_GT(Page().Charts()->plottableCount(), 2);
  EXPECT_TRUE(Page().Status().startsWith(QStringLiteral("compared: seed 4")));
  QTest::mouseClick(Page().CopyButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), command.out);
  if (const char* picture = std::getenv("QUILLANE_COMPARE_PAGE_PICTURE")) {
    Page().findChild<QScrollArea*>()->ensureWidgetVisible(Page().CompareButton());
    QTest::qWait(100);
    lab.grab().save(QString::fromUtf8(picture));
  }
}

// The progress dialog's Cancel stops a comparison: nothing is shown of it, and the page goes on.
TEST_F(FitPageTest, CancelStopsACompareAndShowsNoSummary) {
  const std::string data = scratch.Path("d.csv");
  ASSERT_EQ(Sim("--runs 200 --seed 8 --csv " + data + " --quiet").status, 0);
  Fill(data, "1000", "100000000");
  Page().Compared(AccountId::Exemplar)->setChecked(true);
  Page().Compared(AccountId::Associative)->setChecked(true);
  bool dialogShown = false;
  QTimer::singleShot(0, [&] {
    QProgressDialog* dialog = testing::ShownProgressDialog(lab);
    dialogShown = dialog != nullptr;
    if (auto* cancel = dialog ? dialog->findChild<QPushButton*>() : nullptr)
      QTest::mouseClick(cancel, Qt::LeftButton);
  });
  QTest::mouseClick(Page().CompareButton(), Qt::LeftButton);
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(Page().Status(), QStringLiteral("cancelled"));
  EXPECT_TRUE(Page().Summary().isEmpty());
  EXPECT_TRUE(Page().CompareButton()->isEnabled());
  EXPECT_TRUE(Page().RunButton()->isEnabled());
}

}  // namespace
}  // namespace quillane
