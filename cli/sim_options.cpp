#include "cli/sim_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "cli/kernel_choice.h"
#include "quillane/charts.h"
#include "sweep/sweep_grid.h"

namespace quillane {

namespace {

// One line per parameter: name, default, what it takes, what it is.
std::string ParameterLines() {
  std::string lines;
  for (const ParameterInfo& p : ParameterTable) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-17s %-5s %-33s %s\n", std::string(p.name).c_str(),
                  FormatParameterValue(p, DefaultValue(p)).c_str(), RangeText(p).c_str(),
                  std::string(p.help).c_str());
    lines += line;
  }
  return lines;
}

}  // namespace

std::string SimUsage() {
  return "Usage: quillane-sim [--seed N] [--set NAME=VALUE ...]\n"
         "  or:  quillane-sim --runs N [--seed S] [BATCH OPTION ...]\n"
         "  or:  quillane-sim --runs N --shard K/M --state FILE [--seed S] [BATCH OPTION ...]\n"
         "  or:  quillane-sim merge STATE... [--points-csv FILE] [--plot FILE] [--state FILE]\n"
         "Runs one experiment and prints its ten log lines. Without --seed the seed is taken\n"
         "from the clock and reported on stderr as 'seed: N'; the same seed always gives the\n"
         "same lines. With --runs, runs a batch, run i (0 .. N-1) with seed S + i (modulo\n"
         "2^64), and prints a summary of all runs. With --shard, runs one contiguous piece of\n"
         "the batch's runs and writes its statistics to the state file; merge reads the states\n"
         "of all pieces and reports exactly what the whole batch run at once would.\n"
         "\n"
         "The batch options are --threads, --csv, --logs, --quiet, --set, --sweep,\n"
         "--points-csv and --plot.\n"
         "\n"
         "Options:\n"
         "  --seed N          the seed of the run, or of the first run: 0 .. 18446744073709551615\n"
         "  --runs N          the number of runs of the batch: 1 .. 18446744073709551615\n"
         "  --threads T       worker threads: 1 .. " +
         std::to_string(MaxThreads) +
         " (default: the number of hardware threads)\n"
         "  --csv FILE        also write one row per run to FILE, put in place when complete;\n"
         "                    '-' writes them to standard output instead of the summary\n"
         "  --logs            print every run's ten log lines, in run order, instead of the "
         "summary\n"
         "  --quiet           no progress bar on stderr\n"
         "  --set NAME=VALUE  run the model with that parameter changed (see below)\n"
         "  --sweep NAME=FROM:TO:STEP or NAME=V1,V2,...\n"
         "                    run the batch's N seeds at every value; two sweeps make a grid of\n"
         "                    at most " +
         std::to_string(MaxSweepPoints) +
         " points; prints a table of the points\n"
         "  --points-csv FILE\n"
         "                    also write every statistic of each point to FILE\n"
         "  --plot FILE       also draw the charts to FILE, a picture in the format its name\n"
         "                    ends in: .png, .svg or .pdf; a batch draws the distribution of\n"
         "                    z_A beside cued recall, a sweep each measure against its\n"
         "                    parameters\n"
         "  --shard K/M       run piece K (0 .. M-1) of M pieces of the batch; needs --state\n"
         "  --state FILE      also write the batch's exact statistics to FILE, for merge\n"
         "  --help            this text\n"
         "  --version         the program's name and version\n"
         "\n"
         "Parameters (name, default, values, meaning):\n" +
         ParameterLines() + "Each group needs at least one behaviour, the four counts total " +
         std::to_string(MinStimuli) + " to " + std::to_string(MaxStimuli) +
         ", and fade is at most\nthe number of features.\n"
         "\n"
         "Environment:\n"
         "  " +
         std::string(KernelVariable) +
         "   batch runs of the standard sizes without --logs take the fast\n"
         "                    lockstep path on the best instruction set the processor has;\n"
         "                    'plain' takes the single-run path, a set's name (AVX3_DL, AVX3,\n"
         "                    AVX2, SCALAR) that set. The results are the same on every path.\n";
}

Batch BatchOf(const SimOptions& options, std::uint64_t firstSeed) {
  Batch batch;
  batch.runs = options.runs.value_or(0);
  batch.seed = firstSeed;
  batch.threads = options.threads.value_or(0);
  batch.parameters = options.parameters;
  batch.sweeps = options.sweeps;
  batch.shard = options.shard;
  batch.keepLogs = options.logs;
  batch.keepPoints = options.plot.has_value();
  return batch;
}

std::optional<Shard> ParseShard(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto index = ParseUnsigned(text.substr(0, slash));
  const auto count = ParseUnsigned(text.substr(slash + 1));
  if (!index || !count || *index >= *count) return std::nullopt;
  return Shard{*index, *count};
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

// The value after a flag, or nothing when the command line ends at the flag.
std::optional<std::string_view> ValueOf(const std::vector<std::string_view>& args, std::size_t& i) {
  if (i + 1 >= args.size()) return std::nullopt;
  return args[++i];
}

// --set NAME=VALUE into the design.
std::string ReadSet(std::string_view text, SimOptions& o) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return "--set takes NAME=VALUE, not '" + std::string(text) + "'";
  const std::string_view name = text.substr(0, equals);
  const ParameterInfo* p = FindParameter(name);
  if (!p) return "--set: unknown parameter '" + std::string(name) + "'";
  if (std::ranges::find(o.set, p) != o.set.end()) return std::string(name) + " is set twice";
  const ParsedValue value = ParseParameterValue(*p, text.substr(equals + 1));
  if (!value.error.empty()) return value.error;
  p->set(o.parameters, value.value);
  o.set.push_back(p);
  return {};
}

std::string ReadSweep(std::string_view text, SimOptions& o) {
  ParsedSweep parsed = ParseSweep(text);
  if (!parsed.error.empty()) return parsed.error;
  if (o.sweeps.size() == MaxSweeps)
    return "at most " + std::to_string(MaxSweeps) + " parameters can be swept";
  for (const Sweep& s : o.sweeps)
    if (s.parameter == parsed.sweep.parameter)
      return std::string(s.parameter->name) + " is swept twice";
  o.sweeps.push_back(std::move(parsed.sweep));
  return {};
}

std::string ReadPlot(std::string_view file, SimOptions& o) {
  if (const Result<> usable = CheckChartFile(file); !usable) return usable.error().message;
  o.plot = std::string(file);
  return {};
}

// Reads the option at args[i], moving i past its value; returns the reason it is not understood.
std::string ReadOption(const std::vector<std::string_view>& args, std::size_t& i, SimOptions& o) {
  const std::string_view arg = args[i];
  if (arg == "--help" || arg == "-h") {
    o.help = true;
    return {};
  }
  if (arg == "--version") {
    o.version = true;
    return {};
  }
  if (arg == "--logs") {
    o.logs = true;
    return {};
  }
  if (arg == "--quiet") {
    o.quiet = true;
    return {};
  }
  const bool takesValue = arg == "--seed" || arg == "--runs" || arg == "--threads" ||
                          arg == "--csv" || arg == "--points-csv" || arg == "--set" ||
                          arg == "--sweep" || arg == "--plot" || arg == "--shard" ||
                          arg == "--state";
  if (!takesValue) return "unknown option '" + std::string(arg) + "'";
  const auto value = ValueOf(args, i);
  if (!value) return std::string(arg) + " needs a value";
  if (arg == "--set") return ReadSet(*value, o);
  if (arg == "--plot") return ReadPlot(*value, o);
  if (arg == "--sweep") return ReadSweep(*value, o);
  if (arg == "--csv" || arg == "--points-csv" || arg == "--state") {
    if (value->empty()) return std::string(arg) + " needs a file name";
    (arg == "--csv" ? o.csv : arg == "--state" ? o.state : o.pointsCsv) = std::string(*value);
    return {};
  }
  if (arg == "--shard") {
    o.shard = ParseShard(*value);
    if (!o.shard) return "--shard takes K/M, whole numbers with 0 <= K < M";
    return {};
  }
  const auto number = ParseUnsigned(*value);
  if (arg == "--seed") {
    if (!number) return "--seed takes a whole number from 0 to 18446744073709551615";
    o.seed = number;
  } else if (arg == "--runs") {
    if (!number || *number == 0)
      return "--runs takes a whole number from 1 to 18446744073709551615";
    o.runs = number;
  } else {
    if (!number || *number == 0 || *number > MaxThreads)
      return "--threads takes a whole number from 1 to " + std::to_string(MaxThreads);
    o.threads = static_cast<int>(*number);
  }
  return {};
}

// What holds between the options once all are read; fills in the points.
std::string CheckTogether(SimOptions& o) {
  if (!o.runs && (o.threads || o.csv || o.logs || o.quiet || o.pointsCsv || o.plot ||
                  !o.sweeps.empty() || o.shard || o.state))
    return "--threads, --csv, --logs, --quiet, --sweep, --points-csv, --plot, --shard and --state "
           "need --runs";
  if (o.shard && !o.state) return "--shard needs --state FILE for the shard's statistics";
  if (o.shard && (o.pointsCsv || o.plot))
    return "a shard has only part of the points' runs: give --points-csv and --plot to merge";
  if ((o.logs ? 1 : 0) + (o.csv == "-" ? 1 : 0) + (o.pointsCsv == "-" ? 1 : 0) +
          (o.state == "-" ? 1 : 0) >
      1)
    return "only one of --logs, --csv -, --points-csv - and --state - can have standard output";
  for (const Sweep& s : o.sweeps)
    if (std::ranges::find(o.set, s.parameter) != o.set.end())
      return std::string(s.parameter->name) + " is both set and swept";
  const std::uint64_t count = PointCount(o.sweeps);
  if (count > MaxSweepPoints)
    return "the sweeps make " + std::to_string(count) + " points; at most " +
           std::to_string(MaxSweepPoints);
  if (o.runs && *o.runs > UINT64_MAX / count)
    return "--runs times the number of points must be below 2^64";
  o.points = SweepPoints(o.parameters, o.sweeps);
  return ValidatePoints(o.points);
}

}  // namespace

ParsedOptions ParseSimOptions(const std::vector<std::string_view>& args) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error = ReadOption(args, i, parsed.options);
    if (!error.empty()) return {{}, std::move(error)};
  }
  std::string error = CheckTogether(parsed.options);
  if (!error.empty()) return {{}, std::move(error)};
  return parsed;
}

}  // namespace quillane
