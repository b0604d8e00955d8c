/*
 * Turns the text of one request field into values of a Request, or into a usage error worded in
 * the caller's spelling. ReadField finds the field in the Readers table and calls its reader with
 * a Field, which carries the name and spelling that messages need. Order counts: in a comparison,
 * set and free go to the account opened last, and a link joins the sweep read before it. List
 * readers store items as they go, so a failed read can leave the earlier items in the request.
 */
#include <algorithm>
#include <charconv>
#include <span>

#include "base/limits.h"
#include "base/shown_text.h"
#include "quillane/request.h"
#include "sweep/sweep_grid.h"

// Each field of a request read from its text on its own; what holds between fields is in
// request_checks.cpp.
namespace quillane {
namespace {

// The field being read and how its front end spells fields.
struct Field {
  std::string_view name;
  Spelling spelling;

  std::string Shown(std::string_view field) const { return FieldName(field, spelling); }
  std::string Shown() const { return Shown(name); }
  // "--set: problem", or "problem" where the field has no name.
  std::string Prefixed(std::string_view problem) const {
    const std::string shown = Shown();
    return shown.empty() ? std::string(problem) : shown + ": " + std::string(problem);
  }
};

// Both bounds are inclusive, and `into` is written only when the number is in range, so a refused
// text leaves it as it was.
Result<> WholeNumber(const Field& f, std::string_view text, std::uint64_t low, std::uint64_t high,
                     std::uint64_t& into) {
  const auto number = ParseUnsigned(text);
  if (!number || *number < low || *number > high)
    return UsageError(f.Shown() + " takes a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high));
  into = *number;
  return {};
}

template <class T>
Result<> Count(const Field& f, std::string_view text, std::uint64_t low, std::uint64_t high,
               std::optional<T>& into) {
  std::uint64_t number = 0;
  if (Result<> read = WholeNumber(f, text, low, high, number); !read) return read;
  // The cast checks nothing: `high` must be a number that T can hold, or the value would be cut
  // short here.
  into = static_cast<T>(number);
  return {};
}

Result<> FileName(const Field& f, std::string_view text, std::optional<std::string>& into) {
  if (text.empty()) return UsageError(f.Shown() + " needs a file name");
  into = std::string(text);
  return {};
}

// Where `set` and `free` go: the last account of a comparison, else the request's design.
struct Target {
  ModelParameters& parameters;
  std::vector<const ParameterInfo*>& set;
  std::vector<FreeParameter>& free;
};

// In a comparison, fields read before the first account go to the request's own design, which
// Account copies into each account it opens. With set X=1, account A, set X=2, account B, A ends
// with X=2 and B starts from X=1. The references point into the request, so they must not be kept
// while r.compared grows.
Target TargetOf(Request& r) {
  if (r.compare && !r.compared.empty()) {
    ComparedFields& last = r.compared.back();
    return {last.parameters, last.set, last.free};
  }
  return {r.parameters, r.set, r.free};
}

Result<> Set(const Field& f, std::string_view text, Request& r) {
  const Target target = TargetOf(r);
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return UsageError((f.Shown().empty() ? "a parameter" : f.Shown()) + " takes NAME=VALUE, not '" +
                      ShownText(text) + "'");
  const std::string_view name = text.substr(0, equals);
  const ParameterInfo* p = FindParameter(name);
  if (!p) return UsageError(f.Prefixed("unknown parameter '" + ShownText(name) + "'"));
  // Checked before SetParameter, so that a repeated name leaves the first value in place. Each
  // account of a comparison has its own list, so a parameter set before the accounts can be set
  // again for one of them.
  if (std::ranges::find(target.set, p) != target.set.end())
    return UsageError(std::string(name) + " is set twice");
  if (Result<> set = SetParameter(target.parameters, name, text.substr(equals + 1)); !set)
    return set;
  // Recorded only after the value is accepted, so that the list names no parameter whose value was
  // refused.
  target.set.push_back(p);
  return {};
}

Result<> NotSweptYet(const std::vector<Sweep>& sweeps, const ParameterInfo* parameter) {
  for (const Sweep& s : SweptColumns(sweeps))
    if (s.parameter == parameter)
      return UsageError(std::string(parameter->name) + " is swept twice");
  return {};
}

// The items of a list separated by commas, each read by `read`.
template <class Read>
Result<> EachItem(std::string_view text, Read read) {
  // The bound is <= so that an empty text gives one empty item and a trailing comma gives a last
  // one, which `read` then judges. For "a," the items are "a" at 0 and "" at 2; start then becomes
  // 3 and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (Result<> item = read(text.substr(start, comma - start)); !item) return item;
    start = comma + 1;
  }
  return {};
}

// participants=N1,N2,...: the data sets' sizes of recover --compare.
Result<> SweptParticipants(const Field& f, std::string_view text, Request& r) {
  // A list that was read in full has left at least one number here, since EachItem hands on even
  // an empty text as an item. Numbers here therefore mean an earlier participants field.
  if (!r.sweptParticipants.empty()) return UsageError("participants is swept twice");
  return EachItem(text.substr(text.find('=') + 1), [&](std::string_view item) -> Result<> {
    const auto n = ParseUnsigned(item);
    if (!n || *n < 1 || *n > MaxParticipants)
      return UsageError(f.Shown() + " participants takes whole numbers from 1 to " +
                        std::to_string(MaxParticipants) + ", not '" + ShownText(item) + "'");
    r.sweptParticipants.push_back(*n);
    return {};
  });
}

Result<> SweepField(const Field& f, std::string_view text, Request& r) {
  // `compare` has no reader in the table, so the caller must set it before the fields are read.
  // Without it, participants= goes to ParseSweep like the name of a parameter.
  if (r.compare && text.starts_with("participants=")) return SweptParticipants(f, text, r);
  Result<Sweep> sweep = ParseSweep(text, f.Shown());
  if (!sweep) return std::unexpected(std::move(sweep.error()));
  // Parsing comes first, so a malformed sweep gets its own message even when the limit is reached.
  // Links do not count towards the limit, as Link adds no entry to r.sweeps.
  if (r.sweeps.size() == MaxSweeps)
    return UsageError("at most " + std::to_string(MaxSweeps) + " parameters can be swept");
  if (Result<> fresh = NotSweptYet(r.sweeps, sweep->parameter); !fresh) return fresh;
  r.sweeps.push_back(std::move(*sweep));
  return {};
}

Result<> Link(const Field& f, std::string_view text, Request& r) {
  Result<Sweep> link = ParseSweep(text, f.Shown());
  if (!link) return std::unexpected(std::move(link.error()));
  if (r.sweeps.empty())
    return UsageError(f.Shown() + " " + ShownText(text) + ": no " + f.Shown("sweep") +
                      " before it");
  if (Result<> fresh = NotSweptYet(r.sweeps, link->parameter); !fresh) return fresh;
  // The link joins the sweep read last, so moving a sweep field in front of it changes what it is
  // linked to.
  return LinkSweep(r.sweeps.back(), std::move(*link), f.Shown());
}

Result<> ShardField(const Field& f, std::string_view text, Request& r) {
  // Assigned before the check, so a text that cannot be read also clears a shard read earlier.
  r.shard = ParseShard(text);
  if (!r.shard) return UsageError(f.Shown() + " takes K/M, whole numbers with 0 <= K < M");
  return {};
}

// NAME[=LO:HI], several at once when separated by commas.
Result<> Free(const Field& f, std::string_view text, Request& r) {
  // Binds to the vector inside the request, not to the temporary Target, so it stays valid for all
  // the items.
  std::vector<FreeParameter>& target = TargetOf(r).free;
  return EachItem(text, [&](std::string_view item) -> Result<> {
    Result<FreeParameter> free = fit::ParseFreeParameter(item, f.Shown());
    if (!free) return std::unexpected(std::move(free.error()));
    for (const FreeParameter& known : target)
      if (known.parameter == free->parameter)
        return UsageError(std::string(known.parameter->name) + " is free twice");
    target.push_back(*free);
    return {};
  });
}

// NAME=VALUE,...: the design the data sets of a recovery come from.
Result<> Truth(const Field& f, std::string_view text, Request& r) {
  return EachItem(text, [&](std::string_view item) -> Result<> {
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos)
      return UsageError(f.Shown() + " takes NAME=VALUE,..., not '" + ShownText(item) + "'");
    const ParameterInfo* p = FindParameter(item.substr(0, equals));
    if (!p)
      return UsageError(f.Shown() + ": unknown parameter '" + ShownText(item.substr(0, equals)) +
                        "'");
    if (std::ranges::find(r.truth, p) != r.truth.end())
      return UsageError(std::string(p->name) + " is given twice in " + f.Shown());
    // Written to the request's own design rather than through TargetOf, so an account opened
    // earlier in a comparison does not get these values.
    if (Result<> set = SetParameter(r.parameters, p->name, item.substr(equals + 1)); !set)
      return set;
    r.truth.push_back(p);
    return {};
  });
}

Result<> Plot(const Field& f, std::string_view text, Request& r) {
  if (Result<> usable = CheckChartFile(text, f.Shown()); !usable) return usable;
  r.plot = std::string(text);
  return {};
}

Result<> PlotSlice(const Field& f, std::string_view text, Request& r) {
  Result<SliceValue> slice = ParseSliceValue(text, f.Shown());
  if (!slice) return std::unexpected(std::move(slice.error()));
  r.plotSlice.push_back(*slice);
  return {};
}

// The account that runs the design, or (in a comparison) the start of the next account's fields;
// what its parameters may be is checked with the other fields.
Result<> Account(const Field& f, std::string_view text, Request& r) {
  const AccountInfo* account = FindAccount(text);
  if (!account) {
    std::string names;
    for (const AccountInfo& known : Accounts)
      names += (names.empty() ? "" : ", ") + std::string(known.name);
    return UsageError(f.Shown() + ": unknown account '" + ShownText(text) +
                      "' (the accounts: " + names + ")");
  }
  if (r.compare) {
    // A snapshot of the request's design as it stands now: later changes to r.parameters do not
    // reach this account. Its `set` and `free` start empty, and are what TargetOf hands out from
    // here on.
    ComparedFields next{r.parameters, {}, {}};
    next.parameters.account = account->id;
    r.compared.push_back(std::move(next));
    return {};
  }
  r.parameters.account = account->id;
  return {};
}

Result<> Observed(const Field& f, std::string_view text, Request& r) {
  if (text.empty()) return UsageError(f.Shown() + " needs a value");
  r.observed = std::string(text);
  return {};
}

// A switch: "true" (or nothing, as a flag gives it) or "false".
Result<> Each(const Field& f, std::string_view text, Request& r) {
  if (text != "" && text != "true" && text != "false")
    return UsageError(f.Shown() + " is true or false, not '" + ShownText(text) + "'");
  r.each = text != "false";
  return {};
}

using Reader = Result<> (*)(const Field&, std::string_view, Request&);

// A Reader is a plain function pointer and cannot carry a captured member, so the member is a
// template argument and each file field gets its own function.
template <std::optional<std::string> Request::*Member>
Result<> File(const Field& f, std::string_view text, Request& r) {
  return FileName(f, text, r.*Member);
}

struct FieldReader {
  std::string_view name;
  Reader read;
};

// Names are written with underscores, the form in which ReadField expects them. FindReader takes
// the first match, so a name must appear only once. The lambdas capture nothing, which is what
// lets them convert to Reader.
constexpr FieldReader Readers[] = {
    {"seed", [](const Field& f, std::string_view t,
                Request& r) { return Count(f, t, 0, UINT64_MAX, r.seed); }},
    {"runs", [](const Field& f, std::string_view t,
                Request& r) { return Count(f, t, 1, UINT64_MAX, r.runs); }},
    {"threads", [](const Field& f, std::string_view t,
                   Request& r) { return Count(f, t, 1, MaxThreads, r.threads); }},
    {"participants", [](const Field& f, std::string_view t,
                        Request& r) { return Count(f, t, 1, MaxParticipants, r.participants); }},
    {"particles", [](const Field& f, std::string_view t,
                     Request& r) { return Count(f, t, MinParticles, MaxParticles, r.particles); }},
    {"max_simulations", [](const Field& f, std::string_view t,
                           Request& r) { return Count(f, t, 1, UINT64_MAX, r.maxSimulations); }},
    {"repeats", [](const Field& f, std::string_view t,
                   Request& r) { return Count(f, t, 1, MaxRepeats, r.repeats); }},
    {"account", Account},
    {"set", Set},
    {"sweep", SweepField},
    {"link", Link},
    {"shard", ShardField},
    {"free", Free},
    {"truth", Truth},
    {"plot", Plot},
    {"plot_slice", PlotSlice},
    {"observed", Observed},
    {"each", Each},
    {"csv", File<&Request::csv>},
    {"points_csv", File<&Request::pointsCsv>},
    {"state", File<&Request::state>},
    {"save_experiment", File<&Request::saveExperiment>},
    {"posterior_csv", File<&Request::posteriorCsv>},
    {"checkpoint", File<&Request::checkpoint>},
    {"data", File<&Request::data>},
};

const FieldReader* FindReader(std::string_view field) {
  const auto found = std::ranges::find(Readers, field, &FieldReader::name);
  return found == std::end(Readers) ? nullptr : found;
}

}  // namespace

std::string FieldName(std::string_view field, Spelling spelling) {
  std::string name(field);
  // A keyword-spelled set has no shown name, so Prefixed drops its prefix and Set says "a
  // parameter" instead. In the other spelling, plot_slice becomes --plot-slice.
  if (spelling == Spelling::Keyword) return field == "set" ? "" : name;
  std::ranges::replace(name, '_', '-');
  return "--" + name;
}

bool IsRequestField(std::string_view field) {
  return FindReader(field) != nullptr;
}

Result<> ReadField(Request& request, std::string_view field, std::string_view text,
                   Spelling spelling) {
  const FieldReader* reader = FindReader(field);
  if (!reader) return FieldError(std::string(field), "unknown field '" + ShownText(field) + "'");
  Result<> read = reader->read(Field{field, spelling}, text, request);
  // Most readers do not say in the error which field failed, so it is filled in here; a field that
  // the reader did name is kept.
  if (!read && read.error().field.empty()) read.error().field = std::string(field);
  return read;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
  std::uint64_t value = 0;
  // Requiring a digit first refuses an empty text, a sign or a leading space before from_chars
  // sees it.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses a number that does not fit in 64 bits, and text after the digits: "12x" stops at the
  // x, short of the end. Leading zeros pass, so "007" is 7.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Shard> ParseShard(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto index = ParseUnsigned(text.substr(0, slash));
  const auto count = ParseUnsigned(text.substr(slash + 1));
  // Shards count from 0: 3/4 is the last of four and 4/4 is refused. A count of 0 fails too, as no
  // index is below it.
  if (!index || !count || *index >= *count) return std::nullopt;
  return Shard{*index, *count};
}

}  // namespace quillane
