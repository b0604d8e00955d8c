/*
 * Turns the arguments of fit, recover, compare and calibrate into a checked FitOptions, and builds
 * the help texts of these commands. Each parser lets ReadOptions take the arguments, returns at
 * once on an error or on --help, and then hands the whole request to the check of its command.
 * Where --set and --free can belong to an account, the parser sets compare before the reading
 * starts. The help texts join fixed prose with the option lists that OptionsText gives for a
 * program.
 */
#include "cli/fit_options.h"

#include <algorithm>
#include <cstdio>

#include "cli/sim_options.h"

namespace quillane {

std::string FitUsage() {
  // The recover list is cut by the eight characters of "Options:" and gets the heading "Options of
  // recover:" instead. This needs OptionsText to begin with exactly that word; if its heading
  // changes, the length here must change with it.
  return "Usage: quillane-sim fit DATA.csv --free NAME[=LO:HI] ... [--set NAME=VALUE ...]\n"
         "                       [--seed S] [--threads T] [--particles P]\n"
         "                       [--max-simulations K] [--posterior-csv FILE] [--plot FILE]\n"
         "                       [--checkpoint FILE] [--quiet]\n"
         "  or:  quillane-sim fit --observed a_desirable=M,... --participants N --free ...\n"
         "  or:  quillane-sim recover --truth NAME=V,... --free NAME,... --participants N\n"
         "                           --repeats R [--seed S] [--particles P] ...\n"
         "  or:  quillane-sim calibrate --free NAME,... --participants N --repeats R\n"
         "                             [--plot FILE] ...\n"
         "Fits the model's free parameters to a researcher's data by approximate Bayesian\n"
         "computation (sequential Monte Carlo) and prints their posterior, the generations and\n"
         "a posterior predictive check. DATA.csv has one row per participant with the columns\n"
         "a_desirable, a_undesirable, b_desirable and b_undesirable (or their recalled_\n"
         "spelling), the behaviours attributed to each group, and optionally favours_a (1, 0,\n"
         "0.5 or empty); a quillane-sim --csv file is valid data. --set gives the experiment's\n"
         "presented counts (default: the standard design) and every fixed parameter. The same\n"
         "seed gives the same output for any --threads. recover simulates R data sets from\n"
         "the truth, fits each and prints per parameter the coverage of the 95% intervals,\n"
         "the mean bias and the mean interval width. calibrate draws R truths from the prior\n"
         "instead, fits each one's data and prints the coverage of the central 50, 80 and 95%\n"
         "intervals with their binomial intervals, rank histograms and a verdict in words.\n"
         "\n" +
         OptionsText(Program::Fit) + "\nOptions of recover:" +
         OptionsText(Program::Recover).substr(std::string_view("Options:").size()) +
         "\nThe parameters (for --free, --set and --truth), their defaults and their values\n"
         "are listed by quillane-sim --help.\n";
}

Result<FitOptions> ParseFitOptions(const std::vector<std::string_view>& args) {
  Result<FitOptions> o = ReadOptions(Program::Fit, args);
  // Help leaves before the request is checked, so fit --help works without data or --free.
  if (!o || o->help) return o;
  // The arguments are passed on a second time beside the options already read, because options
  // given on the command line take the place of the file's settings.
  if (o->experimentFile) o = WithExperiment(Program::Fit, args, *o);
  if (!o) return o;
  // The check waits until the experiment file has been worked in, so it judges the request that
  // will run and not the arguments alone.
  if (Result<> checked = CheckFitRequest(*o, Spelling::Option); !checked)
    return std::unexpected(checked.error());
  return o;
}

// Has no experiment step as fit has: the option table offers --experiment to quillane-sim and fit,
// not to calibrate.
Result<FitOptions> ParseCalibrateOptions(const std::vector<std::string_view>& args) {
  Result<FitOptions> o = ReadOptions(Program::Calibrate, args);
  if (!o || o->help) return o;
  if (Result<> checked = CheckCalibrationRequest(*o, Spelling::Option); !checked)
    return std::unexpected(checked.error());
  return o;
}

Result<FitOptions> ParseRecoverOptions(const std::vector<std::string_view>& args) {
  // With --compare, wherever it stands, --account starts an account's --set and --free.
  FitOptions start;
  // The search runs over all arguments before the first is read, because compare changes how
  // --account is taken. In "--account NAME --free X --compare" the flag would otherwise be set
  // after the account and its parameter had been read.
  start.compare = std::ranges::find(args, "--compare") != args.end();
  Result<FitOptions> o = ReadOptions(Program::Recover, args, std::move(start));
  if (!o || o->help) return o;
  // The two forms of recover ask for different things, a --truth to simulate from or a set of
  // accounts, so each has its own check.
  const Result<> checked = o->compare ? CheckCompareRecoveryRequest(*o, Spelling::Option)
                                      : CheckRecoveryRequest(*o, Spelling::Option);
  if (!checked) return std::unexpected(checked.error());
  return o;
}

Result<FitOptions> ParseCompareOptions(const std::vector<std::string_view>& args) {
  FitOptions start;
  // The command itself means a comparison, and the table gives --compare to recover alone, so the
  // flag is set here and not by an argument.
  start.compare = true;
  Result<FitOptions> o = ReadOptions(Program::Compare, args, std::move(start));
  if (!o || o->help) return o;
  if (Result<> checked = CheckCompareRequest(*o, Spelling::Option); !checked)
    return std::unexpected(checked.error());
  return o;
}

namespace {

// Formats the constant for the help with %g, which drops trailing zeros: 0.5 gives "0.5", where
// std::to_string would give "0.500000". At its default six significant digits the text fits well
// within 32 bytes.
std::string KeepText() {
  char text[32];
  std::snprintf(text, sizeof text, "%g", fit::KeepAccount);
  return text;
}

}  // namespace

// Covers recover --compare as well, which FitUsage leaves out of its usage lines. The probability
// of keeping an account is put in from fit::KeepAccount, so the prose follows the constant.
std::string CompareUsage() {
  return "Usage: quillane-sim compare DATA.csv --account NAME --free NAME[=LO:HI] ...\n"
         "                           --account NAME --free ... [--set NAME=VALUE ...]\n"
         "                           [--seed S] [--threads T] [--particles P]\n"
         "                           [--max-simulations K] [--posterior-csv FILE] [--plot FILE]\n"
         "  or:  quillane-sim compare --observed a_desirable=M,... --participants N --account ...\n"
         "  or:  quillane-sim recover --compare --participants N --repeats R --account NAME\n"
         "                           --free ... --account NAME --free ... [--set ...]\n"
         "Fits two accounts or more to a researcher's data together, by ABC-SMC over the\n"
         "account and its parameters, and prints the posterior probability of each account with\n"
         "its Monte Carlo error, the Bayes factors between them, and each account's parameter\n"
         "posterior and posterior predictive check. --set and --free after --account NAME are\n"
         "that account's; a --set before the first --account is every account's (the data's\n"
         "presented counts). The accounts are equally likely a priori; a particle keeps its\n"
         "account with probability " +
         KeepText() +
         " from one generation to the next, else moves to another.\n"
         "The same seed gives the same output for any --threads. recover --compare simulates R\n"
         "data sets from each account, its parameters drawn from its prior, compares the\n"
         "accounts on each and prints the confusion matrix and the mean probability of the\n"
         "true account.\n"
         "\n" +
         OptionsText(Program::Compare) +
         "\nThe accounts, their parameters, defaults and values are listed by\n"
         "quillane-sim --help; DATA.csv is as for quillane-sim fit --help.\n";
}

}  // namespace quillane
