// What the page's script calls: C functions that take numbers and hand back JSON text, which
// stays valid until the next call. A run for the lecture, a batch for the many perceivers (with
// its progress posted from the worker it runs in), the phi of a student's table, and the
// lecture's phase titles and captions, which the desktop lecture view shows too.

#include <emscripten/emscripten.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quillane/batch.h"
#include "quillane/lecture_phases.h"
#include "quillane/recorded_run.h"
#include "quillane/report.h"

namespace {

std::string reply;

void AddNumber(std::string& out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", std::isfinite(value) ? value : 0.0);
  out += text;
}

template <class Values>
void AddArray(std::string& out, const Values& values, std::size_t from = 0) {
  out += '[';
  for (std::size_t i = from; i < values.size(); ++i) {
    if (i > from) out += ',';
    AddNumber(out, static_cast<double>(values[i]));
  }
  out += ']';
}

void AddText(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
}

void AddRows(std::string& out, const std::vector<quillane::Features>& rows) {
  out += '[';
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (k > 1) out += ',';
    AddArray(out, rows[k], 1);
  }
  out += ']';
}

std::string CountsJson(const quillane::RecallCounts& c) {
  using quillane::Desirable, quillane::Undesirable, quillane::GroupA, quillane::GroupB;
  std::string out;
  AddArray(out, std::array<int, 4>{c[GroupA][Desirable], c[GroupA][Undesirable],
                                   c[GroupB][Desirable], c[GroupB][Undesirable]});
  return out;
}

// Shares of the undesirable behaviours given to B, in 26 bins of 1/25 over [0, 1]; and phi in
// 40 bins of 1/20 over [-1, 1].
constexpr int ShareBins = 25;
constexpr int PhiBins = 40;

int BinOf(double value, double low, double high, int bins) {
  const int bin = static_cast<int>(std::floor((value - low) / (high - low) * bins));
  return bin < 0 ? 0 : bin >= bins ? bins - 1 : bin;
}

class PerceiverTally final : public quillane::BatchObserver {
 public:
  std::array<std::uint64_t, ShareBins + 1> share{};
  std::array<std::uint64_t, PhiBins> phi{};
  std::uint64_t shareAbovePresented = 0;
  double presentedShare = 0;
  double shareSum = 0;

  bool Run(const quillane::RunRecord& run, std::string_view) override {
    const auto& c = run.results.counts;
    const int undesirable =
        c[quillane::GroupA][quillane::Undesirable] + c[quillane::GroupB][quillane::Undesirable];
    const double s =
        undesirable ? static_cast<double>(c[quillane::GroupB][quillane::Undesirable]) / undesirable
                    : 0;
    ++share[static_cast<std::size_t>(std::lround(s * ShareBins))];
    shareAbovePresented += s > presentedShare;
    shareSum += s;
    ++phi[static_cast<std::size_t>(BinOf(quillane::Phi(c), -1, 1, PhiBins))];
    return true;
  }
  void Progress(std::uint64_t done) override {
    // clang-format off
    EM_ASM({ if (typeof postMessage === "function") postMessage({progress: $0}); },
           static_cast<double>(done));
    // clang-format on
  }
};

// A seed as its decimal text, since a script's numbers hold whole numbers exactly only below
// 2^53; the page checks the text before it calls.
std::uint64_t SeedOf(const char* text) {
  std::uint64_t seed = 0;
  const std::string_view digits(text);
  (void)std::from_chars(digits.data(), digits.data() + digits.size(), seed);
  return seed;
}

}  // namespace

extern "C" {

// The run of `quillane-sim --seed SEED`, as the lecture shows it.
EMSCRIPTEN_KEEPALIVE const char* quillane_run(const char* seedText) {
  const std::uint64_t seed = SeedOf(seedText);
  const quillane::RecordedRun run = quillane::RecordRun(seed);
  const int n = run.Behaviours();
  std::string& out = reply;
  out = "{\"seed\":\"" + std::to_string(seed) + '"';
  out += ",\"log\":[";
  for (std::size_t i = 0; i < run.log.size(); ++i) {
    if (i) out += ',';
    AddText(out, run.log[i]);
  }
  out += "],\"category\":";
  AddArray(out, run.category, 1);
  out += ",\"stimulus\":";
  AddRows(out, run.stimulus);
  out += ",\"trace\":";
  AddRows(out, run.trace);
  std::vector<int> lost(static_cast<std::size_t>(n) + 1), faded(lost.size());
  for (int k = 1; k <= n; ++k) {
    lost[static_cast<std::size_t>(k)] = run.LostFeatures(k);
    faded[static_cast<std::size_t>(k)] = run.faded[static_cast<std::size_t>(k)];
  }
  out += ",\"lost\":";
  AddArray(out, lost, 1);
  out += ",\"faded\":";
  AddArray(out, faded, 1);
  out += ",\"recalled\":";
  AddArray(out, run.recalledGroup, 1);
  out += ",\"echo\":[";
  AddArray(out, run.evaluationEcho[1]);
  out += ',';
  AddArray(out, run.evaluationEcho[2]);
  out += "],\"evaluationR\":";
  AddArray(out, run.evaluationR, 1);
  out += ",\"desirablePattern\":";
  AddArray(out, run.desirablePattern, 1);
  out += ",\"z\":";
  AddArray(out, run.z);
  out += ",\"counts\":" + CountsJson(run.counts) + ",\"phi\":";
  AddNumber(out, quillane::Phi(run.counts));
  out += ",\"fadedCount\":" + std::to_string(run.fadedCount) + ",\"layout\":[" +
         std::to_string(run.design.GroupLast()) + "," +
         std::to_string(run.design.GroupNoiseLast()) + "," +
         std::to_string(run.design.ValenceLast()) + "," +
         std::to_string(run.design.FeatureCount()) + "]}";
  return reply.c_str();
}

// A batch of RUNS runs from SEED on this thread: its summary (as `quillane-sim --runs RUNS --seed
// SEED --quiet` prints it) and the distributions the page draws.
EMSCRIPTEN_KEEPALIVE const char* quillane_batch(double runs, const char* seedText) {
  quillane::Batch batch{
      .runs = static_cast<std::uint64_t>(runs), .seed = SeedOf(seedText), .threads = 1};
  PerceiverTally tally;
  const quillane::ModelParameters design;
  tally.presentedShare =
      static_cast<double>(design.b_undesirable) / (design.a_undesirable + design.b_undesirable);
  const std::atomic<bool> stop = false;
  const auto result = quillane::RunBatch(batch, tally, stop);
  std::string& out = reply;
  if (!result) {
    out = "{\"error\":";
    AddText(out, result.error().message);
    out += '}';
    return reply.c_str();
  }
  const quillane::BatchStatistics& stats = result->points.at(0);
  out = "{\"summary\":";
  AddText(out, quillane::ReportText(result->design, result->points));
  out += ",\"runs\":";
  AddNumber(out, runs);
  out += ",\"zPositive\":";
  AddNumber(out, static_cast<double>(stats.zAPositive));
  out += ",\"zHistogram\":{\"low\":";
  AddNumber(out, quillane::ZHistogram::Low);
  out += ",\"binsPerUnit\":";
  AddNumber(out, quillane::ZHistogram::BinsPerUnit);
  out += ",\"counts\":";
  AddArray(out, stats.zAHistogram.counts);
  out += "},\"shareHistogram\":";
  AddArray(out, tally.share);
  out += ",\"shareAbovePresented\":";
  AddNumber(out, static_cast<double>(tally.shareAbovePresented));
  out += ",\"meanShare\":";
  AddNumber(out, tally.shareSum / runs);
  out += ",\"presentedShare\":";
  AddNumber(out, tally.presentedShare);
  out += ",\"phiHistogram\":";
  AddArray(out, tally.phi);
  out += ",\"meanPhi\":";
  AddNumber(out, stats.phi.Mean());
  out += '}';
  return reply.c_str();
}

// The phi of a table of attributions (A desirable, A undesirable, B desirable, B undesirable),
// as the engine computes it for a run.
EMSCRIPTEN_KEEPALIVE double quillane_phi(int aDesirable, int aUndesirable, int bDesirable,
                                         int bUndesirable) {
  quillane::RecallCounts counts{};
  counts[quillane::GroupA][quillane::Desirable] = aDesirable;
  counts[quillane::GroupA][quillane::Undesirable] = aUndesirable;
  counts[quillane::GroupB][quillane::Desirable] = bDesirable;
  counts[quillane::GroupB][quillane::Undesirable] = bUndesirable;
  return quillane::Phi(counts);
}

// The lecture's phases: [{"title": ..., "caption": ...}, ...].
EMSCRIPTEN_KEEPALIVE const char* quillane_phases() {
  std::string& out = reply;
  out = "[";
  for (const quillane::LecturePhaseText& phase : quillane::LecturePhases) {
    if (out.size() > 1) out += ',';
    out += "{\"title\":";
    AddText(out, std::string(phase.title));
    out += ",\"caption\":";
    AddText(out, std::string(phase.caption));
    out += '}';
  }
  out += ']';
  return reply.c_str();
}

}  // extern "C"
