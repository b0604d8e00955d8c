#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillane {

// The accounts of the effect the engine can run. Each gives, from a design, its own parameters
// and a seed, one simulated participant's Outcome (model/outcome.h); accounts/ runs them.
enum class AccountId : std::uint8_t {
  Exemplar,     // separate traces of every behaviour, blended when memory is probed
  Distinctive,  // the exemplar memory, the rarest kind of behaviour encoded more strongly
  Associative,  // associations learned presentation by presentation by the delta rule
  Regression,   // behaviours registered at random, estimates shrunk towards even odds
};

struct AccountInfo {
  AccountId id;
  std::string_view name;  // as --account, experiment files and state files spell it
  std::string_view help;
  // Whether group B's evaluation is always the negation of group A's (to rounding), as in a memory
  // whose group patterns mirror each other; otherwise the groups are judged apart.
  bool mirrored;
};

// Every account, in the order of AccountId. A file that names no account means the first.
inline constexpr std::array<AccountInfo, 4> Accounts = {{
    {AccountId::Exemplar, "exemplar",
     "a trace of every behaviour, features lost at random, judged by the echo of the traces", true},
    {AccountId::Distinctive, "distinctive",
     "the exemplar memory, the features of the rarest kind of behaviour lost less often", true},
    {AccountId::Associative, "associative",
     "associations of group and valence learned by the delta rule over passes of exposure", false},
    {AccountId::Regression, "regression",
     "behaviours registered at random, each group's odds shrunk towards even, guesses at recall",
     false},
}};
inline constexpr AccountId DefaultAccount = AccountId::Exemplar;

// The account of that name, or nullptr.
const AccountInfo* FindAccount(std::string_view name);
// The accounts' names in table order, "exemplar, distinctive, ...": what an unknown name is told.
std::string AccountNames();
constexpr const AccountInfo& InfoOf(AccountId id) {
  return Accounts[static_cast<std::size_t>(id)];
}

// Which accounts use a parameter, one bit per AccountId.
using AccountSet = std::uint32_t;
constexpr AccountSet AccountBit(AccountId id) {
  return AccountSet{1} << static_cast<unsigned>(id);
}
inline constexpr AccountSet EveryAccount = (AccountSet{1} << Accounts.size()) - 1;

// Which of the fit's statistics (fit/fit_statistics.h) a parameter can move, one bit each.
using StatisticSet = std::uint8_t;
namespace moves {
inline constexpr StatisticSet None = 0;
inline constexpr StatisticSet DesirableToA = 1;
inline constexpr StatisticSet UndesirableToA = 2;
inline constexpr StatisticSet MeanPhi = 4;
inline constexpr StatisticSet FavoursA = 8;
inline constexpr StatisticSet All = DesirableToA | UndesirableToA | MeanPhi | FavoursA;
}  // namespace moves

}  // namespace quillane
