/*
 * Holds the one table of command-line options that the programs share, and the functions that read
 * their values. A row gives an option's spellings, the name of its value, its help, the programs
 * that take it, and how it is stored: a reader for an option with a value, or a pointer to a bool
 * of CommandLine for a bare flag. Most readers derive the field from the option's name; the rest
 * are told the member or know it. The table is built on the first call of OptionTable() and shared
 * from then on.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/limits.h"
#include "base/shown_text.h"
#include "quillane/charts.h"

namespace quillane {
namespace {

// An option that is a field of the request: --points-csv is the field points_csv.
Result<> ReadRequestOption(std::string_view name, std::string_view value, CommandLine& c) {
  // Drops the leading dashes, however many there are. The name must have some other character, or
  // substr would throw.
  std::string field(name.substr(name.find_first_not_of('-')));
  // Turns the inner dashes into underscores: --max-simulations becomes max_simulations. An option
  // of the request therefore has to be spelled like its field.
  std::ranges::replace(field, '-', '_');
  // Spelling::Option goes along because the name was typed as an option, while the lookup uses the
  // field's name.
  return ReadField(c, field, value, Spelling::Option);
}

// The file options of quillane-sim and merge that are no field of a request.
template <std::optional<std::string> CommandLine::*Member>
Result<> ReadFile(std::string_view name, std::string_view value, CommandLine& c) {
  // An empty argument, as from an unset shell variable in quotes, is refused here and not kept as
  // a file name. The member is a template parameter, so that each use is a plain function that
  // fits the table's reader column.
  if (value.empty()) return UsageError(std::string(name) + " needs a file name");
  c.*Member = std::string(value);
  return {};
}

// One experiment runs at a time: a second would silently take the place of the first.
Result<> ReadExperiment(std::string_view name, std::string_view value, CommandLine& c) {
  // The test comes before the value is looked at, so a second --experiment is refused whatever it
  // names, and the first file stays in place.
  if (c.experimentFile) return UsageError(std::string(name) + " is given twice");
  return ReadFile<&CommandLine::experimentFile>(name, value, c);
}

// The options Qt reads too, and the window's screenshot.
template <std::optional<std::string> CommandLine::*Member>
Result<> ReadText(std::string_view name, std::string_view value, CommandLine& c) {
  // Differs from ReadFile in its message, since a platform or a display is not a file. A repeated
  // option replaces the value given before.
  if (value.empty()) return UsageError(std::string(name) + " needs a value");
  c.*Member = std::string(value);
  return {};
}

// "the account of the effect that runs the design: exemplar (the default), ..."
std::string AccountHelp() {
  std::string text = "the account of the effect that runs the design:";
  // The first account gets a space before it and the mark of the default after it, the last gets "
  // or ", and those between get a comma. Three accounts a, b and c give " a (the default), b or
  // c"; two give " a (the default) or b". The order of Accounts therefore decides which one the
  // help calls the default.
  for (std::size_t i = 0; i < Accounts.size(); ++i)
    text += std::string(i == 0                     ? " "
                        : i + 1 == Accounts.size() ? " or "
                                                   : ", ") +
            std::string(Accounts[i].name) + (i == 0 ? " (the default)" : "");
  // The account names make the length of this text vary, so it is wrapped by code, while the other
  // help texts carry their own line breaks.
  text = Wrapped(text + " (see the accounts below)", 62);
  // Takes off the last character of the wrapped text, since help in this table does not end with a
  // line break. The text is never empty, as it starts with a fixed phrase.
  text.pop_back();
  return text;
}

// Builds the rows. The In... flags joined with | name the programs that take an option. A row with
// a value name has a reader and no member at its end; a row whose value name is empty has nullptr
// for the reader and the bool to set after it. A new row has to keep to one of these two forms.
std::vector<OptionSpec> MakeTable() {
  // LabUsage has the same words in its own literal, so a change here is needed there as well.
  const std::string platformHelp =
      "the Qt platform to show the window on: xcb, wayland or\n"
      "offscreen (default: $QT_QPA_PLATFORM, else the desktop's)";
  // ReadRequestOption suits a new option only if its name with underscores is the field's name;
  // otherwise the row needs a reader bound to its member, as --states-from has. Limits on threads,
  // sweeps, points and particles are put into the help from their constants and follow them. The
  // bound 18446744073709551615 of --seed and --runs is 2^64 - 1, the largest 64-bit unsigned
  // number, and is typed out. Breaks inside the help texts are set by hand to keep the lines
  // short.
  return {
      {"--seed", "", "N", "the seed of the run, or of the first run: 0 .. 18446744073709551615",
       InSim | InFit | InCompare | InRecover | InCalibrate | InWindow, false, false,
       ReadRequestOption},
      {"--runs", "", "N", "the number of runs of the batch: 1 .. 18446744073709551615", InSim,
       false, false, ReadRequestOption},
      {"--experiment", "", "FILE",
       "run the experiment FILE describes (a TOML file, see below); the\n"
       "options given beside it take the place of its settings",
       InSim | InFit, false, false, ReadExperiment},
      {"--save-experiment", "", "FILE",
       "also write the experiment run, its seed included, to FILE, which\n"
       "--experiment runs again to the same outputs",
       InSim | InFit, false, false, ReadRequestOption},
      {"--threads", "", "T",
       "worker threads: 1 .. " + std::to_string(MaxThreads) +
           " (default: the number of hardware threads)",
       InSim | InFit | InCompare | InRecover | InCalibrate, true, true, ReadRequestOption},
      {"--csv", "", "FILE",
       "also write one row per run to FILE, put in place when complete;\n"
       "'-' writes them to standard output instead of the summary",
       InSim, true, true, ReadRequestOption},
      {"--logs", "", "", "print every run's ten log lines, in run order, instead of the summary",
       InSim, true, true, nullptr, &CommandLine::logs},
      {"--quiet", "", "", "no progress bar on stderr",
       InSim | InFit | InCompare | InRecover | InCalibrate, true, true, nullptr,
       &CommandLine::quiet},
      {"--set", "", "NAME=VALUE", "run the model with that parameter changed (see below)",
       InSim | InFit | InCompare | InRecover | InCalibrate, false, true, ReadRequestOption},
      {"--account", "", "NAME", AccountHelp(), InSim | InFit | InCompare | InRecover | InCalibrate,
       false, false, ReadRequestOption},
      {"--sweep", "", "NAME=FROM:TO:STEP or NAME=V1,V2,...",
       "run the batch's N seeds at every value; up to " + std::to_string(MaxSweeps) +
           " sweeps make a\ngrid of at most " + std::to_string(MaxSweepPoints) +
           " points; prints a table of the points",
       InSim | InRecover, true, true, ReadRequestOption},
      {"--link", "", "NAME=FROM:TO:STEP or NAME=V1,V2,...",
       "vary NAME with the --sweep before it, value i with value i, as\n"
       "one dimension of the grid; it needs as many values",
       InSim, true, true, ReadRequestOption},
      {"--points-csv", "", "FILE", "also write every statistic of each point to FILE",
       InSim | InMerge, true, true, ReadRequestOption},
      {"--plot", "", "FILE",
       "also draw the charts to FILE, a picture in the format its name\n"
       "ends in: .png, .svg or .pdf; a batch draws the distribution of\n"
       "z_A beside cued recall, a sweep each measure against its\n"
       "parameters, a fit each marginal posterior, the joint posterior\n"
       "of two and the predictive check, a calibration each rank\n"
       "histogram and the coverage at each level",
       InSim | InMerge | InFit | InCompare | InCalibrate, true, true, ReadRequestOption},
      {"--plot-slice", "", "NAME=VALUE",
       "charts of more than two dimensions draw two and hold the others\n"
       "at one value: NAME's dimension at VALUE (default: the first two\n"
       "not held are drawn, the rest at their first value)",
       InSim | InMerge, true, true, ReadRequestOption},
      {"--shard", "", "K/M", "run piece K (0 .. M-1) of M pieces of the batch; needs --state",
       InSim, true, false, ReadRequestOption},
      {"--state", "", "FILE", "also write the batch's exact statistics to FILE, for merge",
       InSim | InMerge, true, false, ReadRequestOption},
      {"--states-from", "", "FILE",
       "merge: also read the names of state files from FILE, one a\nline; '-' reads them from "
       "standard input",
       InMerge, false, false, ReadFile<&CommandLine::statesFrom>},
      {"--free", "", "NAME[=LO:HI]",
       "fit: estimate that parameter, its prior uniform on LO to HI\n"
       "(default: its whole range); several may be given, or one\n"
       "option of NAMES separated by commas",
       InFit | InCompare | InRecover | InCalibrate, false, false, ReadRequestOption},
      {"--observed", "", "a_desirable=M,...",
       "fit: the data as means instead of a file: a_desirable=M,\n"
       "a_undesirable=M,b_desirable=M,b_undesirable=M[,favours_a=P];\n"
       "needs --participants",
       InFit | InCompare, false, false, ReadRequestOption},
      {"--participants", "", "N",
       "fit: the participants the means of --observed are of;\n"
       "recover, calibrate: the participants of each simulated data set",
       InFit | InCompare | InRecover | InCalibrate, false, false, ReadRequestOption},
      {"--particles", "", "P",
       "fit: particles of each generation: " + std::to_string(MinParticles) + " .. " +
           std::to_string(MaxParticles) + " (default " + std::to_string(fit::DefaultParticles) +
           ")",
       InFit | InCompare | InRecover | InCalibrate, false, false, ReadRequestOption},
      {"--max-simulations", "", "K",
       "fit: simulated data sets at most, all generations together\n(default " +
           std::to_string(fit::DefaultMaxSimulations) + ")",
       InFit | InCompare | InRecover | InCalibrate, false, false, ReadRequestOption},
      {"--posterior-csv", "", "FILE",
       "fit: also write the final particles, with their weights and\ndistances, to FILE",
       InFit | InCompare, false, false, ReadRequestOption},
      {"--checkpoint", "", "FILE",
       "fit: write the fit's state to FILE after each generation; run\n"
       "again with the same FILE to go on from there to the same end",
       InFit, false, false, ReadRequestOption},
      {"--truth", "", "NAME=V,...", "recover: the parameters the data sets are simulated from",
       InRecover, false, false, ReadRequestOption},
      {"--repeats", "", "R", "recover, calibrate: the number of data sets simulated and fitted",
       InRecover | InCalibrate, false, false, ReadRequestOption},
      {"--compare", "", "",
       "recover: compare the accounts given by --account NAME --free ...\n"
       "on --repeats data sets simulated from each, its parameters drawn\n"
       "from its prior, and print how often each account is chosen; with\n"
       "--sweep over the four counts and participants=N1,N2,..., one\n"
       "table per point of the design",
       InRecover, false, false, nullptr, &CommandLine::compare},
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
      {"--help", "-h", "", "this text",
       InSim | InMerge | InWindow | InLab | InFit | InCompare | InRecover | InCalibrate, false,
       false, nullptr, &CommandLine::help},
      {"--version", "", "", "the program's name and version", InSim | InWindow | InLab, false,
       false, nullptr, &CommandLine::version},
  };
}

}  // namespace

// Gives a view and no copy, so callers may keep the span or pointers to its rows: the vector is
// const and lives until the program's static objects are destroyed.
std::span<const OptionSpec> OptionTable() {
  // Being static, the table is made once, on the first call, even if several threads make that
  // call together. As a plain local it would be gone on return and leave the span dangling.
  static const std::vector<OptionSpec> table = MakeTable();
  return table;
}

}  // namespace quillane
