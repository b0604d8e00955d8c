#include "quillane/parameters.h"

#include <string>

namespace quillane {

Result<> SetParameter(ModelParameters& design, std::string_view name, std::string_view text) {
  const ParameterInfo* p = FindParameter(name);
  if (!p) return UsageError("unknown parameter '" + std::string(name) + "'");
  const ParsedValue value = ParseParameterValue(*p, text);
  if (!value.error.empty()) return UsageError(value.error);
  p->set(design, value.value);
  return {};
}

Result<> CheckDesign(const ModelParameters& design) {
  if (std::string error = ValidateParameters(design); !error.empty())
    return UsageError(std::move(error));
  return {};
}

Result<Sweep> ReadSweep(std::string_view text) {
  ParsedSweep parsed = ParseSweep(text);
  if (!parsed.error.empty()) return UsageError(std::move(parsed.error));
  return std::move(parsed.sweep);
}

}  // namespace quillane
