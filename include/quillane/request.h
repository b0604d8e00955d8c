#pragma once

// Requests: what a person asks of a batch, a fit or a recovery, as one value read from the
// name/value texts every front end passes (the command line's options, an experiment file's
// keys, Python's keywords, the lab's form) and checked here, once. An error names the field it
// is about (Error::field), and its message spells fields as the front end asked: `--runs` for
// the command line, `runs` for Python.
//
//   quillane::Request request;
//   for (auto [field, text] : {std::pair{"runs", "10000"}, {"seed", "1"}, {"sweep",
//   "loss=0:1:0.5"}})
//     if (auto read = quillane::ReadField(request, field, text, quillane::Spelling::Keyword);
//     !read)
//       return read;  // read.error().field is "runs", "seed" or "sweep"
//   if (auto checked = quillane::CheckBatchRequest(request, quillane::Spelling::Keyword); !checked)
//     return checked;
//   quillane::Batch batch = quillane::BatchOf(request, *request.seed);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "base/result.h"
#include "quillane/batch.h"
#include "quillane/charts.h"
#include "quillane/fit.h"
#include "quillane/parameters.h"

namespace quillane {

// How a front end names a request's fields in its messages: "--max-simulations" (Option) or
// "max_simulations" (Keyword; "set" has no name there, its fields are the parameters' own).
enum class Spelling { Option, Keyword };
std::string FieldName(std::string_view field, Spelling spelling);

// One account of a comparison: its design (the request's, with its account and the values of its
// own `set`) and its free parameters.
struct ComparedFields {
  ModelParameters parameters;
  std::vector<const ParameterInfo*> set;
  std::vector<FreeParameter> free;
};

// Everything a batch, a fit or a recovery can be asked; each reads the fields it has.
struct Request {
  // The design: the standard one with the values of `set` (the parameters set, in order).
  std::optional<std::uint64_t> seed;
  ModelParameters parameters;
  std::vector<const ParameterInfo*> set;
  // A batch.
  std::optional<std::uint64_t> runs;
  std::optional<int> threads;
  std::vector<Sweep> sweeps;   // at most MaxSweeps, each with the parameters linked to it
  std::optional<Shard> shard;  // run only this piece of the batch
  // Its outputs: file names ("-": standard output).
  std::optional<std::string> csv;
  std::optional<std::string> pointsCsv;
  std::optional<std::string> plot;    // a picture of the charts: .png, .svg or .pdf
  std::vector<SliceValue> plotSlice;  // the dimensions held, for charts of more than two
  std::optional<std::string> state;
  std::optional<std::string> saveExperiment;
  bool logs = false;
  bool quiet = false;
  // A fit: the data (a per-participant CSV, or means of `participants`), the free parameters
  // with their priors, the particles and the simulation budget; a recovery's truth and repeats.
  std::optional<std::string> data;
  std::optional<std::string> observed;
  std::optional<std::uint64_t> participants;
  std::vector<FreeParameter> free;
  std::optional<int> particles;
  std::optional<std::uint64_t> maxSimulations;
  std::optional<std::string> posteriorCsv;
  std::optional<std::string> checkpoint;  // the fit's state after each generation, to resume
  bool each = false;  // a fit of each participant's row alone, instead of one of them all
  std::optional<int> repeats;
  std::vector<const ParameterInfo*> truth;  // the parameters `truth` gave, set in `parameters`
  // A comparison of accounts (compare, recover --compare): each `account` starts an account's
  // fields, and `set` and `free` after it are that account's; a `set` before the first is every
  // account's (the data's presented counts, say).
  bool compare = false;
  std::vector<ComparedFields> compared;
  // recover --compare: the numbers of participants swept (`sweep` "participants=40,200"), beside
  // the sweeps of the presented counts.
  std::vector<std::uint64_t> sweptParticipants;
};

// Reads one field's text into the request ("runs", "10000"; "set", "loss=0.5"; "sweep",
// "loss=0:0.5:0.25"; "link", ... after its sweep; "free", "loss=0:1,exponent"), checked on its
// own. A usage error names the field; the request is unchanged then, but for fields read before.
Result<> ReadField(Request& request, std::string_view field, std::string_view text,
                   Spelling spelling);
// Whether ReadField knows the field.
bool IsRequestField(std::string_view field);

// A decimal number from 0 to 2^64 - 1, digits only.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);
// K/M with 0 <= K < M, as a shard is given.
std::optional<Shard> ParseShard(std::string_view text);

// What must hold between the fields of a batch, of a fit and of a recovery.
Result<> CheckBatchRequest(const Request& request, Spelling spelling);
Result<> CheckFitRequest(const Request& request, Spelling spelling);
Result<> CheckRecoveryRequest(const Request& request, Spelling spelling);
Result<> CheckCompareRequest(const Request& request, Spelling spelling);
// recover --compare: a comparison's accounts with participants and repeats.
Result<> CheckCompareRecoveryRequest(const Request& request, Spelling spelling);
Result<> CheckCalibrationRequest(const Request& request, Spelling spelling);

// The batch of a checked request, run 0 on `firstSeed`.
Batch BatchOf(const Request& request, std::uint64_t firstSeed);
// The data of a checked fit request: its file read, or its means (a usage error about them
// names the field "observed"); with `each`, the file's rows are added to it too, each the data
// of its participant alone.
Result<ObservedData> FitDataOf(const Request& request, Spelling spelling,
                               std::vector<ObservedData>* each = nullptr);
// The fit and the recovery of a checked request, from `seed`.
FitRequest FitRequestOf(const Request& request, ObservedData data, std::uint64_t seed);
RecoveryRequest RecoveryRequestOf(const Request& request, std::uint64_t seed);
CompareRequest CompareRequestOf(const Request& request, ObservedData data, std::uint64_t seed);
// One recovery per point of the design swept (the counts by the participants; the one design and
// participants when nothing is swept).
std::vector<CompareRecoveryRequest> CompareRecoveryRequestsOf(const Request& request,
                                                              std::uint64_t seed);
CalibrationRequest CalibrationRequestOf(const Request& request, std::uint64_t seed);

}  // namespace quillane
