/*
 * Writes experiment files, opens them in the lab's form or Fit page, saves them again, and
 * compares what the command-line parsers read from the file before and after. Read and ReadFit
 * supply those readings, so a round trip is judged by parsed options rather than by how the TOML
 * is laid out. Refused files must leave both pages as they were, and a fit must not be saved over
 * its own data or outputs. Each test works in a scratch folder, and the one that stores settings
 * points QSettings there before it remembers a form.
 */
#include "lab/lab_experiment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/fit_options.h"
#include "lab/fit_page.h"
#include "lab/lab_form.h"
#include "lab/lab_window.h"
#include "quillane/experiment.h"
#include "scratch.h"

namespace quillane {
namespace {

using testing::Contents;
using testing::Scratch;
using testing::WriteFile;

// Goes through the simulation command's own parser, as if the file were given with --experiment,
// so the expected values do not depend on the form. A refused file comes back as the error of the
// Result.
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
  FitPage fit;
  ASSERT_TRUE(OpenExperiment(form, fit, scratch.Path("in.toml")));
  EXPECT_EQ(form.ParameterField("fade")->text(), QStringLiteral("4"));
  EXPECT_EQ(form.RunsField()->text(), QStringLiteral("300"));
  EXPECT_EQ(form.SeedField()->text(), QStringLiteral("9"));
  EXPECT_EQ(form.SweepFields(0).parameter->currentText(), QStringLiteral("loss"));
  // The file lists 0.1, 0.2, 0.3 and names no step; the form has worked out 0.1 from the even
  // spacing.
  EXPECT_EQ(form.SweepFields(0).step->text(), QStringLiteral("0.1"));
  EXPECT_EQ(form.Message(), QString());
  // No batch seed is passed, so the 9 that the out file must carry can only come from the form's
  // seed field.
  ASSERT_TRUE(SaveExperiment(form, std::nullopt, scratch.Path("out.toml")));
  const Result<SimOptions> in = Read(scratch.Path("in.toml"));
  const Result<SimOptions> out = Read(scratch.Path("out.toml"));
  ASSERT_TRUE(in && out);
  EXPECT_EQ(out->runs, in->runs);
  EXPECT_EQ(out->seed, in->seed);
  EXPECT_EQ(out->threads, in->threads);
  // Points are the sweeps written out as designs, so a list saved as a range still counts as equal
  // if it gives the same values.
  EXPECT_EQ(out->points, in->points);
}

// Without a seed in the form, the file takes the seed of the batch shown, which reproduces it.
TEST(LabExperiment, AFormWithoutASeedSavesTheSeedOfTheBatchShown) {
  Scratch scratch;
  LabForm form;
  // The seed has sixteen digits, so one rounded on its way into the file or back would not compare
  // equal.
  ASSERT_TRUE(SaveExperiment(form, 4503599627370495u, scratch.Path("e.toml")));
  EXPECT_EQ(Read(scratch.Path("e.toml"))->seed, 4503599627370495u);
  // With no seed in the form and none from a batch, the file must leave the seed out; writing a
  // default would make the optional non-empty.
  ASSERT_TRUE(SaveExperiment(form, std::nullopt, scratch.Path("none.toml")));
  EXPECT_FALSE(Read(scratch.Path("none.toml"))->seed);
}

// Linked sweeps, lists of values and every dimension a batch takes open into the form, which
// runs and saves the same points: the README's example among them.
TEST(LabExperiment, AnyBatchOpensIntoTheFormAndSavesTheSamePoints) {
  // The second text links two unevenly spaced lists, which no single step can express: exponent
  // and valence_noise move together through (1, 2), (3, 4) and (15, 9). The third uses four sweep
  // tables, among them a list of one value and a range linked to a list, giving the pairs (2, 1)
  // and (4, 3).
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
    FitPage fit;
    const Result<LabPage> opened = OpenExperiment(form, fit, scratch.Path("in.toml"));
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(*opened, LabPage::Batch);
    EXPECT_EQ(form.Message(), QString()) << text;
    // Asks the form itself before anything is saved, so a wrong point can be traced to the opening
    // or to the saving.
    const Result<SimOptions> shown = form.Options();
    const Result<SimOptions> in = Read(scratch.Path("in.toml"));
    ASSERT_TRUE(shown && in) << text;
    EXPECT_EQ(shown->points, in->points) << text;
    ASSERT_TRUE(SaveExperiment(form, 1, scratch.Path("out.toml")));
    EXPECT_EQ(Read(scratch.Path("out.toml"))->points, in->points) << text;
  }
}

// The form scrolls to the sweep rows a file filled, which lie below the parameters.
TEST(LabExperiment, AFileWithSweepsShowsItsSweepRows) {
  LabWindow lab;
  lab.resize(1240, 660);
  lab.show();
  // A window not yet shown has an empty visible region too, so without this wait the check below
  // could pass for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lab));
  const Result<CommandLine> read =
      ReadLabExperiment(std::string(QUILLANE_SOURCE_DIR) + "/docs/minority-ratio-by-loss.toml");
  ASSERT_TRUE(read) << read.error().message;
  // The pointer is used again after the file is shown, so the form has to keep its first row's
  // widget while it fills.
  QWidget* row = lab.Form()->SweepFields(0).parameter;
  ASSERT_TRUE(row->visibleRegion().isEmpty()) << "the rows are in view anyway: nothing to test";
  ASSERT_TRUE(lab.ShowExperiment(*read));
  // The scrolling may wait for the event loop, so this runs it for up to five seconds instead of
  // looking once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !row->visibleRegion().isEmpty(); }, 5000));
}

TEST(LabExperiment, WhatTheFormCannotShowIsRefusedAndTheFormKept) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"[fit]\nobserved = \"a_desirable=17,a_undesirable=7,b_desirable=10,b_undesirable=5\"\n"
       "participants = 20\nfree = [\"fade\"]\n",
       "in.toml: fade cannot be fitted"},
      {"[parameters]\nlos = 1\n", "in.toml:2: parameters.los: unknown parameter"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    WriteFile(scratch.Path("in.toml"), c.text);
    LabForm form;
    FitPage fit;
    // Neither file sets runs or particles, so 77 and 55 survive only if a refused file leaves both
    // pages untouched, without even a reset to defaults.
    form.RunsField()->setText(QStringLiteral("77"));
    fit.Particles()->setText(QStringLiteral("55"));
    const Result<LabPage> opened = OpenExperiment(form, fit, scratch.Path("in.toml"));
    ASSERT_FALSE(opened) << c.text;
    EXPECT_NE(opened.error().message.find(c.says), std::string::npos) << opened.error().message;
    EXPECT_EQ(form.RunsField()->text(), QStringLiteral("77"));
    EXPECT_EQ(fit.Particles()->text(), QStringLiteral("55"));
  }
}

Result<FitOptions> ReadFit(const std::string& path) {
  const std::vector<std::string_view> args = {"--experiment", path};
  return ParseFitOptions(args);
}

// A file name with "dir/.." taken out, for names of the same file relative to other folders.
std::optional<std::string> Normal(const std::optional<std::string>& path) {
  if (!path) return path;
  // Works on the text alone, so it also suits outputs that do not exist yet: "saved/../d.csv"
  // becomes "d.csv".
  return std::filesystem::path(*path).lexically_normal().string();
}

// A fit's experiment file opens on the Fit page and saves back to a file of the same fit: its
// data (a file beside it, or means), design, free parameters with their ranges, settings and
// outputs; saving the saved file's page again gives the same bytes.
TEST(LabExperiment, AFitOpensOnTheFitPageAndSavesBackTheSameFit) {
  const std::string cases[] = {
      "seed = 7\nthreads = 2\n[parameters]\nfade = 3\n[fit]\ndata = \"d.csv\"\n"
      "free = [\"loss=0.1:0.9\", \"exponent=1:5\"]\nparticles = 20\nmax_simulations = 200\n"
      "[outputs]\nposterior_csv = \"out/post.csv\"\nplot = \"fit.svg\"\n",
      "[fit]\nobserved = \"a_desirable=17,a_undesirable=7,b_desirable=10,b_undesirable=5\"\n"
      "participants = 20\nfree = [\"valence_noise\"]\n",
      // Another account: its own free parameters, and the account saved with them.
      "account = \"regression\"\n[fit]\nobserved = "
      "\"a_desirable=17,a_undesirable=7,b_desirable=10,b_undesirable=5\"\n"
      "participants = 20\nfree = [\"prior_weight=0:20\"]\n",
  };
  for (const std::string& text : cases) {
    Scratch scratch;
    WriteFile(scratch.Path("d.csv"),
              Contents(std::string(QUILLANE_SOURCE_DIR) + "/docs/fit-example.csv"));
    WriteFile(scratch.Path("in.toml"), text);
    // Saving one folder deeper than in.toml means a relative name copied unchanged would point to
    // another file, and the comparisons of data, posterior and plot would fail.
    std::filesystem::create_directories(scratch.Dir() / "saved");
    std::filesystem::create_directories(scratch.Dir() / "out");
    LabWindow lab;
    // A leftover to be replaced: the last two files give no particles, so a 55 that stayed would
    // be saved and differ from the default.
    lab.Fit()->Particles()->setText(QStringLiteral("55"));
    const Result<CommandLine> read = ReadLabExperiment(scratch.Path("in.toml"));
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_TRUE(lab.ShowExperiment(*read));
    EXPECT_EQ(lab.Pages()->currentWidget(), lab.Fit()) << text;
    // The accounts offer different parameters, so the row is looked up only where it is offered.
    // None of the files frees this one.
    if (lab.Fit()->Offers("group_noise")) {
      EXPECT_FALSE(lab.Fit()->Row("group_noise").free->isChecked());
    }
    EXPECT_EQ(lab.Fit()->Account(), read->parameters.account) << text;
    EXPECT_EQ(lab.Form()->Account(), read->parameters.account) << text;
    const Result<> saved = lab.Fit()->SaveExperiment(scratch.Path("saved/out.toml"));
    ASSERT_TRUE(saved) << saved.error().message;
    const Result<FitOptions> in = ReadFit(scratch.Path("in.toml"));
    const Result<FitOptions> out = ReadFit(scratch.Path("saved/out.toml"));
    ASSERT_TRUE(in && out) << (in ? out.error().message : in.error().message);
    EXPECT_EQ(Normal(out->data), Normal(in->data));
    EXPECT_EQ(out->observed, in->observed);
    EXPECT_EQ(out->participants, in->participants);
    EXPECT_EQ(out->parameters, in->parameters);
    // Stops here on a mismatch, since the loop indexes both lists by the length of the first. The
    // order of the free parameters counts as well.
    ASSERT_EQ(out->free.size(), in->free.size());
    for (std::size_t i = 0; i < in->free.size(); ++i) {
      EXPECT_EQ(out->free[i].parameter, in->free[i].parameter);
      EXPECT_EQ(out->free[i].low, in->free[i].low);
      EXPECT_EQ(out->free[i].high, in->free[i].high);
    }
    // A file that leaves the setting out and one that writes the default are the same fit, so both
    // sides fall back to the default.
    EXPECT_EQ(out->particles.value_or(fit::DefaultParticles),
              in->particles.value_or(fit::DefaultParticles));
    EXPECT_EQ(out->maxSimulations.value_or(fit::DefaultMaxSimulations),
              in->maxSimulations.value_or(fit::DefaultMaxSimulations));
    EXPECT_EQ(out->seed, in->seed);
    EXPECT_EQ(out->threads, in->threads);
    EXPECT_EQ(Normal(out->posteriorCsv), Normal(in->posteriorCsv));
    EXPECT_EQ(Normal(out->plot), Normal(in->plot));
    // The saved file, opened and saved again, is the same file.
    LabWindow again;
    ASSERT_TRUE(again.ShowExperiment(*ReadLabExperiment(scratch.Path("saved/out.toml"))));
    ASSERT_TRUE(again.Fit()->SaveExperiment(scratch.Path("saved/again.toml")));
    EXPECT_EQ(Contents(scratch.Path("saved/again.toml")), Contents(scratch.Path("saved/out.toml")));
  }
}

// The fit's experiment never replaces the fit's data, nor the outputs it names.
TEST(LabExperiment, AFitIsNeverSavedOverItsDataOrItsOutputs) {
  Scratch scratch;
  const std::string data = Contents(std::string(QUILLANE_SOURCE_DIR) + "/docs/fit-example.csv");
  WriteFile(scratch.Path("d.csv"), data);
  WriteFile(scratch.Path("in.toml"),
            "[fit]\ndata = \"d.csv\"\nfree = [\"loss\"]\n[outputs]\nposterior_csv = \"p.csv\"\n");
  FitPage fit;
  LabForm form;
  ASSERT_TRUE(OpenExperiment(form, fit, scratch.Path("in.toml")));
  // The data file exists but p.csv does not, so the second refusal has to come from the name among
  // the fit's outputs, not from finding a file there.
  for (const char* target : {"d.csv", "p.csv"}) {
    EXPECT_FALSE(fit.SaveExperiment(scratch.Path(target))) << target;
    EXPECT_EQ(Contents(scratch.Path("d.csv")), data);
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("p.csv"))) << target;
  }
}

// The settings go to a folder of the test's own, never the user's.
TEST(LabExperiment, TheFormIsRememberedFromOneSessionToTheNext) {
  Scratch scratch;
  // Must come before the form is remembered, because setPath does not affect QSettings objects
  // that already exist.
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
    // Shows that a new form does not start with the remembered values, so the equality below is
    // the work of RestoreForm.
    EXPECT_NE(next.Arguments(), form.Arguments());
    RestoreForm(next);
    EXPECT_EQ(next.Arguments(), form.Arguments());
  }
  // The path set above lasts for the whole process, so the stored form is cleared to keep it from
  // later tests.
  QSettings(QStringLiteral("Quillane"), QStringLiteral("quillane-lab")).clear();
}

}  // namespace
}  // namespace quillane
