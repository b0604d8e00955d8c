/*
 * Finds a chart's format by comparing the end of its file name with a fixed table.
 */
#include "charts/chart_format.h"

#include <array>
#include <utility>

namespace quillane {
namespace {

// Endings must be in lower case here, since only the name's letters are folded.
constexpr std::array<std::pair<std::string_view, ChartFormat>, 3> Extensions = {
    {{".png", ChartFormat::Png}, {".svg", ChartFormat::Svg}, {".pdf", ChartFormat::Pdf}}};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithFolded(std::string_view name, std::string_view ending) {
  // Without this check the subtraction below would wrap around for a short name.
  if (name.size() < ending.size()) return false;
  name.remove_prefix(name.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (Lower(name[i]) != ending[i]) return false;
  return true;
}

}  // namespace

std::optional<ChartFormat> ChartFormatOf(std::string_view fileName) {
  for (const auto& [ending, format] : Extensions)
    if (EndsWithFolded(fileName, ending)) return format;
  return std::nullopt;
}

}  // namespace quillane
