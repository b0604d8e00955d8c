#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "model/model_parameters.h"

namespace quillane {

enum class ValueKind {
  Whole,     // a whole number
  OddWhole,  // an odd whole number
  Decimal,   // any number, written in decimal
  Account,   // an account (its AccountId), written as its name: the account as a sweep's dimension
};

// One parameter of the model: its name as the command line and every output file spell it, the
// values it may take on its own, a line of help, how to read and write it in a ModelParameters,
// the accounts that use it and the fit's statistics it can move. Its default is its value in
// ModelParameters{}.
struct ParameterInfo {
  std::string_view name;
  ValueKind kind;
  double min;
  double max;
  std::string_view help;
  double (*get)(const ModelParameters&);
  void (*set)(ModelParameters&, double);
  AccountSet accounts = EveryAccount;
  StatisticSet moves = moves::All;
};

namespace detail {

template <auto Member>
constexpr double Get(const ModelParameters& p) {
  return static_cast<double>(p.*Member);
}
template <auto Member>
constexpr void Set(ModelParameters& p, double value) {
  p.*Member = static_cast<std::remove_reference_t<decltype(p.*Member)>>(value);
}
template <auto Member>
constexpr ParameterInfo Entry(std::string_view name, ValueKind kind, double min, double max,
                              std::string_view help, AccountSet accounts = EveryAccount,
                              StatisticSet moved = moves::All) {
  return {name, kind, min, max, help, &Get<Member>, &Set<Member>, accounts, moved};
}

// The exemplar memory's parameters belong to the distinctive account too, its feature vectors and
// presentation order to the associative one; the regression account reads only the counts.
inline constexpr AccountSet OfMemory =
    AccountBit(AccountId::Exemplar) | AccountBit(AccountId::Distinctive);
inline constexpr AccountSet OfFeatures = OfMemory | AccountBit(AccountId::Associative);
inline constexpr AccountSet OfDistinctive = AccountBit(AccountId::Distinctive);
inline constexpr AccountSet OfAssociative = AccountBit(AccountId::Associative);
inline constexpr AccountSet OfRegression = AccountBit(AccountId::Regression);

}  // namespace detail

// Every parameter, in the order of ModelParameters; the presented counts are the design every
// account runs, the others belong to the accounts that read them. Beyond their own ranges: each
// group has at least one behaviour, the four counts total MinStimuli to MaxStimuli, and fade is at
// most the number of features (ValidateParameters).
inline constexpr int MinStimuli = 2;
inline constexpr std::array<ParameterInfo, 17> ParameterTable = {{
    detail::Entry<&ModelParameters::a_desirable>("a_desirable", ValueKind::Whole, 0, MaxStimuli,
                                                 "desirable behaviours of group A"),
    detail::Entry<&ModelParameters::a_undesirable>("a_undesirable", ValueKind::Whole, 0, MaxStimuli,
                                                   "undesirable behaviours of group A"),
    detail::Entry<&ModelParameters::b_desirable>("b_desirable", ValueKind::Whole, 0, MaxStimuli,
                                                 "desirable behaviours of group B"),
    detail::Entry<&ModelParameters::b_undesirable>("b_undesirable", ValueKind::Whole, 0, MaxStimuli,
                                                   "undesirable behaviours of group B"),
    detail::Entry<&ModelParameters::group_features>(
        "group_features", ValueKind::Whole, 2, MaxGroupFeatures,
        "features that carry the group pattern", detail::OfFeatures),
    detail::Entry<&ModelParameters::group_noise>(
        "group_noise", ValueKind::Whole, 0, MaxNoiseFeatures, "random features of the group half",
        detail::OfFeatures),
    detail::Entry<&ModelParameters::valence_features>(
        "valence_features", ValueKind::Whole, 2, MaxValenceFeatures,
        "features that carry the valence pattern", detail::OfFeatures),
    detail::Entry<&ModelParameters::valence_noise>(
        "valence_noise", ValueKind::Whole, 0, MaxNoiseFeatures,
        "random features of the valence half", detail::OfFeatures),
    detail::Entry<&ModelParameters::loss>("loss", ValueKind::Decimal, 0, 1,
                                          "probability that a stored feature is lost",
                                          detail::OfMemory),
    detail::Entry<&ModelParameters::exponent>("exponent", ValueKind::OddWhole, 1, 15,
                                              "activation = similarity to this power",
                                              detail::OfMemory),
    detail::Entry<&ModelParameters::fade>("fade", ValueKind::Whole, 0, MaxFeatures,
                                          "a trace that lost more features than this is faded",
                                          detail::OfMemory, moves::None),
    detail::Entry<&ModelParameters::shuffle_passes>("shuffle_passes", ValueKind::Whole, 0, 100,
                                                    "passes of the presentation-order shuffle",
                                                    detail::OfFeatures, moves::None),
    detail::Entry<&ModelParameters::distinctiveness>(
        "distinctiveness", ValueKind::Decimal, 0, 1,
        "share of the loss the rarest behaviours are spared", detail::OfDistinctive),
    detail::Entry<&ModelParameters::exposure_passes>(
        "exposure_passes", ValueKind::Whole, 1, 1000,
        "passes over the behaviours the associations learn from", detail::OfAssociative),
    detail::Entry<&ModelParameters::learning_rate>("learning_rate", ValueKind::Decimal, 0, 1,
                                                   "share of the error each presentation corrects",
                                                   detail::OfAssociative),
    detail::Entry<&ModelParameters::registration>("registration", ValueKind::Decimal, 0, 1,
                                                  "probability that a behaviour is registered",
                                                  detail::OfRegression),
    detail::Entry<&ModelParameters::prior_weight>(
        "prior_weight", ValueKind::Decimal, 0, 100,
        "behaviours' worth of even odds each estimate starts from", detail::OfRegression),
}};

// The account as a dimension of a sweep: its values are the accounts that run the points. It is
// not in the table, so --set, fits and the lists of an account's parameters never meet it.
inline constexpr ParameterInfo AccountDimension = {
    "account",
    ValueKind::Account,
    0,
    Accounts.size() - 1,
    "the account that runs the point",
    [](const ModelParameters& p) { return static_cast<double>(p.account); },
    [](ModelParameters& p, double value) { p.account = static_cast<AccountId>(value); },
    EveryAccount,
    moves::None};

// The parameter of that name, or nullptr.
const ParameterInfo* FindParameter(std::string_view name);
// What a sweep can vary: the parameter of that name, the account dimension, or nullptr.
const ParameterInfo* FindSweepable(std::string_view name);

// Whether the account reads the parameter; the parameters of an account, in table order (the
// presented counts, the design, belong to every account).
constexpr bool Uses(AccountId account, const ParameterInfo& p) {
  return (p.accounts & AccountBit(account)) != 0;
}
std::vector<const ParameterInfo*> ParametersOf(AccountId account);
// The parameters any of the accounts uses, in table order.
std::vector<const ParameterInfo*> ParametersOf(AccountSet accounts);
double DefaultValue(const ParameterInfo& p);

// "a whole number from 0 to 64", "a number from 0 to 1": what the parameter takes on its own.
std::string RangeText(const ParameterInfo& p);

// A value read from text, or the one-line reason it cannot be the parameter's value (naming the
// parameter and its range). Whole numbers are digits only; a decimal is read as the double
// nearest to it; not-a-number and infinities are refused.
Result<double> ParseParameterValue(const ParameterInfo& p, std::string_view text);
// Whether the value is one the parameter takes on its own; the error is the line
// ParseParameterValue gives for it. `text` is how the value was written.
Result<> CheckParameterValue(const ParameterInfo& p, double value, std::string_view text);

// Whole numbers as digits; decimals in the shortest form that reads back to the same double.
std::string FormatParameterValue(const ParameterInfo& p, double value);

// Whether the parameters make a design the model can run; the error names the parameter (or
// parameters) at fault and what they may be.
Result<> ValidateParameters(const ModelParameters& p);

// The parameters of the design's account (or of the accounts given) whose value differs from their
// default, in table order.
std::vector<const ParameterInfo*> ChangedParameters(const ModelParameters& p);
std::vector<const ParameterInfo*> ChangedParameters(const ModelParameters& p, AccountSet accounts);

}  // namespace quillane
