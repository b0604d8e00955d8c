#include "lab/lab_experiment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <string>
#include <vector>

#include "lab/lab_form.h"
#include "quillane/experiment.h"
#include "scratch.h"

namespace quillane {
namespace {

using testing::Contents;
using testing::Scratch;
using testing::WriteFile;

Result<SimOptions> Read(const std::string& path) {
  const std::vector<std::string_view> args = {"--experiment", path};
  return ParseSimOptions(args);
}

// A file the form can show opens into it and saves back to a file of the same experiment.
TEST(LabExperiment, AFileOpensIntoTheFormAndSavesBackTheSameExperiment) {
  Scratch scratch;
  WriteFile(scratch.Path("in.toml"), R"(runs = 300
seed = 9
threads = 2
[parameters]
fade = 4
[[sweep]]
loss = [0.1, 0.2, 0.3]
[[sweep]]
b_desirable = "3:9:3"
)");
  LabForm form;
  ASSERT_TRUE(OpenExperiment(form, scratch.Path("in.toml")));
  EXPECT_EQ(form.ParameterField("fade")->text(), QStringLiteral("4"));
  EXPECT_EQ(form.RunsField()->text(), QStringLiteral("300"));
  EXPECT_EQ(form.SeedField()->text(), QStringLiteral("9"));
  EXPECT_EQ(form.SweepFields(0).parameter->currentText(), QStringLiteral("loss"));
  EXPECT_EQ(form.SweepFields(0).step->text(), QStringLiteral("0.1"));
  EXPECT_EQ(form.Message(), QString());
  ASSERT_TRUE(SaveExperiment(form, std::nullopt, scratch.Path("out.toml")));
  const Result<SimOptions> in = Read(scratch.Path("in.toml"));
  const Result<SimOptions> out = Read(scratch.Path("out.toml"));
  ASSERT_TRUE(in && out);
  EXPECT_EQ(out->runs, in->runs);
  EXPECT_EQ(out->seed, in->seed);
  EXPECT_EQ(out->threads, in->threads);
  EXPECT_EQ(out->points, in->points);
}

// Without a seed in the form, the file takes the seed of the batch shown, which reproduces it.
TEST(LabExperiment, AFormWithoutASeedSavesTheSeedOfTheBatchShown) {
  Scratch scratch;
  LabForm form;
  ASSERT_TRUE(SaveExperiment(form, 4503599627370495u, scratch.Path("e.toml")));
  EXPECT_EQ(Read(scratch.Path("e.toml"))->seed, 4503599627370495u);
  ASSERT_TRUE(SaveExperiment(form, std::nullopt, scratch.Path("none.toml")));
  EXPECT_FALSE(Read(scratch.Path("none.toml"))->seed);
}

// Linked sweeps, lists of values and every dimension a batch takes open into the form, which
// runs and saves the same points: the README's example among them.
TEST(LabExperiment, AnyBatchOpensIntoTheFormAndSavesTheSamePoints) {
  const std::string cases[] = {
      Contents(std::string(QUILLANE_SOURCE_DIR) + "/docs/minority-ratio-by-loss.toml"),
      "runs = 5\n[[sweep]]\nexponent = [1, 3, 15]\nvalence_noise = [2, 4, 9]\n",
      "runs = 5\n[[sweep]]\nloss = [0.1]\n[[sweep]]\nfade = \"1:2:1\"\n[[sweep]]\n"
      "exponent = [1, 5]\n[[sweep]]\nb_desirable = \"2:4:2\"\nb_undesirable = [1, 3]\n",
  };
  for (const std::string& text : cases) {
    Scratch scratch;
    WriteFile(scratch.Path("in.toml"), text);
    LabForm form;
    const Result<> opened = OpenExperiment(form, scratch.Path("in.toml"));
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(form.Message(), QString()) << text;
    const Result<SimOptions> shown = form.Options();
    const Result<SimOptions> in = Read(scratch.Path("in.toml"));
    ASSERT_TRUE(shown && in) << text;
    EXPECT_EQ(shown->points, in->points) << text;
    ASSERT_TRUE(SaveExperiment(form, 1, scratch.Path("out.toml")));
    EXPECT_EQ(Read(scratch.Path("out.toml"))->points, in->points) << text;
  }
}

TEST(LabExperiment, WhatTheFormCannotShowIsRefusedAndTheFormKept) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"[fit]\nobserved = \"a_desirable=17,a_undesirable=7,b_desirable=10,b_undesirable=5\"\n"
       "participants = 20\nfree = [\"loss\"]\n",
       "in.toml: a fit; the lab opens the experiment files of batches"},
      {"[parameters]\nlos = 1\n", "in.toml:2: parameters.los: unknown parameter"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    WriteFile(scratch.Path("in.toml"), c.text);
    LabForm form;
    form.RunsField()->setText(QStringLiteral("77"));
    const Result<> opened = OpenExperiment(form, scratch.Path("in.toml"));
    ASSERT_FALSE(opened) << c.text;
    EXPECT_NE(opened.error().message.find(c.says), std::string::npos) << opened.error().message;
    EXPECT_EQ(form.RunsField()->text(), QStringLiteral("77"));
  }
}

// The settings go to a folder of the test's own, never the user's.
TEST(LabExperiment, TheFormIsRememberedFromOneSessionToTheNext) {
  Scratch scratch;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(scratch.Dir().string()));
  {
    LabForm form;
    form.ParameterField("loss")->setText(QStringLiteral("0.3"));
    form.SeedField()->setText(QStringLiteral("123"));
    form.SweepFields(0).parameter->setCurrentText(QStringLiteral("fade"));
    form.SweepFields(0).from->setText(QStringLiteral("2"));
    form.SweepFields(0).to->setText(QStringLiteral("6"));
    form.SweepFields(0).step->setText(QStringLiteral("2"));
    RememberForm(form);
    LabForm next;
    EXPECT_NE(next.Arguments(), form.Arguments());
    RestoreForm(next);
    EXPECT_EQ(next.Arguments(), form.Arguments());
  }
  QSettings(QStringLiteral("Quillane"), QStringLiteral("quillane-lab")).clear();
}

}  // namespace
}  // namespace quillane
