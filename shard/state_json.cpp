/*
 * Converts a batch design, the shard that ran it and the statistics of each point between memory
 * and JSON. The readers build on one another: ReadDesign rebuilds the design with its points,
 * ReadShard measures the work items against that design, and ReadPoint takes the bounds of a
 * point's values from it. Small helpers check the type of one JSON value and return it. The larger
 * readers pass down `where`, the path of the field so far, so that the StateError thrown names the
 * place. What the writers leave out, such as the default account or a single shard, the readers
 * accept as absent.
 */
#include "shard/state_json.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/limits.h"
#include "base/shown_text.h"
#include "model/parameter_table.h"
#include "shard/state_invariants.h"
#include "sweep/sweep_grid.h"

namespace quillane {
namespace {

// The recall cells' names, in the order of RecallCells.
constexpr std::array<std::string_view, 4> RecallNames = {"a_desirable", "a_undesirable",
                                                         "b_desirable", "b_undesirable"};
// phi is held below this magnitude, z below MaxStateZ.
constexpr double LargestPhi = 1;

// Does not return, so the code after a check may take the checked value for granted. Paths grow by
// ".name" and by Item's index: the third value of the second sweep is "batch.sweeps[1].values[2]".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw StateError(where + ": " + what);
}

std::string Item(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// An object with exactly these members.
void ExpectMembers(const Json& j, const std::string& where,
                   std::initializer_list<std::string_view> keys) {
  // Indexing const JSON with a missing key is undefined behaviour in nlohmann::json, so readers
  // call this before they look members up by name.
  if (!j.is_object()) Fail(where, "not an object");
  for (const auto& [key, value] : j.items())
    if (std::ranges::find(keys, key) == keys.end())
      Fail(where, "unexpected member '" + ShownText(key) + "'");
  for (const std::string_view key : keys)
    if (!j.contains(key)) Fail(where, "member '" + std::string(key) + "' is missing");
}

// The parser keeps non-negative integers as unsigned, negative ones as signed and those too large
// for 64 bits as floating point, so this one test refuses -1, 1.0 and 2^64 alike, and get() cannot
// wrap or round.
std::uint64_t Whole(const Json& j, const std::string& where) {
  if (!j.is_number_unsigned()) Fail(where, "not a whole number from 0 to 18446744073709551615");
  return j.get<std::uint64_t>();
}

// The reference points into `j` and is valid only as long as that JSON is.
const std::string& Text(const Json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "not a string");
  return j.get_ref<const std::string&>();
}

const Json& Array(const Json& j, const std::string& where) {
  if (!j.is_array()) Fail(where, "not an array");
  return j;
}

template <class Bits>
Bits Words(const Json& j, const std::string& where) {
  Bits bits{};
  if (!j.is_array() || j.size() != bits.size())
    Fail(where, "not " + std::to_string(bits.size()) + " whole numbers");
  // A word may be any 64-bit pattern, since a negative sum has its high bits set: -1 in two words
  // is 18446744073709551615 twice. Limits on the sum itself are left to ReadMoments.
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = Whole(j[i], Item(where, i));
  return bits;
}

// The count is not written: ReadMoments takes it from the runs.
template <class Sum>
Json MomentsJson(const Moments<Sum>& m) {
  return {{"sum", m.sum.ToBits()}, {"squares", m.squares.ToBits()}};
}

// The sums of `runs` values of magnitude `largest` at most.
template <class Sum>
Moments<Sum> ReadMoments(const Json& j, std::uint64_t runs, double largest,
                         const std::string& where) {
  ExpectMembers(j, where, {"squares", "sum"});
  Moments<Sum> m;
  m.count = runs;
  m.sum = Sum::FromBits(Words<typename Sum::Bits>(j["sum"], where + ".sum"));
  m.squares = Sum::FromBits(Words<typename Sum::Bits>(j["squares"], where + ".squares"));
  const double n = static_cast<double>(runs);
  // Written as a negated comparison so that a NaN would fail too. With 1000 runs and a largest
  // value of 64, the sum may lie from -64000 to 64000 and the squares from 0 to 4096000. A
  // negative sum of whole values passes here and is refused by CheckInvariants.
  if (!(std::fabs(m.sum.Value()) <= largest * n)) Fail(where + ".sum", "out of range");
  const double squares = m.squares.Value();
  if (!(squares >= 0 && squares <= largest * largest * n)) Fail(where + ".squares", "out of range");
  return m;
}

Json HistogramJson(const ZHistogram& histogram) {
  const auto& c = histogram.counts;
  const auto nonZero = [](std::uint64_t n) { return n != 0; };
  const auto first = std::ranges::find_if(c, nonZero);
  // base() of the reverse iterator is one past the last non-zero bin, so counts 0, 0, 5, 0, 7, 0
  // give first_bin 2 and [5, 0, 7]. When every bin is 0, `first` is the end and `last` the
  // beginning: first_bin is then the number of bins, with an empty array.
  const auto last = std::ranges::find_if(c.rbegin(), c.rend(), nonZero).base();
  return {{"first_bin", static_cast<std::uint64_t>(first - c.begin())},
          {"counts", first < last ? Json(std::vector<std::uint64_t>(first, last)) : Json::array()}};
}

ZHistogram ReadHistogram(const Json& j, const std::string& where) {
  ExpectMembers(j, where, {"counts", "first_bin"});
  ZHistogram histogram;
  const std::uint64_t first = Whole(j["first_bin"], where + ".first_bin");
  const Json& counts = Array(j["counts"], where + ".counts");
  // `first` is compared on its own before the subtraction, which would otherwise wrap around. It
  // may equal the number of bins, as HistogramJson writes for an empty histogram.
  if (first > histogram.counts.size() || counts.size() > histogram.counts.size() - first)
    Fail(where, "bins beyond the " + std::to_string(ZHistogram::Bins) + " of the histogram");
  for (std::size_t i = 0; i < counts.size(); ++i)
    histogram.counts[first + i] = Whole(counts[i], Item(where + ".counts", i));
  return histogram;
}

// A sweep without links is written as states before links were written, so either reads both.
Json SweepJson(const Sweep& sweep) {
  Json values = Json::array();
  for (const double v : sweep.values) values.push_back(FormatParameterValue(*sweep.parameter, v));
  Json json = {{"parameter", sweep.parameter->name}, {"values", values}};
  if (sweep.linked.empty()) return json;
  Json linked = Json::array();
  // A link must have no links of its own: ReadSweep refuses a "linked" member inside one.
  for (const Sweep& link : sweep.linked) linked.push_back(SweepJson(link));
  json["linked"] = linked;
  return json;
}

double ReadValue(const ParameterInfo& p, const Json& j, const std::string& where) {
  const Result<double> value = ParseParameterValue(p, Text(j, where));
  if (!value) Fail(where, value.error().message);
  return *value;
}

// The parameters of the accounts the points run (AccountsRun); those none of them uses keep their
// defaults.
ModelParameters ReadParameters(const Json& j, AccountId account, AccountSet run,
                               const std::string& where) {
  // The sizes are equal and each used name is looked up below, so a member with an unknown name
  // shows up as a missing parameter and needs no test of its own.
  const std::vector<const ParameterInfo*> used = ParametersOf(run);
  if (!j.is_object() || j.size() != used.size())
    Fail(where, "not an object of the " + std::to_string(used.size()) + " parameters");
  ModelParameters parameters;
  parameters.account = account;
  for (const ParameterInfo* p : used) {
    const std::string name(p->name);
    if (!j.contains(name)) Fail(where, "parameter '" + name + "' is missing");
    p->set(parameters, ReadValue(*p, j[name], where + "." + name));
  }
  return parameters;
}

// A batch names its account unless it is the default one, as states written before there were
// other accounts do.
AccountId ReadAccount(const Json& batch, const std::string& where) {
  if (!batch.contains("account")) return DefaultAccount;
  const std::string& name = Text(batch["account"], where);
  const AccountInfo* account = FindAccount(name);
  if (!account) Fail(where, "unknown account '" + ShownText(name) + "'");
  return account->id;
}

Sweep ReadSweep(const Json& j, const std::vector<Sweep>& before, const std::string& where,
                bool link = false) {
  // Only a top-level sweep may have "linked". In a link it counts as an unexpected member, which
  // ends the recursion after one level.
  if (!link && j.is_object() && j.contains("linked"))
    ExpectMembers(j, where, {"parameter", "values", "linked"});
  else
    ExpectMembers(j, where, {"parameter", "values"});
  const std::string& name = Text(j["parameter"], where + ".parameter");
  Sweep sweep{FindSweepable(name), {}, {}};
  if (!sweep.parameter) Fail(where + ".parameter", "unknown parameter '" + ShownText(name) + "'");
  for (const Sweep& column : SweptColumns(before))
    if (column.parameter == sweep.parameter) Fail(where, name + " is swept twice");
  const Json& values = Array(j["values"], where + ".values");
  // An empty list must not get through: SweepPoints takes the point number modulo the number of
  // values.
  if (values.empty() || values.size() > MaxSweepPoints)
    Fail(where + ".values", "not 1 to " + std::to_string(MaxSweepPoints) + " values");
  for (std::size_t i = 0; i < values.size(); ++i)
    sweep.values.push_back(ReadValue(*sweep.parameter, values[i], Item(where + ".values", i)));
  if (link || !j.contains("linked")) return sweep;
  const Json& linked = Array(j["linked"], where + ".linked");
  if (linked.empty() || linked.size() > MaxLinks)
    Fail(where + ".linked", "not 1 to " + std::to_string(MaxLinks) + " parameters");
  for (std::size_t i = 0; i < linked.size(); ++i) {
    const std::string at = Item(where + ".linked", i);
    // Built anew for each link so that it holds the sweep with the links read so far, which lets
    // the duplicate check compare the next link with them.
    std::vector<Sweep> seen = before;
    seen.push_back(sweep);
    Sweep next = ReadSweep(linked[i], seen, at, true);
    // SweepPoints uses the sweep's own index for the values of its links, so a shorter link would
    // be read past its end.
    if (next.values.size() != sweep.values.size())
      Fail(at + ".values", "not as many values as " + name);
    sweep.linked.push_back(std::move(next));
  }
  return sweep;
}

}  // namespace

Json DesignJson(const BatchDesign& design) {
  const AccountId account = design.parameters.account;
  Json parameters = Json::object();
  // ReadParameters expects exactly this set of parameters, so both sides must work it out with
  // AccountsRun.
  for (const ParameterInfo* p : ParametersOf(AccountsRun(design.parameters, design.sweeps)))
    parameters[std::string(p->name)] = FormatParameterValue(*p, p->get(design.parameters));
  Json sweeps = Json::array();
  for (const Sweep& s : design.sweeps) sweeps.push_back(SweepJson(s));
  Json batch = {{"parameters", parameters},
                {"sweeps", sweeps},
                {"points", design.points.size()},
                {"first_seed", design.firstSeed},
                {"runs", design.runs}};
  if (account != DefaultAccount) batch["account"] = InfoOf(account).name;
  return batch;
}

BatchDesign ReadDesign(const Json& j) {
  const std::string where = "batch";
  if (j.is_object() && j.contains("account"))
    ExpectMembers(j, where, {"account", "first_seed", "parameters", "points", "runs", "sweeps"});
  else
    ExpectMembers(j, where, {"first_seed", "parameters", "points", "runs", "sweeps"});
  BatchDesign design;
  const AccountId account = ReadAccount(j, where + ".account");
  const Json& sweeps = Array(j["sweeps"], where + ".sweeps");
  if (sweeps.size() > MaxSweeps) Fail(where + ".sweeps", "more than " + std::to_string(MaxSweeps));
  for (std::size_t i = 0; i < sweeps.size(); ++i)
    design.sweeps.push_back(ReadSweep(sweeps[i], design.sweeps, Item(where + ".sweeps", i)));
  // The sweeps are read before the parameters because a swept account decides which parameters the
  // file must hold. AccountsRun needs only the account of the base, so a design with nothing else
  // set will do.
  ModelParameters named;
  named.account = account;
  const AccountSet run = AccountsRun(named, design.sweeps);
  // Without a sweep of accounts, AccountsRun returns just the bit of the named account, so a
  // different set means that a sweep chooses the accounts.
  if (account != DefaultAccount && run != AccountBit(account))
    Fail(where + ".account", "the account is swept too");
  design.parameters = ReadParameters(j["parameters"], account, run, where + ".parameters");
  const std::uint64_t points = Whole(j["points"], where + ".points");
  if (const Result<> grid = CheckSweeps(design.sweeps); !grid)
    Fail(where + ".sweeps", grid.error().message);
  // Compared before SweepPoints allocates a design for each point.
  if (points != PointCount(design.sweeps))
    Fail(where + ".points", "not the number of points of the sweeps");
  design.firstSeed = Whole(j["first_seed"], where + ".first_seed");
  design.runs = Whole(j["runs"], where + ".runs");
  // Keeps runs x points within 64 bits: with 4 points, at most 4611686018427387903 runs. `points`
  // is at least 1 here, because every sweep has a value and no sweeps make one point. Zero runs
  // would make LastSeed wrap.
  if (design.runs == 0 || design.runs > UINT64_MAX / points)
    Fail(where + ".runs", "not 1 or more with runs x points below 2^64");
  // The points are not stored in the file but derived again. They are validated as whole designs,
  // since values that parse one by one may still not go together.
  design.points = SweepPoints(design.parameters, design.sweeps);
  if (const Result<> valid = ValidatePoints(design.points); !valid)
    Fail(where, valid.error().message);
  return design;
}

Json ShardJson(ShardsHeld held, ItemRange items) {
  Json shard = {{"index", held.first.index},
                {"count", held.first.count},
                {"first_item", items.begin},
                {"end_item", items.end}};
  if (held.shards != 1) shard["shards"] = held.shards;
  return shard;
}

ShardsHeld ReadShard(const Json& j, const BatchDesign& design) {
  const std::string where = "shard";
  if (j.is_object() && j.contains("shards"))
    ExpectMembers(j, where, {"count", "end_item", "first_item", "index", "shards"});
  else
    ExpectMembers(j, where, {"count", "end_item", "first_item", "index"});
  ShardsHeld held{{Whole(j["index"], where + ".index"), Whole(j["count"], where + ".count")}};
  const Shard& shard = held.first;
  // This also rules out a count of 0 and keeps count - index below from wrapping.
  if (shard.index >= shard.count) Fail(where, "its index is not below its count");
  if (j.contains("shards")) {
    held.shards = Whole(j["shards"], where + ".shards");
    // A lone shard is written without "shards", so 1 is refused. Index 2 of 5 allows 2 or 3, and
    // the last shard allows no number at all.
    if (held.shards < 2 || held.shards > shard.count - shard.index)
      Fail(where + ".shards", "not 2 to " + std::to_string(shard.count - shard.index) +
                                  ", the shards from its index to its count");
  }
  const ItemRange items{Whole(j["first_item"], where + ".first_item"),
                        Whole(j["end_item"], where + ".end_item")};
  // The range is fully determined by the design and the shards held, so it is worked out again and
  // must match exactly.
  if (items != ShardItems(design.WorkItems(), shard, held.shards))
    Fail(where, "its work items are not those of " +
                    (held.shards == 1 ? "shard " + std::to_string(shard.index)
                                      : "shards " + std::to_string(shard.index) + " to " +
                                            std::to_string(shard.index + held.shards - 1)) +
                    " of " + std::to_string(shard.count));
  return held;
}

Json PointJson(const PointRuns& runs, const BatchStatistics& s) {
  Json recall = Json::object();
  for (std::size_t i = 0; i < RecallNames.size(); ++i)
    recall[std::string(RecallNames[i])] = MomentsJson(s.recall[i]);
  return {{"point", runs.point},
          {"first_run", runs.firstRun},
          {"runs", runs.Runs()},
          {"z_a", MomentsJson(s.zA)},
          {"z_a_positive", s.zAPositive},
          {"z_a_zero", s.zAZero},
          {"z_a_negative", s.zANegative},
          {"z_a_histogram", HistogramJson(s.zAHistogram)},
          {"recall", recall},
          {"phi", MomentsJson(s.phi)},
          {"faded", MomentsJson(s.faded)}};
}

// `expected` comes from the caller, and its point must be an index into design.points. The file
// has to agree with it before its runs are used as the count of every sum.
BatchStatistics ReadPoint(const Json& j, const PointRuns& expected, const BatchDesign& design,
                          const std::string& where) {
  ExpectMembers(j, where,
                {"faded", "first_run", "phi", "point", "recall", "runs", "z_a", "z_a_histogram",
                 "z_a_negative", "z_a_positive", "z_a_zero"});
  if (Whole(j["point"], where + ".point") != expected.point)
    Fail(where + ".point", "not " + std::to_string(expected.point) + ", the next point");
  if (Whole(j["first_run"], where + ".first_run") != expected.firstRun ||
      Whole(j["runs"], where + ".runs") != expected.Runs())
    Fail(where, "its runs are not those of the shard's work items in point " +
                    std::to_string(expected.point));
  const std::uint64_t runs = expected.Runs();
  // No run can recall or fade more behaviours than its point has stimuli. For the recall cells
  // this is a coarse bound, narrowed to one valence by CheckInvariants.
  const double stimuli = design.points[expected.point].StimulusCount();
  BatchStatistics s;
  s.zA = ReadMoments<ExactSum>(j["z_a"], runs, MaxStateZ, where + ".z_a");
  s.zAPositive = Whole(j["z_a_positive"], where + ".z_a_positive");
  s.zAZero = Whole(j["z_a_zero"], where + ".z_a_zero");
  s.zANegative = Whole(j["z_a_negative"], where + ".z_a_negative");
  s.zAHistogram = ReadHistogram(j["z_a_histogram"], where + ".z_a_histogram");
  ExpectMembers(j["recall"], where + ".recall",
                {RecallNames[0], RecallNames[1], RecallNames[2], RecallNames[3]});
  for (std::size_t i = 0; i < RecallNames.size(); ++i) {
    const std::string name(RecallNames[i]);
    s.recall[i] =
        ReadMoments<WholeSum>(j["recall"][name], runs, stimuli, where + ".recall." + name);
  }
  s.phi = ReadMoments<ExactSum>(j["phi"], runs, LargestPhi, where + ".phi");
  s.faded = ReadMoments<WholeSum>(j["faded"], runs, stimuli, where + ".faded");
  // Comes last because it compares the fields with each other. It gets this point's own design, as
  // a sweep may change how many behaviours are presented.
  CheckInvariants(s, runs, design.points[expected.point], where);
  return s;
}

// Can be fed in pieces: Crc32(Crc32(0, "ab"), "cd") equals Crc32(0, "abcd"). crc32_z takes a
// size_t length, so long text is not cut to 32 bits of length.
std::uint32_t Crc32(std::uint32_t crc, std::string_view text) {
  return static_cast<std::uint32_t>(
      crc32_z(crc, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

}  // namespace quillane
