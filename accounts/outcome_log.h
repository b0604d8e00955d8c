#pragma once

#include <string_view>

#include "model/outcome.h"
#include "run/log_format.h"
#include "run/results_log.h"

namespace quillane {

// The ten log lines of a run of an account that has no phases of its own to log as it goes: the
// exemplar's lines, with the account's middle phase (`phase`, "  learning") where the exemplar's
// forgetting stands.
inline void LogOutcome(ResultsLog& log, std::string_view phase, const Outcome& outcome) {
  const std::string_view separator = LocaleDecimalSeparator();
  log.Add("Experiment Starts");
  log.Add("  Exposure to stimuli");
  log.Add(phase);
  log.Add("  Overall Evaluation");
  for (const double z : outcome.z) log.Add(ZScoreLine(z, separator).View());
  log.Add("  Cued Recall");
  log.Add(CountsLine(outcome.counts).View());
  log.Add("Normal End of Job");
  log.Add("       *");
}

}  // namespace quillane
