/*
 * Trains two linear associators on one participant's behaviours, then reads both the evaluations
 * and the cued recall from the learned weights. Run sets the model to the design and calls RunOne
 * for each seed; RunOne draws the stimuli, clears the weights, learns pass by pass and then
 * probes. The model, the order and both weight vectors are members that successive runs reuse, so
 * RunOne must reset them before it learns anything.
 */
#include "accounts/associative_account.h"

#include <algorithm>
#include <numeric>

#include "accounts/outcome_log.h"
#include "model/evaluation.h"
#include "model/stimulus_set.h"
#include "run/text_log.h"

namespace quillane {
namespace {

// The features first .. first + n - 1 of a row, then the constant input.
struct Input {
  const std::int8_t* row;
  int first;
  int n;
};

double Output(const std::vector<double>& weights, const Input& in) {
  // The constant input's weight sits just after the n feature weights, so its index moves with the
  // design's feature count.
  double sum = weights[static_cast<std::size_t>(in.n)];
  for (int f = 0; f < in.n; ++f) sum += weights[static_cast<std::size_t>(f)] * in.row[in.first + f];
  return sum;
}

// One delta-rule step towards `target`; every input is +-1 or the constant 1, so the squared
// length of the input is n + 1.
void Learn(std::vector<double>& weights, const Input& in, double target, double rate) {
  // The error is taken once, before a weight moves. Dividing by n + 1 makes `rate` the share of
  // the error removed for this input: with n = 3, rate 0.5, target 1 and output 0, the step is
  // 0.125 and the output becomes 0.5.
  const double step = rate * (target - Output(weights, in)) / (in.n + 1);
  for (int f = 0; f < in.n; ++f)
    weights[static_cast<std::size_t>(f)] += step * in.row[in.first + f];
  weights[static_cast<std::size_t>(in.n)] += step;
}

// A fresh order of 1..n: each position k from the last down to 2 exchanged with one of 1..k.
void Shuffle(std::vector<int>& order, int n, RandomSource& rng) {
  for (int k = n; k >= 2; --k) std::swap(order[k], order[1 + rng.Random(k)]);
}

}  // namespace

AssociativeRunner::AssociativeRunner(const RunnerNeeds& needs)
    : model_(LargestDesign({needs.designs.begin(), needs.designs.end()})),
      order_(static_cast<std::size_t>(model_.Parameters().StimulusCount()) + 1),
      toValence_(static_cast<std::size_t>(MaxGroupFeatures + MaxNoiseFeatures) + 1),
      toGroup_(static_cast<std::size_t>(MaxValenceFeatures + MaxNoiseFeatures) + 1) {}

Outcome AssociativeRunner::RunOne(std::uint64_t seed) {
  RandomSource rng(seed);
  DefaultValues(model_, rng);
  const ModelParameters& d = model_.Parameters();
  const int n = d.StimulusCount();
  const int groupHalf = d.group_features + d.group_noise;
  const int valenceHalf = d.valence_features + d.valence_noise;
  std::fill(toValence_.begin(), toValence_.end(), 0.0);
  std::fill(toGroup_.begin(), toGroup_.end(), 0.0);
  // Position i holds stimulus i again, whatever shuffle the previous run left, so that the first
  // pass follows the presentation order.
  std::iota(order_.begin(), order_.begin() + n + 1, 0);
  for (int pass = 0; pass < d.exposure_passes; ++pass) {
    // Shuffles draw from the generator that made the stimuli and later decides recall; an extra
    // draw here would change the recall of the same seed.
    if (pass > 0) Shuffle(order_, n, rng);
    for (int i = 1; i <= n; ++i) {
      const int k = order_[static_cast<std::size_t>(i)];
      const Category c = model_.StimulusCategory[k];
      const std::int8_t* stimulus = model_.Stimuli[k].data();
      Learn(toValence_, {stimulus, d.GroupFirst(), groupHalf},
            ValenceCode(c) == Desirable ? 1.0 : -1.0, d.learning_rate);
      Learn(toGroup_, {stimulus, d.ValenceFirst(), valenceHalf},
            GroupCode(c) == GroupA ? 1.0 : -1.0, d.learning_rate);
    }
  }
  Outcome outcome;
  // A group's probe is its pattern, with nothing in the group noise.
  std::array<std::int8_t, MaxGroupFeatures + MaxNoiseFeatures + 1> probe{};
  for (int g = GroupA; g <= GroupB; ++g) {
    // Both groups fill the same places, so B's pattern wholly replaces A's; the noise places stay
    // 0 and their weights add nothing to the output.
    std::copy_n(model_.GroupPattern[g].data() + 1, d.group_features, probe.data() + 1);
    outcome.z[static_cast<std::size_t>(g - 1)] =
        FisherZ(Output(toValence_, {probe.data(), 1, groupHalf}));
  }
  for (int k = 1; k <= n; ++k) {
    const Category c = model_.StimulusCategory[k];
    const double r = Output(toGroup_, {model_.Stimuli[k].data(), d.ValenceFirst(), valenceHalf});
    // The output is linear and can leave -1..1: r = 0.5 gives 0.75, while r = 1.2 gives 1.1, which
    // is held to 1.
    const double toA = std::clamp((1 + r) / 2, 0.0, 1.0);
    ++outcome.counts[rng.Random() < toA ? GroupA : GroupB][ValenceCode(c)];
  }
  return outcome;
}

void AssociativeRunner::Run(const ModelParameters& design, std::uint64_t firstSeed,
                            std::span<Outcome> out, const OutcomeLogs* logs) {
  if (model_.Parameters() != design) model_.SetParameters(design);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = RunOne(firstSeed + i);
    if (!logs) continue;
    TextLog log(logs->text);
    LogOutcome(log, "  learning", out[i]);
    logs->ends.push_back(logs->text.size());
  }
}

}  // namespace quillane
