#include "accounts/regression_account.h"

#include "accounts/outcome_log.h"
#include "model/constants.h"
#include "model/evaluation.h"
#include "model/random_source.h"
#include "run/text_log.h"

namespace quillane {
namespace {

// (count + prior / 2) / (total + prior): a share shrunk towards one half; one half with nothing
// to go on.
double Shrunk(int count, int total, double prior) {
  const double whole = total + prior;
  return whole > 0 ? (count + prior / 2) / whole : 0.5;
}

// [group][valence] counts, codes from 1.
using CellCounts = std::array<std::array<int, 3>, 3>;

// The estimates a participant forms from the behaviours registered.
struct Estimates {
  std::array<double, 3> desirable{};  // of each group, the share of desirable behaviours
  double groupA = 0.5;                // of all behaviours, the share of group A's

  // The probability that a behaviour of that valence came from group A.
  double FromA(int valence) const {
    const auto share = [&](int g) {
      const double d = desirable[static_cast<std::size_t>(g)];
      return valence == Desirable ? d : 1 - d;
    };
    const double a = groupA * share(GroupA), b = (1 - groupA) * share(GroupB);
    return a + b > 0 ? a / (a + b) : 0.5;
  }
};

Estimates EstimatesOf(const CellCounts& registered, double prior) {
  Estimates e;
  int all = 0;
  for (int g = GroupA; g <= GroupB; ++g) {
    const int total = registered[g][Desirable] + registered[g][Undesirable];
    e.desirable[static_cast<std::size_t>(g)] = Shrunk(registered[g][Desirable], total, prior);
    all += total;
  }
  e.groupA = Shrunk(registered[GroupA][Desirable] + registered[GroupA][Undesirable], all, prior);
  return e;
}

}  // namespace

Outcome RegressionRun(const ModelParameters& design, std::uint64_t seed) {
  RandomSource rng(seed);
  const Chance registration(design.registration);
  CellCounts registered{}, missed{};
  for (Category c = 1; c <= 4; ++c)
    for (int i = 0; i < design.Presented(c); ++i)
      ++(RandomBelow(rng, registration) ? registered : missed)[GroupCode(c)][ValenceCode(c)];
  const Estimates e = EstimatesOf(registered, design.prior_weight);
  Outcome outcome;
  for (int g = GroupA; g <= GroupB; ++g)
    outcome.z[static_cast<std::size_t>(g - 1)] =
        FisherZ(2 * e.desirable[static_cast<std::size_t>(g)] - 1);
  for (Category c = 1; c <= 4; ++c) {
    const int g = GroupCode(c), v = ValenceCode(c);
    outcome.counts[g][v] += registered[g][v];
    const Chance fromA(e.FromA(v));
    for (int i = 0; i < missed[g][v]; ++i)
      ++outcome.counts[RandomBelow(rng, fromA) ? GroupA : GroupB][v];
  }
  return outcome;
}

void RegressionRunner::Run(const ModelParameters& design, std::uint64_t firstSeed,
                           std::span<Outcome> out, const OutcomeLogs* logs) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = RegressionRun(design, firstSeed + i);
    if (!logs) continue;
    TextLog log(logs->text);
    LogOutcome(log, "  registration", out[i]);
    logs->ends.push_back(logs->text.size());
  }
}

}  // namespace quillane
