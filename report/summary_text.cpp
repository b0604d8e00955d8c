/*
 * Turns the statistics of a batch, or the settings of a sweep, into report text. SummaryText
 * reduces the statistics to one BatchSummary and hands it to the section writers, which append to
 * the same string, so the order of the calls is the order of the report. Optional figures are
 * tested before they are read and otherwise come out as n/a. For a sweep only the part above the
 * rows is written here, and the column layout is left to PointTable.
 */
#include "report/summary_text.h"

#include <cstdio>

#include "base/counted.h"
#include "base/formatted.h"
#include "batch/batch_summary.h"
#include "model/parameter_table.h"
#include "report/point_table.h"
#include "sweep/sweep_grid.h"

namespace quillane {
namespace {

// Recall uses one index for these names, s.presented and s.recall, so all three must keep the same
// order.
constexpr const char* CellNames[] = {"A desirable", "A undesirable", "B desirable",
                                     "B undesirable"};

void Evaluation(std::string& text, const BatchSummary& s, AccountId account) {
  // Group B's correlation is the exact negation of A's; the two logarithms of the Fisher
  // transform are rounded apart, so the last bits of the two z scores may differ.
  if (InfoOf(account).mirrored)
    text += "Overall evaluation: z of group A (z of group B is its negation, up to rounding)\n";
  else
    text += "Overall evaluation: (z of group A - z of group B) / 2, the favour of group A\n";
  // The sd is read on the strength of this test alone: an estimate with an interval must have an
  // sd too.
  if (s.zA.interval) {
    AppendFormatted(text, "  mean %.4f   sd (n-1) %.4f   95%% CI (Student t) %.4f to %.4f\n",
                    s.zA.mean, *s.zA.sd, s.zA.interval->low, s.zA.interval->high);
  } else {
    AppendFormatted(text, "  mean %.4f   sd (n-1) n/a   95%% CI n/a (one run)\n", s.zA.mean);
  }
  AppendFormatted(text, "  share of runs   z > 0: %.4f   z = 0: %.4f   z < 0: %.4f\n", s.zAPositive,
                  s.zAZero, s.zANegative);
  if (s.zAClamped > 0)
    AppendFormatted(
        text,
        "  share of runs at the clamp (|r| = 1 to rounding, |z| >= %g): %.4f; the mean and sd "
        "of z describe the clamp there, not the model\n",
        ClampZ, s.zAClamped);
}

// The columns are aligned by hand: a name and its count fill 2 + 16 + 1 + 9 = 28 characters, the
// length of the heading up to the end of "presented", and each later column takes 10, the n/a text
// included.
void Recall(std::string& text, const BatchSummary& s) {
  text += "Cued recall: behaviours attributed per run\n";
  text += "                   presented      mean  sd (n-1)\n";
  for (std::size_t i = 0; i < s.recall.size(); ++i) {
    AppendFormatted(text, "  %-16s %9d %9.4f", CellNames[i], s.presented[i], s.recall[i].mean);
    if (s.recall[i].sd)
      AppendFormatted(text, " %9.4f\n", *s.recall[i].sd);
    else
      text += "       n/a\n";
  }
  // Cells 1 and 3 are the undesirable ones of A and B. With 8 and 4 presented, the line shows 4/12
  // = 0.3333.
  const int toB = s.presented[BUndesirableCell];
  const int undesirable = s.presented[1] + toB;
  if (s.undesirableToB)
    AppendFormatted(text, "  share of undesirable attributed to B: %.4f (presented %d/%d = %.4f)\n",
                    *s.undesirableToB, toB, undesirable, *s.presentedUndesirableToB);
  else
    text += "  share of undesirable attributed to B: n/a (none presented)\n";
  AppendFormatted(text, "  mean phi of recalled group x valence: %.4f (presented table: %.4f)\n",
                  s.phi.mean, s.presentedPhi);
}

// How far recall moves the table from what was presented.
void Bias(std::string& text, const BatchSummary& s) {
  text += "Bias: recalled minus presented\n";
  if (s.undesirableToBBias)
    AppendFormatted(text, "  share of undesirable attributed to B: %+.4f\n", *s.undesirableToBBias);
  else
    text += "  share of undesirable attributed to B: n/a (none presented)\n";
  AppendFormatted(text, "  phi: %+.4f\n", s.phiBias.mean);
}

}  // namespace

std::string ChangedParametersText(const ModelParameters& design) {
  return ChangedParametersText(design, AccountBit(design.account));
}

// The account comes first, then the parameters in the order ChangedParameters returns them. The
// separator is added only to text already begun, so the list has no leading comma whether or not
// the account is named.
std::string ChangedParametersText(const ModelParameters& design, AccountSet accounts) {
  std::string text;
  if (design.account != DefaultAccount)
    text = "account=" + std::string(InfoOf(design.account).name);
  for (const ParameterInfo* p : ChangedParameters(design, accounts)) {
    if (!text.empty()) text += ", ";
    text += std::string(p->name) + "=" + FormatParameterValue(*p, p->get(design));
  }
  return text;
}

std::string SummaryText(const BatchStatistics& stats, const ModelParameters& design,
                        std::uint64_t firstSeed, std::uint64_t lastSeed) {
  const BatchSummary s = Summarise(stats, design);
  std::string text;
  // The casts match %llu, since std::uint64_t is unsigned long on some platforms.
  AppendFormatted(text, "Runs: %llu, seeds %llu to %llu\n", static_cast<unsigned long long>(s.runs),
                  static_cast<unsigned long long>(firstSeed),
                  static_cast<unsigned long long>(lastSeed));
  const std::string changed = ChangedParametersText(design);
  if (!changed.empty()) text += "Parameters: " + changed + " (the others at their defaults)\n";
  Evaluation(text, s, design.account);
  Recall(text, s);
  AppendFormatted(text, "Forgetting: mean faded traces %.4f of %d\n", s.faded.mean, s.stimuli);
  Bias(text, s);
  return text;
}

std::string SweepReportHead(const std::vector<Sweep>& sweeps, const ModelParameters& base,
                            std::size_t points, std::uint64_t runs, std::uint64_t firstSeed,
                            std::uint64_t lastSeed) {
  std::string text = "Sweep: " + Counted(points, "point", "points") + " of " +
                     std::to_string(runs) + " runs, seeds " + std::to_string(firstSeed) + " to " +
                     std::to_string(lastSeed) + " at every point\n";
  // Passes the accounts the sweep runs and not just the base's own, so that a changed parameter
  // belonging to another of them is named as well.
  const std::string set = ChangedParametersText(base, AccountsRun(base, sweeps));
  if (!set.empty()) text += "Parameters at every point: " + set + "\n";
  // Rows line up under this header if they come from a PointTable built from the same sweeps.
  return text + PointTable(sweeps).Header();
}

}  // namespace quillane
