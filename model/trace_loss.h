#pragma once

#include "model/constants.h"
#include "model/random_source.h"

namespace quillane {

// The category (1 to 4) of the rarest kind of behaviour the design presents: the one with the
// fewest behaviours among those presented at all; 0 when two of them tie for fewest.
constexpr int RarestCategory(const ModelParameters& design) {
  int rarest = 0;
  bool tied = false;
  for (int c = 1; c <= 4; ++c) {
    const int count = design.Presented(c);
    if (count == 0) continue;
    if (rarest == 0 || count < design.Presented(rarest)) {
      rarest = c;
      tied = false;
    } else if (count == design.Presented(rarest)) {
      tied = true;
    }
  }
  return tied ? 0 : rarest;
}

// The chance that a stored feature is lost, by the category of its trace: loss, and for the
// rarest kind loss x (1 - distinctiveness), which the distinctive account sets. Every other
// account's distinctiveness is 0, where the product is loss itself.
struct TraceLoss {
  explicit TraceLoss(const ModelParameters& design)
      : rarest(RarestCategory(design)),
        loss(design.loss),
        spared(design.loss * (1 - design.distinctiveness)) {}
  const Chance& Of(Category c) const { return c == rarest ? spared : loss; }

  int rarest;
  Chance loss;
  Chance spared;
};

}  // namespace quillane
