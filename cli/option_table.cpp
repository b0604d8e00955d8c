#include "cli/option_table.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/shown_text.h"
#include "quillane/charts.h"

namespace quillane {
namespace {

Result<> ReadSeed(std::string_view, std::string_view value, CommandLine& c) {
  c.seed = ParseUnsigned(value);
  if (!c.seed) return UsageError("--seed takes a whole number from 0 to 18446744073709551615");
  return {};
}

Result<> ReadRuns(std::string_view, std::string_view value, CommandLine& c) {
  c.runs = ParseUnsigned(value);
  if (!c.runs || *c.runs == 0)
    return UsageError("--runs takes a whole number from 1 to 18446744073709551615");
  return {};
}

Result<> ReadThreads(std::string_view, std::string_view value, CommandLine& c) {
  const auto number = ParseUnsigned(value);
  if (!number || *number == 0 || *number > MaxThreads)
    return UsageError("--threads takes a whole number from 1 to " + std::to_string(MaxThreads));
  c.threads = static_cast<int>(*number);
  return {};
}

// The file options of quillane-sim and merge.
template <std::optional<std::string> CommandLine::*Member>
Result<> ReadFile(std::string_view name, std::string_view value, CommandLine& c) {
  if (value.empty()) return UsageError(std::string(name) + " needs a file name");
  c.*Member = std::string(value);
  return {};
}

// The options Qt reads too, and the window's screenshot.
template <std::optional<std::string> CommandLine::*Member>
Result<> ReadText(std::string_view name, std::string_view value, CommandLine& c) {
  if (value.empty()) return UsageError(std::string(name) + " needs a value");
  c.*Member = std::string(value);
  return {};
}

Result<> ReadPlot(std::string_view, std::string_view value, CommandLine& c) {
  if (Result<> usable = CheckChartFile(value); !usable) return usable;
  c.plot = std::string(value);
  return {};
}

Result<> ReadPlotSlice(std::string_view, std::string_view value, CommandLine& c) {
  Result<SliceValue> slice = ParseSliceValue(value);
  if (!slice) return std::unexpected(std::move(slice.error()));
  c.plotSlice.push_back(*slice);
  return {};
}

Result<> ReadSet(std::string_view, std::string_view text, CommandLine& c) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return UsageError("--set takes NAME=VALUE, not '" + ShownText(text) + "'");
  const std::string_view name = text.substr(0, equals);
  const ParameterInfo* p = FindParameter(name);
  if (!p) return UsageError("--set: unknown parameter '" + ShownText(name) + "'");
  if (std::ranges::find(c.set, p) != c.set.end())
    return UsageError(std::string(name) + " is set twice");
  if (Result<> set = SetParameter(c.parameters, name, text.substr(equals + 1)); !set) return set;
  c.set.push_back(p);
  return {};
}

Result<> ReadSweepOption(std::string_view, std::string_view text, CommandLine& c) {
  Result<Sweep> sweep = ReadSweep(text);
  if (!sweep) return std::unexpected(std::move(sweep.error()));
  if (c.sweeps.size() == MaxSweeps)
    return UsageError("at most " + std::to_string(MaxSweeps) + " parameters can be swept");
  for (const Sweep& s : SweptColumns(c.sweeps))
    if (s.parameter == sweep->parameter)
      return UsageError(std::string(s.parameter->name) + " is swept twice");
  c.sweeps.push_back(std::move(*sweep));
  return {};
}

Result<> ReadLinkOption(std::string_view, std::string_view text, CommandLine& c) {
  Result<Sweep> link = ParseSweep(text, "--link");
  if (!link) return std::unexpected(std::move(link.error()));
  if (c.sweeps.empty()) return UsageError("--link " + ShownText(text) + ": no --sweep before it");
  for (const Sweep& s : SweptColumns(c.sweeps))
    if (s.parameter == link->parameter)
      return UsageError(std::string(s.parameter->name) + " is swept twice");
  return LinkSweep(c.sweeps.back(), std::move(*link));
}

Result<> ReadShard(std::string_view, std::string_view value, CommandLine& c) {
  c.shard = ParseShard(value);
  if (!c.shard) return UsageError("--shard takes K/M, whole numbers with 0 <= K < M");
  return {};
}

// --free NAME[=LO:HI], several at once when separated by commas.
Result<> ReadFree(std::string_view, std::string_view text, CommandLine& c) {
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    Result<FreeParameter> free = ReadFreeParameter(text.substr(start, comma - start));
    if (!free) return std::unexpected(std::move(free.error()));
    for (const FreeParameter& f : c.free)
      if (f.parameter == free->parameter)
        return UsageError(std::string(f.parameter->name) + " is free twice");
    c.free.push_back(*free);
    start = comma + 1;
  }
  return {};
}

// --truth NAME=VALUE,...: the design the data sets of a recovery come from.
Result<> ReadTruth(std::string_view, std::string_view text, CommandLine& c) {
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos)
      return UsageError("--truth takes NAME=VALUE,..., not '" + ShownText(item) + "'");
    const ParameterInfo* p = FindParameter(item.substr(0, equals));
    if (!p)
      return UsageError("--truth: unknown parameter '" + ShownText(item.substr(0, equals)) + "'");
    if (std::ranges::find(c.truth, p) != c.truth.end())
      return UsageError(std::string(p->name) + " is given twice in --truth");
    if (Result<> set = SetParameter(c.parameters, p->name, item.substr(equals + 1)); !set)
      return set;
    c.truth.push_back(p);
    start = comma + 1;
  }
  return {};
}

template <class T, std::optional<T> CommandLine::*Member>
Result<> ReadCount(std::string_view name, std::string_view value, CommandLine& c) {
  constexpr std::uint64_t most = std::is_same_v<T, int> ? 1000000 : UINT64_MAX;
  const auto number = ParseUnsigned(value);
  if (!number || *number == 0 || *number > most)
    return UsageError(std::string(name) + " takes a whole number from 1 to " +
                      std::to_string(most));
  c.*Member = static_cast<T>(*number);
  return {};
}

std::vector<OptionSpec> MakeTable() {
  const std::string platformHelp =
      "the Qt platform to show the window on: xcb, wayland or\n"
      "offscreen (default: $QT_QPA_PLATFORM, else the desktop's)";
  return {
      {"--seed", "", "N", "the seed of the run, or of the first run: 0 .. 18446744073709551615",
       InSim | InFit | InRecover, false, false, ReadSeed},
      {"--runs", "", "N", "the number of runs of the batch: 1 .. 18446744073709551615", InSim,
       false, false, ReadRuns},
      {"--experiment", "", "FILE",
       "run the experiment FILE describes (a TOML file, see below); the\n"
       "options given beside it take the place of its settings",
       InSim, false, false, ReadFile<&CommandLine::experimentFile>},
      {"--save-experiment", "", "FILE",
       "also write the experiment run, its seed included, to FILE, which\n"
       "--experiment runs again to the same outputs",
       InSim, false, false, ReadFile<&CommandLine::saveExperiment>},
      {"--threads", "", "T",
       "worker threads: 1 .. " + std::to_string(MaxThreads) +
           " (default: the number of hardware threads)",
       InSim | InFit | InRecover, true, true, ReadThreads},
      {"--csv", "", "FILE",
       "also write one row per run to FILE, put in place when complete;\n"
       "'-' writes them to standard output instead of the summary",
       InSim, true, true, ReadFile<&CommandLine::csv>},
      {"--logs", "", "", "print every run's ten log lines, in run order, instead of the summary",
       InSim, true, true, nullptr, &CommandLine::logs},
      {"--quiet", "", "", "no progress bar on stderr", InSim | InFit | InRecover, true, true,
       nullptr, &CommandLine::quiet},
      {"--set", "", "NAME=VALUE", "run the model with that parameter changed (see below)",
       InSim | InFit | InRecover, false, true, ReadSet},
      {"--sweep", "", "NAME=FROM:TO:STEP or NAME=V1,V2,...",
       "run the batch's N seeds at every value; up to " + std::to_string(MaxSweeps) +
           " sweeps make a\ngrid of at most " + std::to_string(MaxSweepPoints) +
           " points; prints a table of the points",
       InSim, true, true, ReadSweepOption},
      {"--link", "", "NAME=FROM:TO:STEP or NAME=V1,V2,...",
       "vary NAME with the --sweep before it, value i with value i, as\n"
       "one dimension of the grid; it needs as many values",
       InSim, true, true, ReadLinkOption},
      {"--points-csv", "", "FILE", "also write every statistic of each point to FILE",
       InSim | InMerge, true, true, ReadFile<&CommandLine::pointsCsv>},
      {"--plot", "", "FILE",
       "also draw the charts to FILE, a picture in the format its name\n"
       "ends in: .png, .svg or .pdf; a batch draws the distribution of\n"
       "z_A beside cued recall, a sweep each measure against its\n"
       "parameters, a fit each marginal posterior, the joint posterior\n"
       "of two and the predictive check",
       InSim | InMerge | InFit, true, true, ReadPlot},
      {"--plot-slice", "", "NAME=VALUE",
       "charts of more than two dimensions draw two and hold the others\n"
       "at one value: NAME's dimension at VALUE (default: the first two\n"
       "not held are drawn, the rest at their first value)",
       InSim | InMerge, true, true, ReadPlotSlice},
      {"--shard", "", "K/M", "run piece K (0 .. M-1) of M pieces of the batch; needs --state",
       InSim, true, false, ReadShard},
      {"--state", "", "FILE", "also write the batch's exact statistics to FILE, for merge",
       InSim | InMerge, true, false, ReadFile<&CommandLine::state>},
      {"--states-from", "", "FILE",
       "merge: also read the names of state files from FILE, one a\nline; '-' reads them from "
       "standard input",
       InMerge, false, false, ReadFile<&CommandLine::statesFrom>},
      {"--free", "", "NAME[=LO:HI]",
       "fit: estimate that parameter, its prior uniform on LO to HI\n"
       "(default: its whole range); several may be given, or one\n"
       "option of NAMES separated by commas",
       InFit | InRecover, false, false, ReadFree},
      {"--observed", "", "a_desirable=M,...",
       "fit: the data as means instead of a file: a_desirable=M,\n"
       "a_undesirable=M,b_desirable=M,b_undesirable=M[,favours_a=P];\n"
       "needs --participants",
       InFit, false, false, ReadText<&CommandLine::observed>},
      {"--participants", "", "N",
       "fit: the participants the means of --observed are of;\n"
       "recover: the participants of each simulated data set",
       InFit | InRecover, false, false, ReadCount<std::uint64_t, &CommandLine::participants>},
      {"--particles", "", "P",
       "fit: particles of each generation: 10 .. 1000000 (default " +
           std::to_string(fit::DefaultParticles) + ")",
       InFit | InRecover, false, false, ReadCount<int, &CommandLine::particles>},
      {"--max-simulations", "", "K",
       "fit: simulated data sets at most, all generations together\n(default " +
           std::to_string(fit::DefaultMaxSimulations) + ")",
       InFit | InRecover, false, false, ReadCount<std::uint64_t, &CommandLine::maxSimulations>},
      {"--posterior-csv", "", "FILE",
       "fit: also write the final particles, with their weights and\ndistances, to FILE", InFit,
       false, false, ReadFile<&CommandLine::posteriorCsv>},
      {"--truth", "", "NAME=V,...", "recover: the parameters the data sets are simulated from",
       InRecover, false, false, ReadTruth},
      {"--repeats", "", "R", "recover: the number of data sets simulated and fitted", InRecover,
       false, false, ReadCount<int, &CommandLine::repeats>},
      {"--lecture", "", "",
       "show one run step by step for teaching, scaled to the window\n"
       "(Space plays or pauses, Right steps, R replays, N new seed)",
       InWindow, false, false, nullptr, &CommandLine::lecture},
      {"--screenshot", "", "FILE",
       "run one experiment, write a PNG picture of the window to FILE\n"
       "and quit (with --lecture: of the lecture view at the run's\n"
       "results, over the whole screen); with -platform offscreen no\n"
       "display is needed",
       InWindow, false, false, ReadText<&CommandLine::screenshot>},
      {"-platform", "--platform", "NAME", platformHelp, InWindow | InLab, false, false,
       ReadText<&CommandLine::platform>},
      {"-display", "--display", "NAME", "the X display to open instead of $DISPLAY",
       InWindow | InLab, false, false, ReadText<&CommandLine::display>},
      {"--help", "-h", "", "this text", InSim | InMerge | InWindow | InLab | InFit | InRecover,
       false, false, nullptr, &CommandLine::help},
      {"--version", "", "", "the program's name and version", InSim | InWindow | InLab, false,
       false, nullptr, &CommandLine::version},
  };
}

}  // namespace

std::span<const OptionSpec> OptionTable() {
  static const std::vector<OptionSpec> table = MakeTable();
  return table;
}

}  // namespace quillane
