#include "accounts/account_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/parameter_table.h"
#include "run/seeded_run.h"
#include "run/text_log.h"

namespace quillane {
namespace {

// The runs of `design` from `firstSeed`, one by one on the reference path, with their logs.
struct Reference {
  std::vector<Outcome> outcomes;
  std::vector<std::string> logs;
};
Reference ReferenceRuns(const ModelParameters& design, std::uint64_t firstSeed, std::size_t n) {
  Reference reference;
  ModelState model(design);
  for (std::size_t i = 0; i < n; ++i) {
    std::string text;
    TextLog log(text);
    reference.outcomes.push_back(RunWithSeed(model, firstSeed + i, log));
    reference.logs.push_back(text);
  }
  return reference;
}

void ExpectSame(const std::vector<Outcome>& got, const std::vector<Outcome>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].z, expected[i].z);
    EXPECT_EQ(got[i].counts, expected[i].counts);
    EXPECT_EQ(got[i].faded, expected[i].faded);
  }
}

ModelParameters Wide() {
  ModelParameters wide;  // 90 features: more than the kernel's word holds
  wide.valence_noise = 64;
  return wide;
}

ModelParameters Small() {
  ModelParameters small;
  small.a_desirable = 5;
  small.b_undesirable = 2;
  small.loss = 0.5;
  return small;
}

// The designs a runner of the account meets in the test below: the standard one, a small one and
// one too wide for the kernel; the distinctive account's spare the rarest kind half its loss.
std::array<ModelParameters, 3> DesignsOf(AccountId account) {
  std::array designs = {ModelParameters{}, Small(), Wide()};
  for (ModelParameters& design : designs) {
    design.account = account;
    if (account == AccountId::Distinctive) design.distinctiveness = 0.5;
  }
  return designs;
}

// The exemplar account's runner, which runs the distinctive account too, gives for a stretch of
// seeds what the reference run gives for each seed: on the fast path where it may take it, on
// the plain path where it may not or where the design does not fit the kernel, and with each
// run's log lines when logs are kept. One runner meets designs of different sizes in turn, as a
// worker of a sweep does.
TEST(ExemplarRunner, EveryPathGivesTheReferenceRuns) {
  struct Case {
    const char* label;
    bool fastPath;
    bool keepLogs;
  };
  for (const AccountId account : {AccountId::Exemplar, AccountId::Distinctive})
    for (const Case c :
         {Case{"fast", true, false}, Case{"plain", false, false}, Case{"logs", true, true}}) {
      SCOPED_TRACE(std::string(InfoOf(account).name) + " " + c.label);
      const std::array designs = DesignsOf(account);
      const auto runner = MakeRunner(account, {designs, c.fastPath, c.keepLogs});
      for (const ModelParameters& design : designs) {
        const bool fits = design.FeatureCount() <= 64;
        EXPECT_EQ(runner->FastPath(design),
                  c.fastPath && !c.keepLogs && (fits || account == AccountId::Distinctive));
        const Reference reference = ReferenceRuns(design, 18446744073709551610u, 40);
        std::vector<Outcome> got(40);
        std::string text;
        std::vector<std::size_t> ends;
        const OutcomeLogs logs{text, ends};
        runner->Run(design, 18446744073709551610u, got, c.keepLogs ? &logs : nullptr);
        ExpectSame(got, reference.outcomes);
        if (!c.keepLogs) {
          EXPECT_EQ(text, "");
          continue;
        }
        ASSERT_EQ(ends.size(), got.size());
        for (std::size_t i = 0, start = 0; i < ends.size(); start = ends[i++])
          EXPECT_EQ(text.substr(start, ends[i] - start), reference.logs[i]) << i;
      }
    }
}

// A parameter declared to move none of the fit's statistics leaves every participant's
// evaluations and attributions as they were, seed by seed: fade only counts faded traces.
TEST(ExemplarRunner, FadeMovesNoneOfTheStatistics) {
  ModelParameters faded = ModelParameters{};
  faded.fade = 0;
  ASSERT_EQ(FindParameter("fade")->moves, moves::None);
  const std::array designs = {ModelParameters{}, faded};
  const auto runner = MakeRunner(AccountId::Exemplar, {designs});
  std::vector<Outcome> standard(500), changed(500);
  runner->Run(designs[0], 7, standard, nullptr);
  runner->Run(designs[1], 7, changed, nullptr);
  int moreFaded = 0;
  for (std::size_t i = 0; i < standard.size(); ++i) {
    EXPECT_EQ(standard[i].z, changed[i].z) << i;
    EXPECT_EQ(standard[i].counts, changed[i].counts) << i;
    moreFaded += changed[i].faded > standard[i].faded;
  }
  EXPECT_GT(moreFaded, 400);
}

// The table gives each account its parameters in table order; the exemplar account reads all.
TEST(AccountTable, NamesEachAccountAndItsParameters) {
  for (const AccountInfo& account : Accounts) {
    EXPECT_EQ(FindAccount(account.name), &account);
    EXPECT_EQ(&InfoOf(account.id), &account);
  }
  EXPECT_EQ(FindAccount("Exemplar"), nullptr);
  EXPECT_EQ(ParametersOf(AccountId::Exemplar).size(), 12u);
  EXPECT_EQ(ModelParameters{}.account, AccountId::Exemplar);
}

}  // namespace
}  // namespace quillane
