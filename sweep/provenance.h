#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/model_parameters.h"
#include "sweep/batch_design.h"
#include "sweep/sweep_values.h"

namespace quillane {

// Where the outputs of a batch came from: enough to run it again and to tell it from another.
// Output files carry it (the data package beside the CSVs, chart files and captions).
// The part of a batch a shard ran: shard `index` of `count`, holding `runs` of the runs.
struct ShardPart {
  std::uint64_t index = 0, count = 0, runs = 0;
};

struct Provenance {
  std::string program;     // name and version, as --version prints them
  std::string command;     // the command line, as a shell would read it back; "" when none
  std::string experiment;  // the experiment file's contents; "" when none was read
  std::uint64_t seed = 0;  // of run 0
  std::uint64_t runs = 0;  // per point
  ModelParameters parameters;
  std::vector<Sweep> sweeps;
  std::optional<ShardPart> shard;  // when the files are a shard's
};

Provenance ProvenanceOf(const BatchDesign& design, std::string program, std::string command = {},
                        std::string experiment = {});

// One line for a chart's caption: the program, the seed, the runs, the parameters that differ
// from the standard design and the sweeps (linked parameters joined by '+', the count of values
// in brackets), e.g. "quillane-sim 1.2.0 · seed 1 · 1000 runs per point · fade=4 ·
// b_desirable+b_undesirable (8) × loss (3)".
std::string CaptionText(const Provenance& provenance);

// The parameters that differ from the standard design and are not swept, as NAME=VALUE.
std::vector<std::string> ChangedParameters(const Provenance& provenance);

}  // namespace quillane
