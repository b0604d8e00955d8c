#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "accounts/account_runner.h"
#include "model/parameter_table.h"
#include "model/trace_loss.h"
#include "run/seeded_run.h"
#include "run/text_log.h"

namespace quillane {
namespace {

ModelParameters Of(AccountId account, std::initializer_list<std::pair<const char*, double>> set) {
  ModelParameters design;
  design.account = account;
  for (const auto& [name, value] : set) FindParameter(name)->set(design, value);
  return design;
}

std::vector<Outcome> Outcomes(const ModelParameters& design, std::uint64_t firstSeed,
                              std::size_t n) {
  const std::array designs{design};
  std::vector<Outcome> out(n);
  MakeRunner(design.account, {designs})->Run(design, firstSeed, out, nullptr);
  return out;
}

// The bias of a sample of participants, both ways it shows: the mean of z_A - z_B, and the share
// of undesirable behaviours attributed to B less the share of desirable ones.
struct Bias {
  double evaluation = 0, attribution = 0;
  double zA = 0, zB = 0;
};
Bias BiasOf(const ModelParameters& design) {
  const std::vector<Outcome> runs = Outcomes(design, 1, 3000);
  Bias bias;
  std::array<double, 3> toB{}, all{};
  for (const Outcome& o : runs) {
    bias.zA += o.z[0] / static_cast<double>(runs.size());
    bias.zB += o.z[1] / static_cast<double>(runs.size());
    for (int v = 1; v <= 2; ++v) {
      toB[v] += o.counts[2][v];
      all[v] += o.counts[1][v] + o.counts[2][v];
    }
  }
  bias.evaluation = bias.zA - bias.zB;
  bias.attribution = toB[2] / all[2] - toB[1] / all[1];
  return bias;
}

// The rarest kind is the smallest cell among those presented, and none when two tie for it.
TEST(RarestCategory, IsTheOneSmallestCellPresented) {
  struct Case {
    std::array<int, 4> counts;
    int rarest;
  };
  for (const Case c : {Case{{18, 8, 9, 4}, 4}, Case{{3, 8, 9, 4}, 1}, Case{{4, 8, 9, 4}, 0},
                       Case{{18, 0, 9, 4}, 4}, Case{{18, 8, 0, 0}, 2}, Case{{5, 5, 5, 5}, 0},
                       Case{{0, 1, 1, 0}, 0}}) {
    ModelParameters design;
    design.a_desirable = c.counts[0];
    design.a_undesirable = c.counts[1];
    design.b_desirable = c.counts[2];
    design.b_undesirable = c.counts[3];
    EXPECT_EQ(RarestCategory(design), c.rarest) << c.counts[0] << c.counts[1] << c.counts[2];
  }
}

// At distinctiveness 0 the distinctive account is the exemplar memory to the bit, logs and all,
// on the standard design, a small one, a wide one and one with no rarest kind.
TEST(DistinctiveAccount, AtNoDistinctivenessIsTheExemplarMemory) {
  ModelParameters small =
      Of(AccountId::Exemplar, {{"a_desirable", 5}, {"b_undesirable", 2}, {"loss", 0.5}});
  ModelParameters wide = Of(AccountId::Exemplar, {{"valence_noise", 64}, {"loss", 0.45}});
  ModelParameters tied = Of(AccountId::Exemplar, {{"a_undesirable", 4}, {"fade", 3}});
  for (const ModelParameters& exemplar : {ModelParameters{}, small, wide, tied}) {
    ModelParameters distinctive = exemplar;
    distinctive.account = AccountId::Distinctive;
    const std::array designs{distinctive};
    const auto runner = MakeRunner(AccountId::Distinctive, {designs, true, true});
    std::vector<Outcome> got(30);
    std::string text;
    std::vector<std::size_t> ends;
    const OutcomeLogs logs{text, ends};
    runner->Run(distinctive, 18446744073709551600u, got, &logs);
    ModelState model(exemplar);
    std::string expected;
    TextLog log(expected);
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Outcome reference = RunWithSeed(model, 18446744073709551600u + i, log);
      EXPECT_EQ(got[i].z, reference.z) << i;
      EXPECT_EQ(got[i].counts, reference.counts) << i;
      EXPECT_EQ(got[i].faded, reference.faded) << i;
    }
    EXPECT_EQ(text, expected);
  }
}

// Sparing the rarest behaviours' features makes the bias grow with distinctiveness; where no kind
// is rarest, distinctiveness changes nothing.
TEST(DistinctiveAccount, TheBiasGrowsWithDistinctiveness) {
  double evaluation = 0, attribution = 0;
  for (const double d : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(d);
    const Bias bias = BiasOf(Of(AccountId::Distinctive, {{"distinctiveness", d}}));
    EXPECT_GT(bias.evaluation, evaluation + 0.2);
    EXPECT_GT(bias.attribution, attribution + 0.05);
    evaluation = bias.evaluation;
    attribution = bias.attribution;
  }
  const ModelParameters tied = Of(AccountId::Distinctive, {{"b_undesirable", 8}});
  ModelParameters spared = tied;
  spared.distinctiveness = 1;
  const std::vector<Outcome> a = Outcomes(tied, 3, 200), b = Outcomes(spared, 3, 200);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].counts, b[i].counts) << i;
}

// The learner shows the bias after little exposure and loses it as it converges on the
// contingency shown, in both judgements; a learner that learns nothing judges both groups alike.
TEST(AssociativeAccount, TheBiasShrinksWithExposure) {
  const std::array<Bias, 3> biases = {
      BiasOf(Of(AccountId::Associative, {{"exposure_passes", 1}})),
      BiasOf(Of(AccountId::Associative, {{"exposure_passes", 5}})),
      BiasOf(Of(AccountId::Associative, {{"exposure_passes", 100}}))};
  EXPECT_GT(biases[0].evaluation, 0.15);
  EXPECT_GT(biases[0].attribution, 0.07);
  EXPECT_LT(biases[1].evaluation, biases[0].evaluation - 0.05);
  EXPECT_LT(biases[1].attribution, biases[0].attribution - 0.02);
  EXPECT_NEAR(biases[2].evaluation, 0, 0.03);
  EXPECT_NEAR(biases[2].attribution, 0, 0.02);
  for (const Outcome& o : Outcomes(Of(AccountId::Associative, {{"learning_rate", 0}}), 5, 50)) {
    EXPECT_EQ(o.z[0], 0);
    EXPECT_EQ(o.z[1], 0);
  }
}

// The smaller group's impression lies nearer indifference, and the bias shrinks as registration
// approaches 1, where every behaviour is recalled with its own group: no cell is remembered
// better than another. With nothing registered both groups are at even odds.
TEST(RegressionAccount, TheSmallerGroupLiesNearerIndifference) {
  double evaluation = 1, attribution = 1;
  for (const double r : {0.1, 0.5, 0.9}) {
    SCOPED_TRACE(r);
    const Bias bias = BiasOf(Of(AccountId::Regression, {{"registration", r}}));
    EXPECT_GT(bias.zA, bias.zB);
    EXPECT_GT(bias.zB, 0);
    EXPECT_LT(bias.evaluation, evaluation);
    EXPECT_LT(bias.attribution, attribution);
    evaluation = bias.evaluation;
    attribution = bias.attribution;
  }
  const ModelParameters design = Of(AccountId::Regression, {{"registration", 1}});
  const RecallCounts shown = {{{0, 0, 0}, {0, 18, 8}, {0, 9, 4}}};
  for (const Outcome& o : Outcomes(design, 11, 20)) EXPECT_EQ(o.counts, shown);
  for (const Outcome& o : Outcomes(Of(AccountId::Regression, {{"registration", 0}}), 11, 20)) {
    EXPECT_EQ(o.z[0], 0);
    EXPECT_EQ(o.z[1], 0);
  }
}

// Every account gives each seed's participant the same outcome however the seeds are split
// into stretches, one runner meeting designs of different sizes in turn, with logs of ten lines.
TEST(EveryAccount, AParticipantIsItsSeedAlone) {
  for (const AccountInfo& account : Accounts) {
    SCOPED_TRACE(account.name);
    const std::array designs = {Of(account.id, {}),
                                Of(account.id, {{"a_desirable", 30}, {"b_undesirable", 1}}),
                                Of(account.id, {{"a_desirable", 2}, {"b_desirable", 1}})};
    const auto whole = MakeRunner(account.id, {designs, true, true});
    const auto pieces = MakeRunner(account.id, {designs, true, false});
    for (const ModelParameters& design : designs) {
      std::vector<Outcome> all(24), split(24);
      std::string text;
      std::vector<std::size_t> ends;
      const OutcomeLogs logs{text, ends};
      whole->Run(design, 100, all, &logs);
      for (std::size_t i = 0; i < split.size(); i += 5)
        pieces->Run(design, 100 + i, std::span(split).subspan(i, std::min<std::size_t>(5, 24 - i)),
                    nullptr);
      int counted = 0;
      for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].z, split[i].z) << i;
        EXPECT_EQ(all[i].counts, split[i].counts) << i;
        for (const auto& row : all[i].counts)
          for (const int n : row) counted += n;
      }
      EXPECT_EQ(counted, 24 * design.StimulusCount());
      ASSERT_EQ(ends.size(), all.size());
      EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(ends[0]), '\n'), 10);
    }
  }
}

}  // namespace
}  // namespace quillane
