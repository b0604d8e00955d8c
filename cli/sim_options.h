#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_parameters.h"
#include "model/parameter_table.h"
#include "quillane/batch.h"
#include "sweep/sweep_values.h"

namespace quillane {

struct SimOptions {
  std::optional<std::uint64_t> seed;
  bool help = false;
  bool version = false;
  // The design, with the values of --set; `set` lists the parameters set.
  ModelParameters parameters;
  std::vector<const ParameterInfo*> set;
  // A batch: given --runs; the options below it need it.
  std::optional<std::uint64_t> runs;
  std::optional<int> threads;
  std::optional<std::string> csv;
  std::optional<std::string> pointsCsv;
  std::optional<std::string> plot;  // a picture of the charts: .png, .svg or .pdf
  bool logs = false;
  bool quiet = false;
  std::vector<Sweep> sweeps;   // at most two
  std::optional<Shard> shard;  // run only this piece of the batch
  std::optional<std::string> state;
  // The designs the batch runs: the sweeps' points, or the design alone.
  std::vector<ModelParameters> points;
};

// The options, or the one-line reason why the command line is not understood.
struct ParsedOptions {
  SimOptions options;
  std::string error;
};

ParsedOptions ParseSimOptions(const std::vector<std::string_view>& args);
// A decimal number from 0 to 2^64 - 1, digits only.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);
// K/M with 0 <= K < M, as --shard takes it.
std::optional<Shard> ParseShard(std::string_view text);

// The batch of the options (which have --runs), with run 0 on `firstSeed`.
Batch BatchOf(const SimOptions& options, std::uint64_t firstSeed);

// The text of --help.
std::string SimUsage();

}  // namespace quillane
