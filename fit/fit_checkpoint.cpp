/*
 * Turns a fit's request and progress into text and that text back into a state. CheckpointText
 * puts RequestText's output first, then a state section of labelled words. ReadCheckpoint builds
 * the request text again from the caller's request and compares the two byte for byte before it
 * parses the state. Parsing runs through Words, which remembers a failure, so the reader walks the
 * sections in order and judges the outcome once at the end. Writer and reader rely on one order of
 * fields, so a change to either needs the same change in the other.
 */
#include "fit/fit_checkpoint.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

namespace quillane::fit {
namespace {

constexpr std::string_view Heading = "quillane fit checkpoint 1\n";
constexpr std::string_view StateHeading = "state\n";

// Hexadecimal digits hold the binary value without rounding: 0.5 can come out as 0x1p-1, which
// strtod in Words::Number turns back into 0.5.
std::string Exact(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// The dash keeps a missing value apart from a value of 0, so two such requests do not compare
// equal.
std::string Optional(const std::optional<double>& value) {
  return value ? Exact(*value) : "-";
}

// Appends the words, each after a space (the first after `lead`).
void Line(std::string& text, std::string_view lead, std::initializer_list<std::string> words) {
  text.append(lead);
  for (const std::string& word : words) text.append(" ").append(word);
  text.append("\n");
}

// ReadCheckpoint compares this text whole, so the order of the free parameters counts too, and new
// wording here makes existing checkpoints read as those of another fit.
std::string RequestText(const FitRequest& request) {
  std::string text(Heading);
  Line(text, "seed", {std::to_string(request.seed)});
  Line(text, "particles", {std::to_string(request.particles)});
  Line(text, "max_simulations", {std::to_string(request.maxSimulations)});
  Line(text, "account", {std::string(InfoOf(request.design.account).name)});
  text.append("design");
  for (const ParameterInfo& p : ParameterTable)
    text.append(" ").append(p.name).append("=").append(
        FormatParameterValue(p, p.get(request.design)));
  text.append("\n");
  for (const FreeParameter& f : request.free)
    Line(text, "free", {std::string(f.parameter->name), Exact(f.low), Exact(f.high)});
  const ObservedData& data = request.data;
  const std::array<double, 4>& m = data.meanCounts;
  Line(text, "data",
       {std::to_string(data.participants), Exact(m[0]), Exact(m[1]), Exact(m[2]), Exact(m[3]),
        Optional(data.meanPhi), Optional(data.favoursA), std::to_string(data.favoursParticipants)});
  return text;
}

// Reads the state's words in the order CheckpointText writes them; any mismatch fails it.
class Words {
 public:
  explicit Words(std::string_view text) : in_(std::string(text)) {}
  bool Ok() const { return ok_; }
  void Expect(std::string_view word) {
    std::string got;
    // Once ok_ is false the && chain stops before the stream is touched, so a failure is never
    // undone by a later word that happens to match.
    ok_ = ok_ && (in_ >> got) && got == word;
  }
  std::string Word() {
    std::string word;
    ok_ = ok_ && (in_ >> word);
    return word;
  }
  double Number() {
    std::string word;
    if (!ok_ || !(in_ >> word)) return ok_ = false, 0.0;
    char* end = nullptr;
    // strtod takes hexadecimal floats and also "inf", which Exact writes for an infinite
    // tolerance.
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be used up: 0x1p-1z leaves the z over and fails.
    ok_ = end == word.c_str() + word.size();
    return value;
  }
  std::uint64_t Count() {
    std::string word;
    // Digits only, because strtoull would accept a minus sign and wrap -1 to the largest value. A
    // number beyond 64 bits also comes back as the largest value, so ReadCheckpoint caps the sizes
    // it reads before using them.
    if (!ok_ || !(in_ >> word) || word.empty() || word.find_first_not_of("0123456789") != word.npos)
      return ok_ = false, 0;
    return std::strtoull(word.c_str(), nullptr, 10);
  }
  bool AtEnd() {
    std::string rest;
    return !(in_ >> rest);
  }

 private:
  std::istringstream in_;
  bool ok_ = true;
};

}  // namespace

std::string CheckpointText(const FitRequest& request, const FitState& state) {
  std::string text = RequestText(request);
  text.append(StateHeading);
  Line(text, "simulations", {std::to_string(state.simulations)});
  text.append("scales ").append(std::to_string(state.scales.size()));
  for (double scale : state.scales) text.append(" ").append(Exact(scale));
  text.append("\n");
  Line(text, "ended",
       {std::to_string(state.ended), state.end == FitEnd::Budget ? "budget" : "floor",
        Exact(state.expectedRate), std::to_string(state.expectedSimulations)});
  Line(text, "generations", {std::to_string(state.generations.size())});
  for (const GenerationRecord& g : state.generations)
    Line(text, std::to_string(g.index),
         {Exact(g.tolerance), Exact(g.acceptanceRate), Exact(g.effectiveSize),
          std::to_string(g.simulations), std::to_string(g.particles)});
  const Population& p = state.population;
  // Values lie row by row, one row per particle: 6 values with 3 weights mean 2 parameters. The
  // empty case avoids a division by zero.
  const std::size_t dims = p.weights.empty() ? 0 : p.values.size() / p.weights.size();
  Line(text, "population", {std::to_string(p.weights.size())});
  for (std::size_t i = 0; i < p.weights.size(); ++i) {
    for (std::size_t d = 0; d < dims; ++d) text.append(Exact(p.values[i * dims + d])).append(" ");
    text.append(Exact(p.weights[i])).append(" ").append(Exact(p.distances[i])).append("\n");
  }
  // Whatever cuts the text short cuts this off.
  text.append("end\n");
  return text;
}

Result<FitState> ReadCheckpoint(std::string_view text, const FitRequest& request) {
  const std::size_t state = text.find(StateHeading);
  if (!text.starts_with(Heading) || state == std::string_view::npos)
    return Failed("not a fit checkpoint");
  if (text.substr(0, state) != RequestText(request))
    return UsageError(
        "it is the checkpoint of another fit (another design, priors, data, seed, "
        "particles or budget); give another file, or remove it to start again");
  Words words(text.substr(state + StateHeading.size()));
  FitState s;
  words.Expect("simulations");
  s.simulations = words.Count();
  words.Expect("scales");
  // Bounds the memory a count in the text can claim. A count of 100 reads 64 scales, and then a
  // number stands where "ended" is expected, so the text is refused.
  s.scales.resize(std::min<std::uint64_t>(words.Count(), 64));
  for (double& scale : s.scales) scale = words.Number();
  words.Expect("ended");
  s.ended = words.Count() == 1;
  const std::string end = words.Word();
  // Any word but "floor" becomes Budget here; the last check looks at the word itself and refuses
  // an unknown one.
  s.end = end == "floor" ? FitEnd::AcceptanceFloor : FitEnd::Budget;
  s.expectedRate = words.Number();
  s.expectedSimulations = words.Count();
  words.Expect("generations");
  const std::uint64_t generations = words.Count();
  const auto particles = static_cast<std::uint64_t>(request.particles);
  // Stops at a bad word or after 1024 records; the size comparison below refuses a text whose
  // stated count was not reached.
  for (std::uint64_t g = 0; g < generations && words.Ok() && g < 1024; ++g) {
    GenerationRecord r;
    r.index = static_cast<int>(words.Count());
    r.tolerance = words.Number();
    r.acceptanceRate = words.Number();
    r.effectiveSize = words.Number();
    r.simulations = words.Count();
    r.particles = std::min(words.Count(), particles);
    s.generations.push_back(r);
  }
  words.Expect("population");
  // A count above the request's particles leaves rows unread, and the reader then meets a number
  // where "end" should be.
  const std::uint64_t count = std::min(words.Count(), particles);
  const std::size_t dims = request.free.size();
  for (std::uint64_t i = 0; i < count && words.Ok(); ++i) {
    for (std::size_t d = 0; d < dims; ++d) s.population.values.push_back(words.Number());
    s.population.weights.push_back(words.Number());
    s.population.distances.push_back(words.Number());
  }
  words.Expect("end");
  // The order matters: back() is reached only when the number of records equals a count other than
  // zero, so a last record exists.
  if (!words.Ok() || !words.AtEnd() || (end != "floor" && end != "budget") ||
      s.generations.size() != generations || generations == 0 ||
      s.population.weights.size() != s.generations.back().particles)
    return Failed("not a fit checkpoint, or a damaged one");
  return s;
}

}  // namespace quillane::fit
