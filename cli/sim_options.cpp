/*
 * Reads the command line of quillane-sim and writes its help text. ParseSimOptions reads the
 * arguments once; if they name an experiment file, WithExperiment lays the file's values down and
 * reads the same arguments again on top of them. The checks that span several options run on the
 * merged result, and the points of the sweeps are filled in last. The help joins handwritten prose
 * with rows built from the parameter and account tables.
 */
#include "cli/sim_options.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/shown_text.h"
#include "cli/kernel_choice.h"
#include "quillane/charts.h"
#include "quillane/experiment.h"
#include "quillane/parameters.h"

namespace quillane {

namespace {

// One line per parameter: name, default, what it takes, what it is.
std::string ParameterLines() {
  std::string lines;
  for (const ParameterInfo& p : ParameterTable) {
    // A row has to fit in 255 characters, newline included, because snprintf cuts what goes beyond
    // and the next row would then run on from it.
    char line[256];
    std::snprintf(line, sizeof line, "  %-17s %-5s %-33s %s\n", std::string(p.name).c_str(),
                  FormatParameterValue(p, DefaultValue(p)).c_str(), RangeText(p).c_str(),
                  std::string(p.help).c_str());
    lines += line;
  }
  return lines;
}

// `text` wrapped to 80 columns beneath a hanging label: the label, then the text's lines, each
// after 15 columns.
std::string Hanging(std::string_view label, std::string_view text) {
  constexpr std::size_t Indent = 15;
  // The text is wrapped to the 65 columns that remain of 80 after the indent.
  const std::string lines = Wrapped(text, 80 - Indent);
  std::string out;
  for (std::size_t start = 0; start < lines.size();) {
    // This relies on each wrapped line ending in a newline, so that `end` lands on the start of
    // the next line. Without one, find gives npos, adding 1 wraps to 0, and the loop would not
    // move on.
    const std::size_t end = lines.find('\n', start) + 1;
    // Only the first line carries the label. The resize pads it to 15 columns but also cuts it
    // there, so with its two leading spaces a label has room for 13 characters, or 12 if a blank
    // is to follow it.
    std::string head = out.empty() ? "  " + std::string(label) : "";
    head.resize(Indent, ' ');
    out += head + lines.substr(start, end - start);
    start = end;
  }
  return out;
}

// Per account: its name, what it is, and its parameters beyond the counts every account runs.
std::string AccountLines() {
  std::string lines;
  for (const AccountInfo& account : Accounts) {
    std::string own;
    // Parameters marked EveryAccount are the shared ones and are left out here; the help says
    // once, above the list, that each account runs the four counts.
    for (const ParameterInfo* p : ParametersOf(account.id))
      if (p->accounts != EveryAccount) own += (own.empty() ? "" : ", ") + std::string(p->name);
    lines += Hanging(account.name, std::string(account.help) + "; parameters: " + own + ".");
  }
  return lines;
}

}  // namespace

// The usage lines, the prose and the experiment file sample are written by hand and need an edit
// when the syntax changes. The options, parameter rows, accounts and stimulus limits come from
// tables and constants, so those parts follow a change made there.
std::string SimUsage() {
  return "Usage: quillane-sim [--seed N] [--set NAME=VALUE ...]\n"
         "  or:  quillane-sim --runs N [--seed S] [BATCH OPTION ...]\n"
         "  or:  quillane-sim --runs N --shard K/M --state FILE [--seed S] [BATCH OPTION ...]\n"
         "  or:  quillane-sim merge STATE... [--states-from FILE] [--points-csv FILE]\n"
         "                          [--plot FILE] [--state FILE]\n"
         "  or:  quillane-sim fit DATA.csv --free NAME[=LO:HI] ... [FIT OPTION ...]\n"
         "  or:  quillane-sim recover --truth NAME=V,... --free NAME,... --participants N\n"
         "                            --repeats R [FIT OPTION ...]\n"
         "  or:  quillane-sim compare DATA.csv --account NAME --free ... --account NAME ...\n"
         "Runs one experiment and prints its ten log lines. Without --seed the seed is taken\n"
         "from the clock and reported on stderr as 'seed: N'; the same seed always gives the\n"
         "same lines. With --runs, runs a batch, run i (0 .. N-1) with seed S + i (modulo\n"
         "2^64), and prints a summary of all runs. With --shard, runs one contiguous piece of\n"
         "the batch's runs and writes its statistics to the state file; merge reads the states\n"
         "of all pieces and reports exactly what the whole batch run at once would; given\n"
         "pieces in a row and --state alone, it merges them into the state of those pieces,\n"
         "to be merged again later. --states-from FILE names more states, one a line of\n"
         "FILE ('-': standard input), however many there are. fit estimates the model's\n"
         "parameters from a researcher's data and recover checks how well it does; their\n"
         "options are in 'quillane-sim fit --help'. compare weighs accounts of the effect\n"
         "against each other on the data ('quillane-sim compare --help').\n"
         "\n" +
         BatchOptionsSentence() + "\n" + OptionsText(Program::Sim) +
         "\n"
         "Parameters (name, default, values, meaning):\n" +
         ParameterLines() + "Each group needs at least one behaviour, the four counts total " +
         std::to_string(MinStimuli) + " to " + std::to_string(MaxStimuli) +
         ", and fade is at most\nthe number of features.\n"
         "\n"
         "Accounts (--account NAME; each runs the four counts and its own parameters):\n" +
         AccountLines() +
         "\n"
         "Experiment files (--experiment FILE) are TOML files such as:\n"
         "  runs = 10000\n"
         "  seed = 1\n"
         "  [parameters]\n"
         "  fade = 4\n"
         "  [[sweep]]\n"
         "  b_desirable = \"2:16:2\"\n"
         "  b_undesirable = [1, 2, 3, 4, 5, 6, 7, 8]\n"
         "  [[sweep]]\n"
         "  loss = \"0:0.5:0.25\"\n"
         "  [outputs]\n"
         "  points_csv = \"points.csv\"\n"
         "  plot = \"sweep.svg\"\n"
         "runs, seed and threads are as --runs, --seed and --threads (a seed above 2^63 - 1\n"
         "as a string); [parameters] NAME = VALUE as --set NAME=VALUE. Each [[sweep]] is one\n"
         "dimension of the grid, the first varying slowest: its first line is a --sweep,\n"
         "its further lines --link options, each a range or list in a string as they take\n"
         "it or an array of values. [outputs] has csv, points_csv, plot and state (file\n"
         "names, relative to the experiment file's folder), plot_slice = { NAME = VALUE },\n"
         "logs and quiet (true or false). Options given beside --experiment take the place\n"
         "of the file's: --set NAME=VALUE that of NAME, --sweep (with its --link options)\n"
         "all of the file's sweeps and the values of what it sweeps, --plot-slice all of\n"
         "the file's slice, the others the file's value. An unknown key, a value of the\n"
         "wrong type or out of range is refused as FILE:LINE: KEY: problem. account = \"NAME\"\n"
         "is as --account NAME.\n"
         "\n"
         "Beside a CSV written to a file, datapackage.json describes the CSVs of its folder\n"
         "(a Frictionless Data Package): each one's columns and types, and the program,\n"
         "command line, experiment file, seed, runs, parameters and sweeps that made them.\n"
         "\n"
         "Environment:\n"
         "  " +
         std::string(KernelVariable) +
         "   batch runs of the standard sizes without --logs take the fast\n"
         "                    lockstep path on the best instruction set the processor has;\n"
         "                    'plain' takes the single-run path, a set's name (AVX3_DL, AVX3,\n"
         "                    AVX2, SCALAR) that set. The results are the same on every path.\n";
}

namespace {

// What holds between the options once all are read; fills in the points.
Result<> CheckTogether(SimOptions& o) {
  // Without --runs there is a single experiment, so a lone --csv or --threads is refused here. The
  // message takes its names from NeedRunsList while the test names the fields itself, so a new
  // option that needs --runs has to be added to this condition too.
  if (!o.runs && (o.threads || o.csv || o.logs || o.quiet || o.pointsCsv || o.plot ||
                  !o.plotSlice.empty() || !o.sweeps.empty() || o.shard || o.state))
    return UsageError(NeedRunsList() + " need --runs");
  if (Result<> checked = CheckBatchRequest(o, Spelling::Option); !checked) return checked;
  // The sweeps are expanded only after the request has passed its checks, and over the parameters
  // as they finally stand.
  o.points = SweepPoints(o.parameters, o.sweeps);
  return {};
}

}  // namespace

Result<CommandLine> WithExperiment(Program program, const std::vector<std::string_view>& args,
                                   const CommandLine& given) {
  // The caller must have seen that `given` names an experiment file, as the optional is
  // dereferenced here.
  const Result<Experiment> experiment = ReadExperimentFile(*given.experimentFile);
  if (!experiment) return std::unexpected(experiment.error());
  // File and program must agree: Program::Fit takes only a file with a fit in it, and any other
  // program only one without. In the message, Program::Fit therefore means that the file lacks
  // [fit], and the other branch that it has one.
  if (experiment->Fit() != (program == Program::Fit))
    return UsageError(
        ShownPath(experiment->path) +
        (program == Program::Fit
             ? ": no [fit]: a batch's experiment runs with quillane-sim --experiment"
             : ": [fit]: a fit's experiment runs with quillane-sim fit --experiment"));
  // The first reading of the command line goes in as well, because what was typed decides which of
  // the file's values give way.
  Result<Request> file = ExperimentBeneath(*experiment, given, Spelling::Option);
  if (!file) return std::unexpected(file.error());
  CommandLine start;
  // Only the Request part is filled from the file; the fields CommandLine adds to it keep their
  // defaults until the arguments are read.
  static_cast<Request&>(start) = std::move(*file);
  // The arguments are read a second time, now starting from the file's values, so that what was
  // typed comes out on top.
  Result<CommandLine> options = ReadOptions(program, args, std::move(start));
  if (options) options->experiment = experiment->text;
  return options;
}

Result<SimOptions> ParseSimOptions(const std::vector<std::string_view>& args) {
  Result<SimOptions> options = ReadOptions(Program::Sim, args);
  if (!options) return options;
  // --help and --version are left to be answered without opening the file, so a missing or faulty
  // experiment does not stand in their way.
  if (options->experimentFile && !options->help && !options->version)
    options = WithExperiment(Program::Sim, args, *options);
  if (!options) return options;
  // Set after WithExperiment, which returns a newly built command line: a value stored earlier
  // would be lost with the one it replaces.
  options->invocation = CommandText("quillane-sim", args);
  // Run on the merged options, so that the file can supply what a typed option needs: --csv beside
  // a file with runs = 10000 passes the --runs test.
  if (Result<> checked = CheckTogether(*options); !checked) return std::unexpected(checked.error());
  return options;
}

}  // namespace quillane
