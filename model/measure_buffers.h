#pragma once

#include "model/model_parameters.h"
#include "model/numbered_rows.h"
#include "model/trace_layout.h"

namespace quillane {

// The working arrays of the two measures, sized with the model state (model_state.cpp) so that a
// run allocates nothing. Each measure fills them afresh; nothing in them carries over from one run
// to the next.
struct MeasureBuffers {
  // Overall evaluation: probe g (1 = A, 2 = B) holds the group's pattern in the group features
  // and 0 elsewhere; row g of the echo holds its echo over the valence features, element j for
  // feature ValenceFirst() + j. activations row g: probe g's activation of trace k at k.
  FeatureRows groupProbes;
  NumberedRows<double> groupActivations;
  NumberedRows<double> evaluationEcho;
  // Cued recall: probe k holds 0 in the group half and the valence half of stimulus k; row k of
  // the echo holds its echo over the group features, element j for feature 1 + j.
  FeatureRows valenceProbes;
  NumberedRows<double> valenceActivations;
  NumberedRows<double> recallEcho;
  // The faster layout of memory both measures compute with.
  TraceColumns columns;
  TraceRows rows;
  ProbeCoverage coverage;
  ActivationTable table;
};

}  // namespace quillane
