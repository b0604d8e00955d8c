/*
 * Builds the text summary of a batch from its accumulated statistics. SummaryText starts one
 * string and passes it through Evaluation and Recall, each appending its own section, so the order
 * of the calls is the order of the printed text. Figures that need at least two runs are printed
 * as n/a for a single one.
 */
#include "app/summary_text.h"

#include <cstdarg>
#include <cstdio>

namespace quillane {
namespace {

// printf into a string; numbers come out with '.' because the program keeps the C locale.
[[gnu::format(printf, 2, 3)]] void Append(std::string& text, const char* format, ...) {
  // Longer output is cut at 255 characters, as vsnprintf keeps the last byte for the terminator.
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text += line;
}

// Both counts are converted before the division, which would otherwise drop the fraction: 1 of 4
// gives 0.25, not 0. A whole of zero gives no meaningful share.
double Share(std::uint64_t part, std::uint64_t whole) {
  return static_cast<double>(part) / static_cast<double>(whole);
}

// Recall pairs these names with RecallCells by index, so both must keep the same order and length.
constexpr const char* CellNames[] = {"A desirable", "A undesirable", "B desirable",
                                     "B undesirable"};

void Evaluation(std::string& text, const BatchStatistics& s) {
  // Group B's correlation is the exact negation of A's; the two logarithms of the Fisher
  // transform are rounded apart, so the last bits of the two z scores may differ.
  text += "Overall evaluation: z of group A (z of group B is its negation, up to rounding)\n";
  // The sample deviation divides by n-1, which is zero for one run, and the interval depends on
  // it.
  if (s.Runs() >= 2) {
    const Interval ci = ConfidenceInterval95(s.zA);
    Append(text, "  mean %.4f   sd (n-1) %.4f   95%% CI (Student t) %.4f to %.4f\n", s.zA.Mean(),
           s.zA.SampleSd(), ci.low, ci.high);
  } else {
    Append(text, "  mean %.4f   sd (n-1) n/a   95%% CI n/a (one run)\n", s.zA.Mean());
  }
  Append(text, "  share of runs   z > 0: %.4f   z = 0: %.4f   z < 0: %.4f\n",
         Share(s.zAPositive, s.Runs()), Share(s.zAZero, s.Runs()), Share(s.zANegative, s.Runs()));
}

void Recall(std::string& text, const BatchStatistics& s) {
  text += "Cued recall: behaviours attributed per run\n";
  text += "                   presented      mean  sd (n-1)\n";
  for (std::size_t i = 0; i < RecallCells.size(); ++i) {
    const auto& [group, valence] = RecallCells[i];
    Append(text, "  %-16s %9d %9.4f", CellNames[i], PresentedCount(group, valence),
           s.recall[i].Mean());
    // Both branches fill ten columns and end the row, keeping "n/a" aligned under the heading.
    if (s.Runs() >= 2)
      Append(text, " %9.4f\n", s.recall[i].SampleSd());
    else
      text += "       n/a\n";
  }
  // The presented share is worked out from the design's counts, to set beside the share the runs
  // produced.
  const int toB = PresentedCount(GroupB, Undesirable);
  const int undesirable = PresentedCount(GroupA, Undesirable) + toB;
  Append(text, "  share of undesirable attributed to B: %.4f (presented %d/%d = %.4f)\n",
         s.UndesirableToB(), toB, undesirable, PresentedUndesirableToB());
  Append(text, "  mean phi of recalled group x valence: %.4f (presented table: %.4f)\n",
         s.phi.Mean(), Phi(PresentedTable()));
}

}  // namespace

std::string SummaryText(const BatchStatistics& stats, std::uint64_t firstSeed,
                        std::uint64_t lastSeed) {
  std::string text;
  Append(text, "Runs: %llu, seeds %llu to %llu\n", static_cast<unsigned long long>(stats.Runs()),
         static_cast<unsigned long long>(firstSeed), static_cast<unsigned long long>(lastSeed));
  Evaluation(text, stats);
  Recall(text, stats);
  Append(text, "Forgetting: mean faded traces %.4f of %d\n", stats.faded.Mean(), StimulusCount);
  return text;
}

}  // namespace quillane
