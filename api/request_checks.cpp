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

std::unexpected<Error> About(std::string_view field, std::string message) {
  return FieldError(std::string(field), std::move(message));
}

// Passes `result`'s error on, marked as about `field`.
Result<> Marked(Result<> result, std::string_view field) {
  if (!result && result.error().field.empty()) result.error().field = std::string(field);
  return result;
}

// Every parameter given a value, a sweep or a prior is one the account has.
Result<> CheckAccountHas(const Request& r) {
  const AccountId account = r.parameters.account;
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
  const int users = (r.logs ? 1 : 0) + (r.csv == "-" ? 1 : 0) + (r.pointsCsv == "-" ? 1 : 0) +
                    (r.state == "-" ? 1 : 0);
  return users <= 1;
}

Result<> CheckShard(const Request& r, const Checker& name) {
  if (r.shard && !r.state)
    return About("shard",
                 name("shard") + " needs " + name("state") + " FILE for the shard's statistics");
  if (r.shard && (r.pointsCsv || r.plot))
    return About("shard", "a shard has only part of the points' runs: give " + name("points_csv") +
                              " and " + name("plot") + " to merge");
  return {};
}

Result<> CheckSweptAndSet(const Request& r) {
  for (const Sweep& s : SweptColumns(r.sweeps))
    if (std::ranges::find(r.set, s.parameter) != r.set.end())
      return About("sweep", std::string(s.parameter->name) + " is both set and swept");
  return Marked(CheckSweeps(r.sweeps), "sweep");
}

Result<> CheckSlice(const Request& r, const Checker& name) {
  if (!r.plotSlice.empty() && !r.plot)
    return About("plot_slice", name("plot_slice") + " needs " + name("plot"));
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
  const auto particles = static_cast<std::uint64_t>(r.particles.value_or(fit::DefaultParticles));
  if (r.maxSimulations.value_or(fit::DefaultMaxSimulations) < 2 * particles)
    return About("max_simulations",
                 name("max_simulations") + " must be at least twice " + name("particles"));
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
  if (Result<> swept = CheckSweptAndSet(r); !swept) return swept;
  if (Result<> slice = CheckSlice(r, name); !slice) return slice;
  if (r.runs && *r.runs > UINT64_MAX / PointCount(r.sweeps))
    return About("runs", name("runs") + " times the number of points must be below 2^64");
  return Marked(ValidatePoints(SweepPoints(r.parameters, r.sweeps)), "set");
}

Result<> CheckFitRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  if (!r.data && !r.observed) return About("data", "fit needs a data file or " + name("observed"));
  if (r.data && r.observed)
    return About("data", "fit takes a data file or " + name("observed") + ", not both");
  if (r.observed && !r.participants)
    return About("participants", name("observed") + " needs " + name("participants") + " N");
  if (!r.observed && r.participants)
    return About("participants", name("participants") + " goes with " + name("observed") +
                                     "; a data file counts its rows");
  if (r.free.empty()) return About("free", "fit needs at least one " + name("free") + " parameter");
  return CheckFitting(r, name);
}

Result<> CheckRecoveryRequest(const Request& r, Spelling spelling) {
  const Checker name{spelling};
  if (r.free.empty())
    return About("free", "recover needs at least one " + name("free") + " parameter");
  if (!r.participants) return About("participants", "recover needs " + name("participants") + " N");
  if (!r.repeats) return About("repeats", "recover needs " + name("repeats") + " R");
  if (Result<> fitting = CheckFitting(r, name); !fitting) return fitting;
  for (const FreeParameter& f : r.free) {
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

Result<ObservedData> FitDataOf(const Request& r, Spelling spelling) {
  if (!r.observed) return ReadFitData(r.data.value_or(""), r.parameters);
  Result<ObservedData> data = fit::ReadObservedMeans(*r.observed, r.participants.value_or(0),
                                                     r.parameters, FieldName("observed", spelling));
  if (!data && data.error().kind == ErrorKind::Usage) data.error().field = "observed";
  return data;
}

FitRequest FitRequestOf(const Request& r, ObservedData data, std::uint64_t seed) {
  FitRequest request;
  request.design = r.parameters;
  request.free = r.free;
  request.data = std::move(data);
  request.seed = seed;
  request.threads = r.threads.value_or(0);
  request.particles = r.particles.value_or(fit::DefaultParticles);
  request.maxSimulations = r.maxSimulations.value_or(fit::DefaultMaxSimulations);
  return request;
}

CalibrationRequest CalibrationRequestOf(const Request& r, std::uint64_t seed) {
  const RecoveryRequest recovery = RecoveryRequestOf(r, seed);
  return {recovery.truth, recovery.free,    recovery.participants, recovery.repeats,
          recovery.seed,  recovery.threads, recovery.particles,    recovery.maxSimulations};
}

RecoveryRequest RecoveryRequestOf(const Request& r, std::uint64_t seed) {
  RecoveryRequest request;
  request.truth = r.parameters;
  request.free = r.free;
  request.participants = r.participants.value_or(0);
  request.repeats = r.repeats.value_or(0);
  request.seed = seed;
  request.threads = r.threads.value_or(0);
  request.particles = r.particles.value_or(fit::DefaultParticles);
  request.maxSimulations = r.maxSimulations.value_or(fit::DefaultMaxSimulations);
  return request;
}

}  // namespace quillane
