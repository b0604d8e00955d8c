#include "cli/fit_options.h"

#include <algorithm>

namespace quillane {
namespace {

// The free parameters may not be set too: the prior, not --set, gives their values.
std::string FreeAndSet(const FitOptions& o) {
  for (const FreeParameter& f : o.free)
    if (std::ranges::find(o.set, f.parameter) != o.set.end())
      return std::string(f.parameter->name) + " is both free and set";
  return "";
}

// What holds between the options of fit and recover alike.
std::string CheckFitTogether(const FitOptions& o) {
  if (std::string error = FreeAndSet(o); !error.empty()) return error;
  const auto particles = static_cast<std::uint64_t>(o.particles.value_or(fit::DefaultParticles));
  if (o.maxSimulations.value_or(fit::DefaultMaxSimulations) < 2 * particles)
    return "--max-simulations must be at least twice --particles";
  if (Result<> valid = CheckDesign(o.parameters); !valid) return valid.error().message;
  return "";
}

}  // namespace

FitRequest FitRequestOf(const FitOptions& o, ObservedData data, std::uint64_t seed) {
  FitRequest request;
  request.design = o.parameters;
  request.free = o.free;
  request.data = std::move(data);
  request.seed = seed;
  request.threads = o.threads.value_or(0);
  request.particles = o.particles.value_or(fit::DefaultParticles);
  request.maxSimulations = o.maxSimulations.value_or(fit::DefaultMaxSimulations);
  return request;
}

std::string FitUsage() {
  return "Usage: quillane-sim fit DATA.csv --free NAME[=LO:HI] ... [--set NAME=VALUE ...]\n"
         "                       [--seed S] [--threads T] [--particles P]\n"
         "                       [--max-simulations K] [--posterior-csv FILE] [--plot FILE]\n"
         "                       [--quiet]\n"
         "  or:  quillane-sim fit --observed a_desirable=M,... --participants N --free ...\n"
         "  or:  quillane-sim recover --truth NAME=V,... --free NAME,... --participants N\n"
         "                           --repeats R [--seed S] [--particles P] ...\n"
         "Fits the model's free parameters to a researcher's data by approximate Bayesian\n"
         "computation (sequential Monte Carlo) and prints their posterior, the generations and\n"
         "a posterior predictive check. DATA.csv has one row per participant with the columns\n"
         "a_desirable, a_undesirable, b_desirable and b_undesirable (or their recalled_\n"
         "spelling), the behaviours attributed to each group, and optionally favours_a (1, 0,\n"
         "0.5 or empty); a quillane-sim --csv file is valid data. --set gives the experiment's\n"
         "presented counts (default: the standard design) and every fixed parameter. The same\n"
         "seed gives the same output for any --threads. recover simulates R data sets from\n"
         "the truth, fits each and prints per parameter the coverage of the 95% intervals,\n"
         "the mean bias and the mean interval width.\n"
         "\n" +
         OptionsText(Program::Fit) + "\nOptions of recover:" +
         OptionsText(Program::Recover).substr(std::string_view("Options:").size()) +
         "\nThe parameters (for --free, --set and --truth), their defaults and their values\n"
         "are listed by quillane-sim --help.\n";
}

Result<FitOptions> ParseFitOptions(const std::vector<std::string_view>& args) {
  Result<FitOptions> o = ReadOptions(Program::Fit, args);
  if (!o || o->help) return o;
  if (!o->data && !o->observed) return UsageError("fit needs a data file or --observed");
  if (o->data && o->observed) return UsageError("fit takes a data file or --observed, not both");
  if (o->observed && !o->participants) return UsageError("--observed needs --participants N");
  if (!o->observed && o->participants)
    return UsageError("--participants goes with --observed; a data file counts its rows");
  if (o->free.empty()) return UsageError("fit needs at least one --free parameter");
  if (std::string error = CheckFitTogether(*o); !error.empty()) return UsageError(std::move(error));
  return o;
}

Result<FitOptions> ParseRecoverOptions(const std::vector<std::string_view>& args) {
  Result<FitOptions> o = ReadOptions(Program::Recover, args);
  if (!o || o->help) return o;
  if (o->free.empty()) return UsageError("recover needs at least one --free parameter");
  if (!o->participants) return UsageError("recover needs --participants N");
  if (!o->repeats) return UsageError("recover needs --repeats R");
  if (std::string error = CheckFitTogether(*o); !error.empty()) return UsageError(std::move(error));
  for (const FreeParameter& f : o->free) {
    const double truth = f.parameter->get(o->parameters);
    if (truth < f.low || truth > f.high)
      return UsageError("the truth of " + std::string(f.parameter->name) +
                        " lies outside its prior's range");
  }
  return o;
}

}  // namespace quillane
