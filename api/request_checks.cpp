/*
 * Checks that the fields of a request agree with each other, and builds from them the batch, fit,
 * comparison, recovery or calibration to run. The checks of a request run in a fixed order and the
 * first error ends them, carrying the field to blame and a message in the front end's spelling.
 * The functions that build the requests put zero or a default in place of a missing field and do
 * not report it, so the matching check has to come first.
 */
#include <algorithm>

#include "quillane/request.h"
#include "sweep/sweep_grid.h"

// What holds between the fields of a request, and the batch, fit and recovery it asks for.
namespace quillane {
namespace {

// A usage error about `field`, with the fields named as the front end names them.
struct Checker {
  Spelling spelling;

  std::string operator()(std::string_view field) const { return FieldName(field, spelling); }
};

// The error carries the field's plain name, whatever the spelling; only the message is worded for
// the front end.
std::unexpected<Error> About(std::string_view field, std::string message) {
  return FieldError(std::string(field), std::move(message));
}

// Passes `result`'s error on, marked as about `field`.
Result<> Marked(Result<> result, std::string_view field) {
  // A field that is already filled in stays, so the more exact blame from deeper down wins.
  if (!result && result.error().field.empty()) result.error().field = std::string(field);
  return result;
}

// Every parameter given a value, a sweep or a prior is one the account has.
Result<> CheckAccountHas(const Request& r) {
  const AccountId account = r.parameters.account;
  // Success means that the account does have the parameter. The four loops below differ only in
  // where the parameters come from and which field is blamed.
  const auto lacks = [&](const ParameterInfo* p, std::string_view field) -> Result<> {
    if (Uses(account, *p)) return {};
    return About(field, "the " + std::string(InfoOf(account).name) + " account has no parameter " +
                            std::string(p->name));
  };
  for (const ParameterInfo* p : r.set)
    if (Result<> has = lacks(p, "set"); !has) return has;
  for (const Sweep& s : SweptColumns(r.sweeps))
    if (Result<> has = lacks(s.parameter, "sweep"); !has) return has;
  for (const FreeParameter& f : r.free)
    if (Result<> has = lacks(f.parameter, "free"); !has) return has;
  for (const ParameterInfo* p : r.truth)
    if (Result<> has = lacks(p, "truth"); !has) return has;
  return {};
}

// Only one output can have standard output.
bool OneStandardOutput(const Request& r) {
  // The logs count whenever they are asked for, the other outputs only when named "-": logs
  // together with a csv of "-" make 2 and are refused. An output left unset adds 0.
  const int users = (r.logs ? 1 : 0) + (r.csv == "-" ? 1 : 0) + (r.pointsCsv == "-" ? 1 : 0) +
                    (r.state == "-" ? 1 : 0);
  return users <= 1;
}

Result<> CheckShard(const Request& r, const Checker& name) {
  // A shard has to leave its statistics in a state file, and may not ask for the two outputs that
  // need the runs of the other shards as well. A csv is not refused here.
  if (r.shard && !r.state)
    return About("shard",
                 name("shard") + " needs " + name("state") + " FILE for the shard's statistics");
  if (r.shard && (r.pointsCsv || r.plot))
    return About("shard", "a shard has only part of the points' runs: give " + name("points_csv") +
                              " and " + name("plot") + " to merge");
  return {};
}

Result<> CheckSweptAndSet(const Request& r) {
  // A parameter both set and swept would have two sources for its value. This is tested before
  // CheckSweeps, so it is the error reported when both would fail.
  for (const Sweep& s : SweptColumns(r.sweeps))
    if (std::ranges::find(r.set, s.parameter) != r.set.end())
      return About("sweep", std::string(s.parameter->name) + " is both set and swept");
  return Marked(CheckSweeps(r.sweeps), "sweep");
}

Result<> CheckSlice(const Request& r, const Checker& name) {
  if (!r.plotSlice.empty() && !r.plot)
    return About("plot_slice", name("plot_slice") + " needs " + name("plot"));
  // SliceOf is called for its error alone and the slice is dropped. The call is made for an empty
  // plotSlice too.
  if (auto slice = SliceOf(r.sweeps, {}, {}, r.plotSlice, name("plot_slice")); !slice)
    return Marked(std::unexpected(slice.error()), "plot_slice");
  return {};
}

// Free parameters take their values from the prior, not from a set value.
Result<> CheckFreeNotSet(const Request& r) {
  for (const FreeParameter& f : r.free)
    if (std::ranges::find(r.set, f.parameter) != r.set.end())
      return About("free", std::string(f.parameter->name) + " is both free and set");
  return {};
}

// What holds between the fields of fit and recover alike.
Result<> CheckFitting(const Request& r, const Checker& name) {
  if (Result<> has = CheckAccountHas(r); !has) return has;
  if (Result<> free = CheckFreeNotSet(r); !free) return free;
  // The defaults take part in the test, so a request that gives only one of the two fields can
  // fail it: 1000 particles need at least 2000 simulations, whether that limit is given or is the
  // default. The cast makes the doubling a 64-bit product.
  const auto particles = static_cast<std::uint64_t>(r.particles.value_or(fit::DefaultParticles));
  if (r.maxSimulations.value_or(fit::DefaultMaxSimulations) < 2 * particles)
    return About("max_simulations",
                 name("max_simulations") + " must be at least twice " + name("particles"));
  // The design as a whole is tested last, once the parameters are known to belong to the account
  // and none is both free and set.
  return Marked(CheckDesign(r.parameters), "set");
}

}  // namespace

Result<> CheckBatchRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  if (Result<> has = CheckAccountHas(r); !has) return has;
  if (Result<> shard = CheckShard(r, name); !shard) return shard;
  if (!OneStandardOutput(r))
    return About("csv", "only one of " + name("logs") + ", " + name("csv") + " -, " +
                            name("points_csv") + " - and " + name("state") +
                            " - can have standard output");
  // The sweeps have to pass here before PointCount and SweepPoints work from them below.
  if (Result<> swept = CheckSweptAndSet(r); !swept) return swept;
  if (Result<> slice = CheckSlice(r, name); !slice) return slice;
  // Dividing keeps the test itself from overflowing. With 4 points the largest runs allowed is
  // 2^62 - 1, as 2^62 times 4 would be 2^64. PointCount must not be zero, and a request without
  // runs passes.
  if (r.runs && *r.runs > UINT64_MAX / PointCount(r.sweeps))
    return About("runs", name("runs") + " times the number of points must be below 2^64");
  // The swept points are validated, not just the parameters they start from, so that a combination
  // that is bad at one point is refused before the batch runs.
  return Marked(ValidatePoints(SweepPoints(r.parameters, r.sweeps)), "set");
}

namespace {

// The data of a fit or a comparison: a file, or means of some participants.
Result<> CheckData(const Request& r, const Checker& name, const std::string& command) {
  // One of data and observed has to be given, and participants goes with observed alone: means do
  // not tell how many people they stand for, while a file's rows can be counted.
  if (!r.data && !r.observed)
    return About("data", command + " needs a data file or " + name("observed"));
  if (r.data && r.observed)
    return About("data", command + " takes a data file or " + name("observed") + ", not both");
  if (r.observed && !r.participants)
    return About("participants", name("observed") + " needs " + name("participants") + " N");
  if (!r.observed && r.participants)
    return About("participants", name("participants") + " goes with " + name("observed") +
                                     "; a data file counts its rows");
  return {};
}

// The request as a fit of one compared account: its design, set and free parameters.
Request AccountRequest(const Request& r, const ComparedFields& account) {
  Request one = r;
  one.compare = false;
  one.compared.clear();
  one.parameters = account.parameters;
  // The account's set parameters join those set before the first account, so that CheckFitting
  // tests both lists against this account and its free parameters. The free list is replaced
  // instead, as CheckCompared has by then refused one outside the accounts.
  one.set.insert(one.set.end(), account.set.begin(), account.set.end());
  one.free = account.free;
  return one;
}

// Each account named once, with free parameters of its own, and what holds for a fit of it.
Result<> CheckCompared(const Request& r, const Checker& name, const std::string& command) {
  if (!r.free.empty())
    return About("free", name("free") + " belongs to an " + name("account") +
                             ": give it after the account's name");
  if (r.compared.size() < 2)
    return About("account", command + " needs two " + name("account") + " NAME or more");
  for (std::size_t m = 0; m < r.compared.size(); ++m) {
    const ComparedFields& account = r.compared[m];
    const std::string accountName(InfoOf(account.parameters.account).name);
    // Only the earlier accounts are searched, so each pair is met once: of the accounts A, B, A,
    // the third is refused when it meets the first at k = 0.
    for (std::size_t k = 0; k < m; ++k)
      if (r.compared[k].parameters.account == account.parameters.account)
        return About("account", "the " + accountName + " account is compared twice");
    if (account.free.empty())
      return About("free", name("account") + " " + accountName + " needs at least one " +
                               name("free") + " parameter");
    // The accounts are fitted to the same data, so none may have counts of its own. Only the
    // account's own list is searched; a count in r.set passes.
    for (const ParameterInfo* p : account.set)
      if (std::ranges::find(fit::CountColumns, p->name) != fit::CountColumns.end())
        return About("set", "the presented counts are the data's design: set " +
                                std::string(p->name) + " before the first " + name("account"));
    // Each account must pass as a fit by itself, with its own parameters and free list but the
    // particles and the budget of the whole request.
    if (Result<> fitting = CheckFitting(AccountRequest(r, account), name); !fitting) return fitting;
  }
  return {};
}

// A fit of each participant alone takes a row per participant, and gives a table and a CSV.
Result<> CheckEach(const Request& r, const Checker& name) {
  if (!r.each) return {};
  // CheckFitRequest has called CheckData by now, so a request without observed is known to have a
  // data file.
  if (r.observed)
    return About("each", name("each") +
                             " fits each participant's row, and means have none: give "
                             "a data file");
  if (r.plot) return About("each", name("each") + " draws no charts: leave out " + name("plot"));
  if (r.checkpoint)
    return About("each", name("each") + " keeps no checkpoint: leave out " + name("checkpoint"));
  return {};
}

}  // namespace

Result<> CheckFitRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  if (Result<> data = CheckData(r, name, "fit"); !data) return data;
  if (r.free.empty()) return About("free", "fit needs at least one " + name("free") + " parameter");
  if (Result<> each = CheckEach(r, name); !each) return each;
  return CheckFitting(r, name);
}

Result<> CheckCompareRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  if (Result<> data = CheckData(r, name, "compare"); !data) return data;
  return CheckCompared(r, name, "compare");
}

// recover --compare sweeps the design: the presented counts and the participants.
Result<> CheckDesignSweeps(const Request& r, const Checker& name) {
  // A swept number of participants is not among these columns: it is kept in sweptParticipants and
  // counted separately below.
  for (const Sweep& s : SweptColumns(r.sweeps))
    if (std::ranges::find(fit::CountColumns, s.parameter->name) == fit::CountColumns.end())
      return About("sweep", "recover " + name("compare") +
                                " sweeps the design: the four counts and participants, not " +
                                std::string(s.parameter->name));
  if (Result<> swept = CheckSweptAndSet(r); !swept) return swept;
  // Each swept number of participants repeats the whole grid: 6 points of counts with 3 such
  // numbers make 18. An empty list counts as 1, or the product would be 0 and the limit would not
  // hold for the counts.
  if (PointCount(r.sweeps) * std::max<std::size_t>(r.sweptParticipants.size(), 1) > MaxSweepPoints)
    return About("sweep", "at most " + std::to_string(MaxSweepPoints) + " points can be swept");
  return Marked(ValidatePoints(SweepPoints(r.parameters, r.sweeps)), "sweep");
}

Result<> CheckCompareRecoveryRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  // The number of participants must come from one place, since CompareRecoveryRequestsOf takes the
  // swept list whenever it has entries and then does not look at the single number.
  if (r.participants && !r.sweptParticipants.empty())
    return About("participants", name("participants") + " is both given and swept");
  if (!r.participants && r.sweptParticipants.empty())
    return About("participants", "recover needs " + name("participants") + " N");
  if (Result<> swept = CheckDesignSweeps(r, name); !swept) return swept;
  if (!r.repeats) return About("repeats", "recover needs " + name("repeats") + " R");
  if (!r.truth.empty())
    return About("truth", "recover " + name("compare") +
                              " draws each data set's parameters from its account's prior; "
                              "it takes no " +
                              name("truth"));
  return CheckCompared(r, name, "recover " + name("compare"));
}

Result<> CheckRecoveryRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  // RecoveryRequestOf builds one request around one truth and does not read the sweeps, so they
  // are refused here and not dropped silently.
  if (!r.sweeps.empty()) return About("sweep", name("sweep") + " goes with " + name("compare"));
  if (r.free.empty())
    return About("free", "recover needs at least one " + name("free") + " parameter");
  if (!r.participants) return About("participants", "recover needs " + name("participants") + " N");
  if (!r.repeats) return About("repeats", "recover needs " + name("repeats") + " R");
  if (Result<> fitting = CheckFitting(r, name); !fitting) return fitting;
  for (const FreeParameter& f : r.free) {
    // The truth is what r.parameters holds, and RecoveryRequestOf passes it on as such. Both ends
    // of the prior's range belong to it: from 0 to 1, a truth of 1 passes and 1.2 is refused.
    const double truth = f.parameter->get(r.parameters);
    if (truth < f.low || truth > f.high)
      return About("truth", "the truth of " + std::string(f.parameter->name) +
                                " lies outside its prior's range");
  }
  return {};
}

Result<> CheckCalibrationRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  if (r.free.empty())
    return About("free", "calibrate needs at least one " + name("free") + " parameter");
  if (!r.participants)
    return About("participants", "calibrate needs " + name("participants") + " N");
  if (!r.repeats) return About("repeats", "calibrate needs " + name("repeats") + " R");
  return CheckFitting(r, name);
}

Batch BatchOf(const Request& r, std::uint64_t firstSeed) {
  Batch batch;
  // CheckBatchRequest lets a request without runs through, and it arrives here as 0. The seed is
  // the caller's to settle, here and in the functions below, which do not take it from the
  // request.
  batch.runs = r.runs.value_or(0);
  batch.seed = firstSeed;
  batch.threads = r.threads.value_or(0);
  batch.parameters = r.parameters;
  batch.sweeps = r.sweeps;
  batch.shard = r.shard;
  batch.keepLogs = r.logs;
  batch.keepPoints = r.plot.has_value();
  return batch;
}

Result<ObservedData> FitDataOf(const Request& r, Spelling spelling,
                               std::vector<ObservedData>* each) {
  // Only the file reader is given `each`; with observed means there are no rows, and it is left
  // untouched.
  if (!r.observed) return ReadFitData(r.data.value_or(""), r.parameters, each);
  Result<ObservedData> data = fit::ReadObservedMeans(*r.observed, r.participants.value_or(0),
                                                     r.parameters, FieldName("observed", spelling));
  // Only a usage error is blamed on the field; other kinds pass as they are. Unlike Marked, this
  // replaces a field that is already there.
  if (!data && data.error().kind == ErrorKind::Usage) data.error().field = "observed";
  return data;
}

namespace {

// How a fit, a comparison or a recovery runs: its seed, threads, particles and budget.
template <class Asked>
void RunOf(const Request& r, std::uint64_t seed, Asked& request) {
  request.seed = seed;
  request.threads = r.threads.value_or(0);
  // These have to be the same defaults that CheckFitting uses, or a request could pass the test of
  // particles against simulations and then run with other numbers.
  request.particles = r.particles.value_or(fit::DefaultParticles);
  request.maxSimulations = r.maxSimulations.value_or(fit::DefaultMaxSimulations);
}

}  // namespace

FitRequest FitRequestOf(const Request& r, ObservedData data, std::uint64_t seed) {
  FitRequest request;
  request.design = r.parameters;
  request.free = r.free;
  // The data is moved on, so a caller that still needs it has to pass a copy.
  request.data = std::move(data);
  RunOf(r, seed, request);
  return request;
}

namespace {

std::vector<ComparedAccount> ComparedAccounts(const Request& r) {
  std::vector<ComparedAccount> accounts;
  // The accounts keep the order of the request. The list of set parameters is not carried over,
  // only the parameters and the free list.
  for (const ComparedFields& a : r.compared) accounts.push_back({a.parameters, a.free});
  return accounts;
}

}  // namespace

CompareRequest CompareRequestOf(const Request& r, ObservedData data, std::uint64_t seed) {
  CompareRequest request;
  request.accounts = ComparedAccounts(r);
  request.data = std::move(data);
  RunOf(r, seed, request);
  return request;
}

std::vector<CompareRecoveryRequest> CompareRecoveryRequestsOf(const Request& r,
                                                              std::uint64_t seed) {
  std::vector<std::uint64_t> participants = r.sweptParticipants;
  // A single number becomes a list of one, so the loops need no case of their own. With 4 points
  // of counts, the numbers 20 and 40 give 8 requests, ordered by point and then by participants.
  if (participants.empty()) participants.push_back(r.participants.value_or(0));
  std::vector<CompareRecoveryRequest> requests;
  for (const ModelParameters& point : SweepPoints(r.parameters, r.sweeps)) {
    for (const std::uint64_t n : participants) {
      CompareRecoveryRequest request;
      request.accounts = ComparedAccounts(r);
      for (ComparedAccount& a : request.accounts) {
        // Only the four counts come from the swept point and the rest of each design stays the
        // account's own, so the accounts in one request share the counts they are compared on.
        a.design.a_desirable = point.a_desirable;
        a.design.a_undesirable = point.a_undesirable;
        a.design.b_desirable = point.b_desirable;
        a.design.b_undesirable = point.b_undesirable;
      }
      request.participants = n;
      request.repeats = r.repeats.value_or(0);
      // The requests share one seed; they differ only in their counts and participants.
      RunOf(r, seed, request);
      requests.push_back(std::move(request));
    }
  }
  return requests;
}

CalibrationRequest CalibrationRequestOf(const Request& r, std::uint64_t seed) {
  // Going through RecoveryRequestOf keeps the defaults of the two alike. The values below are
  // matched by position, so their order has to follow that of CalibrationRequest.
  const RecoveryRequest recovery = RecoveryRequestOf(r, seed);
  return {recovery.truth, recovery.free,    recovery.participants, recovery.repeats,
          recovery.seed,  recovery.threads, recovery.particles,    recovery.maxSimulations};
}

RecoveryRequest RecoveryRequestOf(const Request& r, std::uint64_t seed) {
  RecoveryRequest request;
  request.truth = r.parameters;
  request.free = r.free;
  // A zero here or in repeats stands for a missing field, which both CheckRecoveryRequest and
  // CheckCalibrationRequest refuse.
  request.participants = r.participants.value_or(0);
  request.repeats = r.repeats.value_or(0);
  RunOf(r, seed, request);
  return request;
}

}  // namespace quillane
