/*
 * Finds, parses, checks and prints model parameters by walking one table, so the table entry
 * itself carries each range, accessor and account set. Text goes through ParseParameterValue,
 * which ends in the same CheckParameterValue that ValidateParameters applies to a finished design,
 * so a number out of range is refused in the same words on both paths. ValidateParameters then
 * adds the limits that tie several parameters together. Lookups return pointers into the tables,
 * which callers do not own, or null for an unknown name.
 */
#include "model/parameter_table.h"

#include <charconv>
#include <cmath>

#include "base/shown_text.h"

namespace quillane {
namespace {

std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string OutOfRange(const ParameterInfo& p, std::string_view text) {
  return std::string(p.name) + " must be " + RangeText(p) + ", not '" + ShownText(text) + "'";
}

// Empty text and a lone "-" fail, as do "+3", "5.0" and "1e1"; "-3" passes here and is left to the
// range check.
bool IsWholeText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

const ParameterInfo* FindParameter(std::string_view name) {
  for (const ParameterInfo& p : ParameterTable)
    if (p.name == name) return &p;
  return nullptr;
}

const ParameterInfo* FindSweepable(std::string_view name) {
  return name == AccountDimension.name ? &AccountDimension : FindParameter(name);
}

const AccountInfo* FindAccount(std::string_view name) {
  for (const AccountInfo& account : Accounts)
    if (account.name == name) return &account;
  return nullptr;
}

std::string AccountNames() {
  std::string names;
  for (const AccountInfo& known : Accounts)
    names += (names.empty() ? "" : ", ") + std::string(known.name);
  return names;
}

std::vector<const ParameterInfo*> ParametersOf(AccountId account) {
  return ParametersOf(AccountBit(account));
}

// An entry is kept when the two bit sets share an account: for Associative alone, group_features
// is kept and loss is not.
std::vector<const ParameterInfo*> ParametersOf(AccountSet accounts) {
  std::vector<const ParameterInfo*> used;
  for (const ParameterInfo& p : ParameterTable)
    if ((p.accounts & accounts) != 0) used.push_back(&p);
  return used;
}

double DefaultValue(const ParameterInfo& p) {
  return p.get(ModelParameters{});
}

std::string RangeText(const ParameterInfo& p) {
  if (p.kind == ValueKind::Account) return "one of the accounts (" + AccountNames() + ")";
  const char* kind = p.kind == ValueKind::Decimal    ? "a number"
                     : p.kind == ValueKind::OddWhole ? "an odd whole number"
                                                     : "a whole number";
  return std::string(kind) + " from " + Number(p.min) + " to " + Number(p.max);
}

Result<> CheckParameterValue(const ParameterInfo& p, double value, std::string_view text) {
  // fmod keeps the sign, so -3 gives -1 and still counts as odd. 2.5 gives 0.5 and passes too,
  // which is why OddWhole also needs the whole test below.
  const bool odd = p.kind != ValueKind::OddWhole || std::fmod(value, 2.0) != 0;
  const bool whole = p.kind == ValueKind::Decimal || std::trunc(value) == value;
  // Not-a-number compares false with both bounds, so for a Decimal only isfinite refuses it.
  if (!std::isfinite(value) || value < p.min || value > p.max || !odd || !whole)
    return UsageError(OutOfRange(p, text));
  return {};
}

Result<double> ParseParameterValue(const ParameterInfo& p, std::string_view text) {
  if (p.kind == ValueKind::Account) {
    const AccountInfo* account = FindAccount(text);
    if (!account)
      return UsageError("unknown account '" + ShownText(text) +
                        "' (the accounts: " + AccountNames() + ")");
    return static_cast<double>(account->id);
  }
  double value = 0;
  // from_chars would read "1e1" as 10, so whole kinds are screened by their spelling before the
  // conversion.
  if (p.kind != ValueKind::Decimal && !IsWholeText(text)) return UsageError(OutOfRange(p, text));
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An early end means trailing characters, as in "0.5x"; a number too large for a double, such as
  // "1e999", is reported in ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return UsageError(OutOfRange(p, text));
  if (Result<> valid = CheckParameterValue(p, value, text); !valid)
    return std::unexpected(std::move(valid.error()));
  // Negative zero equals 0 and so passes a range that starts at 0; without the addition Number
  // would print it as "-0".
  return value + 0.0;  // -0 is read as 0
}

std::string FormatParameterValue(const ParameterInfo& p, double value) {
  if (p.kind == ValueKind::Decimal) return Number(value);
  if (p.kind == ValueKind::Account && value >= 0 && value < static_cast<double>(Accounts.size()))
    return std::string(InfoOf(static_cast<AccountId>(value)).name);
  return std::to_string(static_cast<long long>(value));
}

Result<> ValidateParameters(const ModelParameters& design) {
  for (const ParameterInfo& p : ParameterTable) {
    const double value = p.get(design);
    if (Result<> valid = CheckParameterValue(p, value, FormatParameterValue(p, value)); !valid)
      return valid;
  }
  // The loop has already refused negative counts, so a sum below 1 means both are 0.
  if (design.a_desirable + design.a_undesirable < 1)
    return UsageError(
        "group A needs at least one behaviour: a_desirable + a_undesirable must be 1 or more");
  if (design.b_desirable + design.b_undesirable < 1)
    return UsageError(
        "group B needs at least one behaviour: b_desirable + b_undesirable must be 1 or more");
  const int total = design.StimulusCount();
  if (total < MinStimuli || total > MaxStimuli)
    return UsageError("a_desirable + a_undesirable + b_desirable + b_undesirable must total from " +
                      std::to_string(MinStimuli) + " to " + std::to_string(MaxStimuli) + ", not " +
                      std::to_string(total));
  // The table caps fade at MaxFeatures, but this design may have fewer features. The lookup is
  // dereferenced without a null test, so the table must keep an entry named "fade".
  if (Uses(design.account, *FindParameter("fade")) && design.fade > design.FeatureCount())
    return UsageError("fade must be a whole number from 0 to " +
                      std::to_string(design.FeatureCount()) + " (the number of features), not " +
                      std::to_string(design.fade));
  return {};
}

std::vector<const ParameterInfo*> ChangedParameters(const ModelParameters& design) {
  return ChangedParameters(design, AccountBit(design.account));
}

std::vector<const ParameterInfo*> ChangedParameters(const ModelParameters& design,
                                                    AccountSet accounts) {
  std::vector<const ParameterInfo*> changed;
  for (const ParameterInfo* p : ParametersOf(accounts))
    if (p->get(design) != DefaultValue(*p)) changed.push_back(p);
  return changed;
}

}  // namespace quillane
