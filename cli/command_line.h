#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "quillane/batch.h"
#include "quillane/charts.h"
#include "quillane/fit.h"
#include "quillane/parameters.h"

// The command lines of the programs, read from one table of options (option_table.h).
namespace quillane {

enum class Program {
  Sim,      // quillane-sim
  Merge,    // quillane-sim merge
  Window,   // quillane
  Lab,      // quillane-lab
  Fit,      // quillane-sim fit
  Recover,  // quillane-sim recover
};

// Everything any program's command line can say; each program fills in its own options.
struct CommandLine {
  bool help = false;
  bool version = false;

  // quillane-sim: the design, with the values of --set; `set` lists the parameters set.
  std::optional<std::uint64_t> seed;
  ModelParameters parameters;
  std::vector<const ParameterInfo*> set;
  // A batch: given --runs; the options that need it say so in the table.
  std::optional<std::uint64_t> runs;
  std::optional<int> threads;
  std::optional<std::string> csv;
  std::optional<std::string> pointsCsv;
  std::optional<std::string> plot;    // a picture of the charts: .png, .svg or .pdf
  std::vector<SliceValue> plotSlice;  // the dimensions held, for charts of more than two
  bool logs = false;
  bool quiet = false;
  std::vector<Sweep> sweeps;   // at most MaxSweeps, each with the --link options after it
  std::optional<Shard> shard;  // run only this piece of the batch
  std::optional<std::string> state;
  // An experiment file that gives the options the command line does not, and a file to write
  // the experiment run to.
  std::optional<std::string> experimentFile;
  std::optional<std::string> saveExperiment;
  // The command line as a shell reads it back, and the contents of the experiment file read, for
  // the outputs' provenance.
  std::string invocation;
  std::string experiment;
  // The designs the batch runs: the sweeps' points, or the design alone.
  std::vector<ModelParameters> points;

  // quillane-sim merge: the state files of the shards, and a file that names more, one a line
  // ("-": standard input).
  std::vector<std::string> states;
  std::optional<std::string> statesFrom;

  // quillane-sim fit and recover: the data (a per-participant CSV, or means of --participants),
  // the free parameters with their priors, the particles and the simulation budget.
  std::optional<std::string> data;
  std::optional<std::string> observed;
  std::optional<std::uint64_t> participants;
  std::vector<FreeParameter> free;
  std::optional<int> particles;
  std::optional<std::uint64_t> maxSimulations;
  std::optional<std::string> posteriorCsv;
  std::optional<int> repeats;
  std::vector<const ParameterInfo*> truth;  // the parameters --truth gave, set in `parameters`

  // quillane and quillane-lab. -platform and -display are Qt's own options: they are checked
  // here and left on the command line for Qt.
  std::optional<std::string> screenshot;  // run one experiment, save the window, quit
  bool lecture = false;                   // quillane: the lecture view instead of the window
  std::optional<std::string> platform;
  std::optional<std::string> display;
};

// The options of `program` read from `args` (without the program's name, nor its command), each
// value checked on its own; the error is one line naming what is not understood.
// Options read on top of `start` take the place of its values (--set of its parameter's).
Result<CommandLine> ReadOptions(Program program, const std::vector<std::string_view>& args,
                                CommandLine start = {});

// Reads one option of `program`, named as on the command line, with its value: how a form checks
// a field as the command line would check it.
Result<> ReadOption(Program program, std::string_view name, std::string_view value,
                    CommandLine& line);

// The "Options:" part of the program's --help: one entry per option of the table, its help
// beside it or, when the option is too long, on the lines below.
std::string OptionsText(Program program);

// The options of quillane-sim that only a batch takes, "--threads, --csv ... and --state".
std::string NeedRunsList();
// The options a batch takes beside --runs, as a sentence of --help.
std::string BatchOptionsSentence();

// The command line as a POSIX shell reads it back: words with characters the shell treats
// specially are put in single quotes.
std::string CommandText(std::string_view program, const std::vector<std::string_view>& args);

// A decimal number from 0 to 2^64 - 1, digits only.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);
// K/M with 0 <= K < M, as --shard takes it.
std::optional<Shard> ParseShard(std::string_view text);

}  // namespace quillane
