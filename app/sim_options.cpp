#include "app/sim_options.h"

#include <charconv>

namespace quillane {

const char* const SimUsage =
    "usage: quillane-sim [--seed N]\n"
    "Runs one experiment and prints its ten log lines. Without --seed the seed is taken from the\n"
    "clock and reported on stderr as 'seed: N'; the same seed always gives the same lines.\n"
    "  --seed N   seed of the run, a decimal number from 0 to 18446744073709551615\n"
    "  --help     this text\n";

std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ParsedOptions ParseSimOptions(const std::vector<std::string_view>& args) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      parsed.options.help = true;
    } else if (arg == "--seed") {
      if (i + 1 >= args.size()) return {{}, "--seed needs a number"};
      const auto seed = ParseUnsigned(args[++i]);
      if (!seed) return {{}, "--seed takes a whole number from 0 to 18446744073709551615"};
      parsed.options.seed = seed;
    } else {
      return {{}, "unknown option '" + std::string(arg) + "'"};
    }
  }
  return parsed;
}

}  // namespace quillane
