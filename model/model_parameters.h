#pragma once

#include <array>

#include "model/account.h"

namespace quillane {

// Everything that defines a design of the experiment. The member initialisers are the model's
// standard design, the one the window always runs; parameter_table.h names, bounds and explains
// each member.
struct ModelParameters {
  // Behaviours presented per category 1 to 4.
  int a_desirable = 18;
  int a_undesirable = 8;
  int b_desirable = 9;
  int b_undesirable = 4;
  // Sizes of the four blocks of a feature vector, in this order.
  int group_features = 6;
  int group_noise = 6;
  int valence_features = 7;
  int valence_noise = 7;
  double loss = 0.3;  // probability that a stored feature is lost
  int exponent = 3;   // activation = similarity to this (odd) power
  int fade = 8;       // a trace that lost more features than this is faded
  int shuffle_passes = 10;
  // The parameters of the accounts other than the exemplar's (accounts/).
  double distinctiveness = 0;  // how much less often the rarest behaviours' features are lost
  int exposure_passes = 1;     // passes of the behaviours an associative learner sees
  double learning_rate = 0.1;  // the delta rule's step, as a share of the error
  double registration = 0.5;   // probability that a behaviour is registered
  double prior_weight = 2;     // behaviours' worth of even odds each estimate starts from
  // The account that runs the design; the members above are the parameters of the table
  // (parameter_table.h), which says which of them each account uses.
  AccountId account = DefaultAccount;

  constexpr bool operator==(const ModelParameters&) const = default;

  // Behaviours of category c (1 to 4).
  constexpr int Presented(int c) const {
    const std::array<int, 5> counts = {0, a_desirable, a_undesirable, b_desirable, b_undesirable};
    return counts[static_cast<unsigned>(c)];
  }
  constexpr int StimulusCount() const {
    return a_desirable + a_undesirable + b_desirable + b_undesirable;
  }
  constexpr int FeatureCount() const {
    return group_features + group_noise + valence_features + valence_noise;
  }
  // Feature ranges of a vector, numbered from 1: group pattern, group noise, valence pattern,
  // valence noise. The first two blocks are the group half, the last two the valence half.
  constexpr int GroupFirst() const { return 1; }
  constexpr int GroupLast() const { return group_features; }
  constexpr int GroupNoiseFirst() const { return group_features + 1; }
  constexpr int GroupNoiseLast() const { return group_features + group_noise; }
  constexpr int ValenceFirst() const { return GroupNoiseLast() + 1; }
  constexpr int ValenceLast() const { return GroupNoiseLast() + valence_features; }
  constexpr int ValenceNoiseFirst() const { return ValenceLast() + 1; }
  constexpr int ValenceNoiseLast() const { return FeatureCount(); }
};

// The largest values the parameters can take (parameter_table.h); the model's working arrays and
// its integer draws are sized by them. Group patterns are drawn again until B's is the exact
// negation of A's, which takes about 2^group_features tries: at 16 features a run already makes
// some two million draws, so the group patterns stop there.
inline constexpr int MaxStimuli = 1000;
inline constexpr int MaxGroupFeatures = 16;
inline constexpr int MaxValenceFeatures = 64;
inline constexpr int MaxNoiseFeatures = 64;
inline constexpr int MaxFeatures = MaxGroupFeatures + MaxValenceFeatures + 2 * MaxNoiseFeatures;

}  // namespace quillane
