/*
 * Converts between a full model state and its bit-mask form. Packing drops whatever can be
 * derived, such as the second pattern of each pair and the values of kept features, so it first
 * verifies that each dropped part follows from the rest; unpacking derives them again. Model
 * arrays count from 1 and bits from 0, hence the shifts by one.
 */
#include "kernel/packed_run.h"

#include "model/random_source.h"

namespace quillane::kernel {
namespace {

// Bit f - 1 set where feature f of the pattern is -1; nothing when a feature is not +1 or -1.
template <class Pattern>
std::optional<FeatureBits> NegativeBits(const Pattern& pattern) {
  // Element 0 is not looked at. Features 1 to 3 of +1, -1, -1 give binary 110, that is 6.
  FeatureBits bits = 0;
  for (std::size_t f = 1; f < pattern.size(); ++f) {
    if (pattern[f] != 1 && pattern[f] != -1) return std::nullopt;
    if (pattern[f] < 0) bits |= FeatureBits{1} << (f - 1);
  }
  return bits;
}

template <class Pattern>
bool Mirrored(const Pattern& a, const Pattern& b) {
  for (std::size_t f = 1; f < a.size(); ++f)
    if (b[f] != -a[f]) return false;
  return true;
}

std::int8_t Sign(bool negative) {
  return negative ? -1 : 1;
}

}  // namespace

std::array<std::uint64_t, 4> SeededGenerator(std::uint64_t seed) {
  SplitMix64 mix(seed);
  std::array<std::uint64_t, 4> state;
  for (auto& word : state) word = mix.Next();
  return state;
}

std::optional<PackedRun> Pack(const ModelState& m, std::uint64_t tieSeed) {
  if (!HasKernelSizes(m.Parameters())) return std::nullopt;
  PackedRun run;
  const auto group = NegativeBits(m.GroupPattern[GroupA]);
  const auto valence = NegativeBits(m.ValencePattern[Desirable]);
  if (!group || !valence || !Mirrored(m.GroupPattern[GroupA], m.GroupPattern[GroupB]) ||
      !Mirrored(m.ValencePattern[Desirable], m.ValencePattern[Undesirable]))
    return std::nullopt;
  run.groupNegative = *group;
  run.valenceNegative = *valence;
  for (int k = 1; k <= StimulusCount; ++k) {
    const Category c = m.StimulusCategory[k];
    if (c < 1 || c > 4) return std::nullopt;
    const auto stimulus = NegativeBits(m.Stimuli[k]);
    if (!stimulus) return std::nullopt;
    // The complement also sets bits beyond the pattern, so the comparison below masks them off.
    // The valence pattern is shifted first: its bit 0 lands on bit 12, feature 13. Noise features
    // are not compared, as no pattern determines them.
    const FeatureBits groupPart = GroupCode(c) == GroupA ? *group : ~*group;
    const FeatureBits valencePart = ValenceCode(c) == Desirable ? *valence : ~*valence;
    if (((*stimulus ^ groupPart) & GroupFeatureBits) != 0 ||
        ((*stimulus ^ (valencePart << (ValenceFirst - 1))) & ValenceFeatureBits) != 0)
      return std::nullopt;
    FeatureBits kept = 0;
    for (int f = 1; f <= FeatureCount; ++f) {
      // A stimulus has no zeros, so 0 can only mean a lost feature.
      const std::int8_t value = m.Memory[k][f];
      if (value != 0 && value != m.Stimuli[k][f]) return std::nullopt;
      if (value != 0) kept |= FeatureBits{1} << (f - 1);
    }
    // The loop fills 39 slots; the last keeps its zeros.
    run.negative[k - 1] = *stimulus;
    run.kept[k - 1] = kept;
    if (GroupCode(c) == GroupB) run.groupB |= std::uint64_t{1} << (k - 1);
    if (ValenceCode(c) == Undesirable) run.undesirable |= std::uint64_t{1} << (k - 1);
  }
  run.generator = SeededGenerator(tieSeed);
  return run;
}

ModelState Unpack(const PackedRun& run, const ModelParameters& design) {
  ModelState m(design);
  for (int f = 1; f <= GroupFeatureCount; ++f) {
    m.GroupPattern[GroupA][f] = Sign(Bit(run.groupNegative, f - 1));
    m.GroupPattern[GroupB][f] = static_cast<std::int8_t>(-m.GroupPattern[GroupA][f]);
  }
  for (int f = 1; f <= ValenceFeatureCount; ++f) {
    m.ValencePattern[Desirable][f] = Sign(Bit(run.valenceNegative, f - 1));
    m.ValencePattern[Undesirable][f] = static_cast<std::int8_t>(-m.ValencePattern[Desirable][f]);
  }
  for (int k = 1; k <= StimulusCount; ++k) {
    // Inverts the two masks into categories 1 to 4: a desirable stimulus of group B gives 1 + 0 +
    // 2 = 3.
    m.StimulusCategory[k] =
        static_cast<Category>(1 + Bit(run.undesirable, k - 1) + 2 * Bit(run.groupB, k - 1));
    for (int f = 1; f <= FeatureCount; ++f) {
      m.Stimuli[k][f] = Sign(Bit(run.negative[k - 1], f - 1));
      m.Memory[k][f] = Bit(run.kept[k - 1], f - 1) ? m.Stimuli[k][f] : 0;
    }
  }
  return m;
}

}  // namespace quillane::kernel
