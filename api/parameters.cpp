/*
 * Sets a model parameter from its name and text, and hands design checks and sweep parsing to
 * ValidateParameters and ParseSweep. SetParameter writes to the design only once the name is found
 * and the text parsed, so an error leaves the design as it was.
 */
#include "quillane/parameters.h"

#include <string>

namespace quillane {

Result<> SetParameter(ModelParameters& design, std::string_view name, std::string_view text) {
  const ParameterInfo* p = FindParameter(name);
  if (!p) return UsageError("unknown parameter '" + std::string(name) + "'");
  const Result<double> value = ParseParameterValue(*p, text);
  if (!value) return std::unexpected(value.error());
  p->set(design, *value);
  return {};
}

std::string_view KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Whole:
      return "whole";
    case ValueKind::OddWhole:
      return "odd whole";
    case ValueKind::Account:
      return "account";
    case ValueKind::Decimal:
      break;
  }
  return "decimal";
}

Result<> CheckDesign(const ModelParameters& design) {
  return ValidateParameters(design);
}

Result<Sweep> ReadSweep(std::string_view text) {
  return ParseSweep(text);
}

}  // namespace quillane
