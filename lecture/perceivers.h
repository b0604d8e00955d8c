#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "quillane/batch.h"
#include "quillane/fit.h"

// Many perceivers: a batch of runs of the standard design beside the one the lecture shows, so a
// room sees how the effect falls over many people and where the run on screen lies among them.
namespace quillane::lecture {

inline constexpr std::uint64_t PerceiverCount = 1000;

struct Perceivers {
  std::uint64_t firstSeed = 0;        // run i has seed firstSeed + i
  std::vector<double> zA{};           // by run
  std::vector<int> undesirableToB{};  // undesirable behaviours recall gave B, by run
  std::vector<double> phi{};          // of the run's recalled group x valence table
  int undesirable = 0;                // undesirable behaviours presented (the same in every run)
  int undesirableOfB = 0;             // of them, B's

  std::size_t Count() const { return zA.size(); }
  // The share of runs in which A is judged more favourably than B (z of A above 0).
  double ShareFavouringA() const;
  // The mean share of the undesirable behaviours recall gave B.
  double MeanShareToB() const;
  double MeanPhi() const;
  // The seed of the run whose z of A lies nearest the batch's median; of those equally near,
  // the first.
  std::uint64_t TypicalSeed() const;
};

// The runs of seeds `firstSeed` .. `firstSeed` + runs - 1, through the batch engine on one
// thread.
Result<Perceivers> RunPerceivers(std::uint64_t firstSeed, std::uint64_t runs = PerceiverCount);

// "In 84 % of 1,000 perceivers A is judged more favourably than B; ...": the batch in a
// sentence.
QString PerceiversSentence(const Perceivers& many);

// A class that took part, its rows in the fit's data format: the class beside the model,
// "Your class (24): B was given 7.5 of the 12 undesirable behaviours on average (the model 7.9),
// mean phi 0.35 (0.41), A favoured by 70 % (84 %)."
QString ClassSentence(const ObservedData& group, const Perceivers& many);

}  // namespace quillane::lecture
