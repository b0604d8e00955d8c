/*
 * Runs many experiments with consecutive seeds, keeps three figures of each and sums them up in
 * numbers and sentences. RunPerceivers passes a Collect to the batch engine, which calls it back
 * with every finished run; the figures land in parallel vectors, where one index means one run.
 * The statistics read those vectors and can be asked in any order once the batch is done.
 * TypicalSeed turns an index back into a seed, so it depends on runs being collected in the order
 * of their seeds.
 */
#include "lecture/perceivers.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace quillane::lecture {
namespace {

// Writes straight into the Perceivers it was given, which must outlive it. Each run appends to all
// three vectors, which keeps their lengths equal.
class Collect final : public BatchObserver {
 public:
  explicit Collect(Perceivers& many) : many_(many) {}
  bool Run(const RunRecord& run, std::string_view) override {
    // Mind the two ways of counting: z holds group A at index 0, while the counts are indexed by
    // the group and valence codes.
    many_.zA.push_back(run.results.z[0]);
    many_.undesirableToB.push_back(run.results.counts[GroupB][Undesirable]);
    many_.phi.push_back(Phi(run.results.counts));
    return true;
  }

 private:
  Perceivers& many_;
};

}  // namespace

double Perceivers::ShareFavouringA() const {
  if (zA.empty()) return 0;
  // A z of 0 or NaN does not count as favouring A, yet stays in the number divided by.
  const auto above = std::ranges::count_if(zA, [](double z) { return z > 0; });
  return static_cast<double>(above) / static_cast<double>(zA.size());
}

double Perceivers::MeanShareToB() const {
  if (undesirableToB.empty() || undesirable == 0) return 0;
  double sum = 0;
  for (int given : undesirableToB) sum += given;
  // First the mean number, then its share: 6, 8 and 10 given of 12 make a mean of 8 and a share of
  // 0.67.
  return sum / static_cast<double>(undesirableToB.size()) / undesirable;
}

double Perceivers::MeanPhi() const {
  if (phi.empty()) return 0;
  double sum = 0;
  for (double value : phi) sum += value;
  return sum / static_cast<double>(phi.size());
}

// Finds the median in a copy, then searches zA itself, whose order still tells the run. For z of
// 1, 3, 4 and 10 the median is 3.5; 3 and 4 are equally near, and the strict comparison keeps the
// first, so the answer is firstSeed + 1.
std::uint64_t Perceivers::TypicalSeed() const {
  std::vector<double> sorted;
  // NaN has no place in an ordering, and nth_element needs one.
  for (double z : zA)
    if (!std::isnan(z)) sorted.push_back(z);
  if (sorted.empty()) return firstSeed;
  const std::size_t middle = sorted.size() / 2;
  std::ranges::nth_element(sorted, sorted.begin() + static_cast<std::ptrdiff_t>(middle));
  double median = sorted[middle];
  if (sorted.size() % 2 == 0) {
    // After nth_element nothing before `middle` is greater than the element there, so the largest
    // of that part is the lower of the two middle values.
    const double below = *std::max_element(sorted.begin(), sorted.begin() + middle);
    median = (median + below) / 2;
  }
  std::size_t best = 0;
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < zA.size(); ++i) {
    const double distance = std::abs(zA[i] - median);  // NaN for NaN, never nearer
    if (distance < nearest) {
      nearest = distance;
      best = i;
    }
  }
  return firstSeed + best;
}

Result<Perceivers> RunPerceivers(std::uint64_t firstSeed, std::uint64_t runs) {
  Batch batch{.runs = runs, .seed = firstSeed, .threads = 1};
  Perceivers many;
  many.firstSeed = firstSeed;
  many.zA.reserve(runs);
  many.undesirableToB.reserve(runs);
  many.phi.reserve(runs);
  const ModelParameters& d = batch.parameters;
  many.undesirableOfB = PresentedCount(d, GroupB, Undesirable);
  many.undesirable = PresentedCount(d, GroupA, Undesirable) + many.undesirableOfB;
  Collect collect(many);
  // Never set, so nothing here cuts the batch short.
  const std::atomic<bool> stop = false;
  if (auto done = RunBatch(batch, collect, stop); !done) return PassOn(done);
  return many;
}

QString PerceiversSentence(const Perceivers& many) {
  // Writes 1000 as "1,000" whatever the locale of the machine.
  const QLocale english(QLocale::English);
  return QStringLiteral(
             "In %1 % of %2 perceivers A is judged more favourably than B, and recall gives B "
             "%3 % of the undesirable behaviours on average, though B did %4 %.")
      .arg(std::lround(100 * many.ShareFavouringA()))
      .arg(english.toString(static_cast<qulonglong>(many.Count())))
      .arg(std::lround(100 * many.MeanShareToB()))
      .arg(std::lround(100.0 * many.undesirableOfB / std::max(1, many.undesirable)));
}

QString ClassSentence(const ObservedData& group, const Perceivers& many) {
  const ClassFigures figures = ClassFiguresOf(group, ModelParameters{});
  // The model's share is multiplied back into a number of behaviours, to stand beside the class's
  // mean in the same unit.
  QString text = QStringLiteral(
                     "Your class (%1): B was given %2 of the %3 undesirable behaviours "
                     "on average (the model %4)")
                     .arg(figures.participants)
                     .arg(figures.undesirableToB, 0, 'f', 1)
                     .arg(many.undesirable)
                     .arg(many.MeanShareToB() * many.undesirable, 0, 'f', 1);
  // Left out when the class's data yield no such figure; otherwise the class comes first and the
  // model in brackets.
  if (figures.meanPhi)
    text += QStringLiteral(", mean phi %1 (%2)")
                .arg(*figures.meanPhi, 0, 'f', 2)
                .arg(many.MeanPhi(), 0, 'f', 2);
  if (figures.favoursA)
    text += QStringLiteral(", A favoured by %1 % (%2 %)")
                .arg(std::lround(100 * *figures.favoursA))
                .arg(std::lround(100 * many.ShareFavouringA()));
  return text + QLatin1Char('.');
}

}  // namespace quillane::lecture
