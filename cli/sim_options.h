#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_shard.h"
#include "model/model_parameters.h"
#include "model/parameter_table.h"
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

// More workers than this gain nothing on any machine the program targets, and each holds chunks
// of runs in memory.
inline constexpr int MaxThreads = 256;

ParsedOptions ParseSimOptions(const std::vector<std::string_view>& args);
// A decimal number from 0 to 2^64 - 1, digits only.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);
// Why `file` cannot be the picture of --plot, or "": the format comes from its name.
std::string PlotFileError(std::string_view file);
// K/M with 0 <= K < M, as --shard takes it.
std::optional<Shard> ParseShard(std::string_view text);

// The text of --help.
std::string SimUsage();

}  // namespace quillane
