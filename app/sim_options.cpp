/*
 * Turns the command line into a SimOptions or a one-line reason for refusing it. ParseSimOptions
 * walks the arguments with an index that ReadOption advances past any value it uses, and
 * ParseUnsigned checks the numbers. Rules that involve several options wait until all arguments
 * are read, so the order of options does not matter to them.
 */
#include "app/sim_options.h"

#include <charconv>

namespace quillane {

std::string SimUsage() {
  return "Usage: quillane-sim [--seed N]\n"
         "  or:  quillane-sim --runs N [--seed S] [--threads T] [--csv FILE] [--logs] [--quiet]\n"
         "Runs one experiment and prints its ten log lines. Without --seed the seed is taken\n"
         "from the clock and reported on stderr as 'seed: N'; the same seed always gives the\n"
         "same lines. With --runs, runs a batch, run i (0 .. N-1) with seed S + i (modulo\n"
         "2^64), and prints a summary of all runs.\n"
         "\n"
         "Options:\n"
         "  --seed N     the seed of the run, or of the first run: 0 .. 18446744073709551615\n"
         "  --runs N     the number of runs of the batch: 1 .. 18446744073709551615\n"
         "  --threads T  worker threads: 1 .. " +
         std::to_string(MaxThreads) +
         " (default: the number of hardware threads)\n"
         "  --csv FILE   also write one row per run to FILE, put in place when complete;\n"
         "               '-' writes them to standard output instead of the summary\n"
         "  --logs       print every run's ten log lines, in run order, instead of the summary\n"
         "  --quiet      no progress bar on stderr\n"
         "  --help       this text\n"
         "  --version    the program's name and version\n";
}

// Accepts only a text that is entirely decimal digits and fits in 64 bits. "12x" stops at the x,
// so end falls short of the text and nothing is returned; 18446744073709551616 is one too large
// and fails through ec. Leading zeros are accepted: "007" gives 7.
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
  // Whatever follows the flag is its value, even if it looks like an option: "--csv --logs" names
  // a file "--logs". Moving i here keeps the caller's loop from reading the value again.
  return args[++i];
}

// Reads the option at args[i], moving i past its value; returns the reason it is not understood.
std::string ReadOption(const std::vector<std::string_view>& args, std::size_t& i, SimOptions& o) {
  // An option given twice keeps its last value, since each branch simply overwrites the field.
  const std::string_view arg = args[i];
  if (arg == "--help" || arg == "-h") {
    o.help = true;
  } else if (arg == "--version") {
    o.version = true;
  } else if (arg == "--logs") {
    o.logs = true;
  } else if (arg == "--quiet") {
    o.quiet = true;
  } else if (arg == "--seed" || arg == "--runs" || arg == "--threads" || arg == "--csv") {
    const auto value = ValueOf(args, i);
    if (!value) return std::string(arg) + " needs a value";
    if (arg == "--csv") {
      if (value->empty()) return "--csv needs a file name";
      o.csv = std::string(*value);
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
      // The range check comes before the cast, so the number is known to fit an int.
      if (!number || *number == 0 || *number > MaxThreads)
        return "--threads takes a whole number from 1 to " + std::to_string(MaxThreads);
      o.threads = static_cast<int>(*number);
    }
  } else {
    return "unknown option '" + std::string(arg) + "'";
  }
  return {};
}

}  // namespace

ParsedOptions ParseSimOptions(const std::vector<std::string_view>& args) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error = ReadOption(args, i, parsed.options);
    // The first error ends the parse, and the options read so far are replaced by defaults.
    if (!error.empty()) return {{}, std::move(error)};
  }
  const SimOptions& o = parsed.options;
  // Presence is what counts for threads and csv, whatever their values. The rule holds beside
  // --help too, so "--help --quiet" is an error.
  if (!o.runs && (o.threads || o.csv || o.logs || o.quiet))
    return {{}, "--threads, --csv, --logs and --quiet need --runs"};
  // An absent csv compares unequal to "-", so --logs alone passes, as does --logs with a named
  // file.
  if (o.logs && o.csv == "-") return {{}, "--logs and --csv - both want standard output"};
  return parsed;
}

}  // namespace quillane
