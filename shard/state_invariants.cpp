#include "shard/state_invariants.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "model/constants.h"
#include "shard/state_json.h"

namespace quillane {
namespace {

__extension__ using Wide = __int128;
__extension__ using UnsignedWide = unsigned __int128;

// The sums' doubles are rounded, and so are the bounds worked out from them: comparisons allow
// this much, relative, which no contradiction worth refusing comes near.
constexpr double Slack = 1e-9;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw StateError(where + ": " + what);
}

Wide Integer(const WholeSum& sum) {
  const WholeSum::Bits bits = sum.ToBits();
  return static_cast<Wide>(UnsignedWide{bits[1]} << 64 | bits[0]);
}

// Cauchy-Schwarz: n * sum of squares >= sum^2.
template <class Sum>
void CheckSquaresAboveSum(const Moments<Sum>& m, std::uint64_t runs, const std::string& where) {
  const double n = static_cast<double>(runs), sum = m.sum.Value();
  if (!(m.squares.Value() * n >= sum * sum * (1 - Slack)))
    Fail(where + ".squares", "below the square of the sum divided by the runs");
}

// Whole values of 0 to `largest` in every run.
void CheckWholeRange(const Moments<WholeSum>& m, std::uint64_t runs, int largest,
                     const std::string& where) {
  const Wide sum = Integer(m.sum), squares = Integer(m.squares);
  if (sum < 0 || sum > Wide{runs} * largest) Fail(where + ".sum", "out of range");
  if (squares < sum || squares > sum * largest)
    Fail(where + ".squares", "not what values of 0 to " + std::to_string(largest) + " give");
  CheckSquaresAboveSum(m, runs, where);
}

// The counts that must add up to the runs: the signs of z_A, and the histogram on either side of
// 0 (every negative z lies below the bin that starts at 0, and every 0 in it).
void CheckCounts(const BatchStatistics& s, std::uint64_t runs, const std::string& where) {
  const auto sum = [runs](std::initializer_list<std::uint64_t> parts) {
    std::uint64_t total = 0;
    for (const std::uint64_t part : parts)
      if (__builtin_add_overflow(total, part, &total) || total > runs) return runs + 1;
    return total;
  };
  if (sum({s.zAPositive, s.zAZero, s.zANegative}) != runs)
    Fail(where, "z_a_positive, z_a_zero and z_a_negative do not add up to the runs");
  const auto& bins = s.zAHistogram.counts;
  const auto zeroBin = static_cast<std::size_t>(ZHistogram::BinOf(0.0));
  std::uint64_t below = 0, above = 0;
  for (std::size_t i = 0; i < bins.size(); ++i) {
    std::uint64_t& side = i < zeroBin ? below : above;
    side = sum({side, bins[i]});
  }
  if (below != s.zANegative || sum({below, above}) != runs || s.zAZero > bins[zeroBin])
    Fail(where + ".z_a_histogram", "its counts do not match the runs and signs of z_a");
}

// The sum and the sum of squares of z_A lie between what the bins' edges allow; the zeros of the
// bin that starts at 0 count as 0, its other values as above 0.
void CheckZAgainstHistogram(const BatchStatistics& s, const std::string& where) {
  const auto& bins = s.zAHistogram.counts;
  const int zeroBin = ZHistogram::BinOf(0.0);
  double low = 0, high = 0, lowSquares = 0, highSquares = 0, scale = 0;
  for (int i = 0; i < ZHistogram::Bins; ++i) {
    double count = static_cast<double>(bins[static_cast<std::size_t>(i)]);
    if (i == zeroBin) count -= static_cast<double>(s.zAZero);
    const double from = i == 0 ? -MaxStateZ : ZHistogram::BinLow(i);
    const double to = i == ZHistogram::Bins - 1 ? MaxStateZ : ZHistogram::BinLow(i + 1);
    const double near = from >= 0 ? from : to <= 0 ? -to : 0;
    const double far = std::max(-from, to);
    low += count * from;
    high += count * to;
    lowSquares += count * near * near;
    highSquares += count * far * far;
    scale += count * far;
  }
  const double sum = s.zA.sum.Value(), squares = s.zA.squares.Value();
  if (!(sum >= low - Slack * scale && sum <= high + Slack * scale))
    Fail(where + ".z_a.sum", "does not fit the histogram of z_a");
  if (!(squares >= lowSquares * (1 - Slack) && squares <= highSquares * (1 + Slack)))
    Fail(where + ".z_a.squares", "does not fit the histogram of z_a");
}

// Every behaviour is recalled to one group in every run, so the two cells of a valence add up to
// its presented behaviours in every run: their sums add up to that times the runs, and the squares
// of one cell follow from the other's (x_B = P - x_A).
void CheckRecall(const BatchStatistics& s, std::uint64_t runs, const ModelParameters& design,
                 const std::string& where) {
  static constexpr std::array<const char*, 4> Names = {"a_desirable", "a_undesirable",
                                                       "b_desirable", "b_undesirable"};
  for (const int valence : {Desirable, Undesirable}) {
    const std::size_t a = valence == Desirable ? 0 : 1, b = a + 2;
    const int presented =
        PresentedCount(design, GroupA, valence) + PresentedCount(design, GroupB, valence);
    const std::string cellA = where + ".recall." + Names[a], cellB = where + ".recall." + Names[b];
    CheckWholeRange(s.recall[a], runs, presented, cellA);
    CheckWholeRange(s.recall[b], runs, presented, cellB);
    const Wide n = runs, p = presented;
    const Wide sumA = Integer(s.recall[a].sum), sumB = Integer(s.recall[b].sum);
    if (sumA + sumB != n * p)
      Fail(cellB + ".sum", std::string("with ") + Names[a] +
                               ", not the behaviours of its valence presented times the runs");
    if (Integer(s.recall[b].squares) != n * p * p - 2 * p * sumA + Integer(s.recall[a].squares))
      Fail(cellB + ".squares", std::string("does not follow from ") + Names[a] +
                                   "'s: each run's two add up to the behaviours of their valence");
  }
}

}  // namespace

void CheckInvariants(const BatchStatistics& s, std::uint64_t runs, const ModelParameters& design,
                     const std::string& where) {
  CheckCounts(s, runs, where);
  CheckZAgainstHistogram(s, where);
  CheckSquaresAboveSum(s.zA, runs, where + ".z_a");
  CheckSquaresAboveSum(s.phi, runs, where + ".phi");
  CheckRecall(s, runs, design, where);
  CheckWholeRange(s.faded, runs, design.StimulusCount(), where + ".faded");
}

}  // namespace quillane
