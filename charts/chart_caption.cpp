/*
 * Puts a batch's design, or the ranges of a fit, into words for the line under a chart. Each piece
 * brings its own separator, so pieces are simply appended in order, and every value is formatted
 * with the parameter it belongs to.
 */
#include "charts/chart_caption.h"

#include <algorithm>

#include "model/parameter_table.h"
#include "report/summary_text.h"

namespace quillane {
namespace {

// "loss 0.1 to 0.7 (4 values)"; a linked parameter follows its sweep, joined by "with".
std::string SweepText(const Sweep& sweep) {
  // The values may be in any order, but there must be at least one: minmax has no result for an
  // empty range.
  const auto [least, most] = std::ranges::minmax(sweep.values);
  const ParameterInfo& p = *sweep.parameter;
  std::string text(p.name);
  text += ' ';
  text += FormatParameterValue(p, least);
  if (least != most) {
    text += " to ";
    text += FormatParameterValue(p, most);
  }
  text += " (" + std::to_string(sweep.values.size()) + " values)";
  for (const Sweep& link : sweep.linked) text += " with " + SweepText(link);
  return text;
}

}  // namespace

std::string ChartCaption(const BatchDesign& design) {
  std::string caption = "Quillane: " + std::to_string(design.runs) +
                        (design.sweeps.empty() ? " runs" : " runs per point");
  caption +=
      ", seeds " + std::to_string(design.firstSeed) + " to " + std::to_string(design.LastSeed());
  const std::string changed = ChangedParametersText(design.parameters);
  caption += "; " + (changed.empty() ? std::string("default parameters") : changed);
  for (std::size_t i = 0; i < design.sweeps.size(); ++i) {
    caption += i == 0 ? "; sweeps " : " x ";
    caption += SweepText(design.sweeps[i]);
  }
  return caption;
}

std::string FreeRangesText(const std::vector<fit::FreeParameter>& free) {
  std::string text;
  for (std::size_t d = 0; d < free.size(); ++d) {
    const fit::FreeParameter& f = free[d];
    // The leading "; " lets the text follow a caption directly; with no free parameters it is
    // empty and adds nothing.
    text += d == 0 ? "; free " : ", ";
    text += std::string(f.parameter->name) + ' ' + FormatParameterValue(*f.parameter, f.low) +
            " to " + FormatParameterValue(*f.parameter, f.high);
  }
  return text;
}

}  // namespace quillane
