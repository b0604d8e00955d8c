#pragma once

// Jobs: a checked request run with all of its outputs, as every front end runs it. A job
// refuses outputs that lead to one file or to a file it reads, creates every output before any
// work (so that one that cannot be written is known at once), writes them as the work goes, and
// puts them in place together (an OutputSet), or none of them. The outputs of a batch: the
// per-run CSV, the points CSV, the state, the charts, the data packages beside the CSVs and the
// saved experiment; of a fit: the posterior CSV, the charts, its data package and the saved
// experiment. The summary goes to standard output, or stays with the job for its caller.
//
//   quillane::JobSetup setup{.spelling = quillane::Spelling::Keyword,
//                            .program = quillane::EngineProgram()};
//   auto job = quillane::BatchJob::Open(request, quillane::BatchOf(request, seed), setup);
//   if (!job) return quillane::PassOn(job);
//   if (auto ran = (*job)->Run({}, stop); !ran) return ran;
//   if (auto done = (*job)->Finish(); !done) return done;
//   std::string summary = (*job)->Summary();

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillane/batch.h"
#include "quillane/fit.h"
#include "quillane/output.h"
#include "quillane/report.h"
#include "quillane/request.h"
#include "quillane/shard.h"

namespace quillane {

// How a front end runs a job.
struct JobSetup {
  Spelling spelling = Spelling::Option;  // how messages name the outputs
  bool toStdout = false;   // the summary (or the logs) printed on standard output, as a command
  std::string program;     // name and version, for the outputs' provenance
  std::string command;     // the command line as a shell reads it back; "" when none
  std::string experiment;  // the experiment file's text; "" when none was read
  std::vector<NamedInput> inputs;  // the files read, which no output may lead to
  bool keepRuns = false;           // keep the per-run CSV's text (BatchJob::Runs)
  // A window's: opening a FIFO and writing to a pipe wait on a reader only until it is set.
  const std::atomic<bool>* cancel = nullptr;
};

// Progress: runs done (a batch), or simulations done (a fit).
using JobProgress = std::function<void(std::uint64_t)>;

// The files of a job: created before any work, and put in place together (an OutputSet) only
// after the summary reached standard output.
class JobFiles {
 public:
  explicit JobFiles(const std::atomic<bool>* cancel = nullptr) : cancel_(cancel) {}
  // Creates `target` when one is given; null when none is. Check Status() after the last Open.
  OutputFile* Open(const std::optional<std::string>& target);
  // Standard output, for the summary or the logs.
  OutputFile* OpenStdout();
  // The error of the first file that could not be created, if one could not.
  Result<> Status() const;
  // A failure naming the first file that failed, for a write that failed somewhere.
  std::unexpected<Error> FailedWrite() const;
  // What is left once all work is done: `summary` goes to standard output (when it was opened),
  // and only when that succeeded (and no signal came) does `lastStep` run (it writes without
  // putting anything in place; an error of it is a failure); then the files are put in place
  // together, or none of them, the last step that can fail.
  Result<> Finish(const std::string& summary, const std::function<Result<>()>& lastStep = {});
  // Leaves nothing behind but what was written through.
  void Discard();

 private:
  const std::atomic<bool>* cancel_;
  std::vector<std::unique_ptr<OutputFile>> files_;
  std::unique_ptr<OutputFile> stdout_;
};

// A batch with its outputs.
class BatchJob {
 public:
  // `batch` is the request's (BatchOf), with what the front end adds (the kernel, the points
  // kept). A usage error when two outputs lead to one file or one to an input, naming them as
  // `setup.spelling` does; a failure when an output cannot be created.
  static Result<std::unique_ptr<BatchJob>> Open(const Request& request, const Batch& batch,
                                                JobSetup setup);
  const BatchDesign& Design() const { return design_; }
  // The work items it runs: the whole batch's, or its shard's.
  ItemRange Items() const { return items_; }
  // Runs the batch, writing the outputs as the runs come; interrupted once `stop` is set.
  Result<> Run(const JobProgress& progress, const std::atomic<bool>& stop);
  // Instead of Run, for a batch run before (a window's, shown): the statistics of its points
  // give the points CSV, the state and the summary; there are no runs' rows then.
  Result<> Take(std::vector<BatchStatistics> points);
  // Prints the summary (on standard output), draws the charts and puts every output in place.
  Result<> Finish();
  // The summary of the whole batch (a shard's line for a shard; nothing with the logs on
  // standard output), the points' statistics when the batch keeps them, and the per-run CSV's
  // text when the setup keeps it.
  const std::string& Summary() const { return summary_; }
  std::vector<BatchStatistics>& Points() { return points_; }
  std::string& Runs() { return runs_.text; }

  BatchJob(const Request& request, const Batch& batch, BatchDesign design, JobSetup setup);

 private:
  Result<> OpenFiles();

  const Request& request_;
  Batch batch_;
  BatchDesign design_;
  JobSetup setup_;
  ItemRange items_;
  JobFiles files_;
  OutputFile* csv_ = nullptr;
  OutputFile* pointsCsv_ = nullptr;
  OutputFile* plot_ = nullptr;
  OutputFile* state_ = nullptr;
  OutputFile* stdout_ = nullptr;
  TextSink runs_;
  std::string summary_;
  std::vector<BatchStatistics> points_;
};

// A fit with its outputs.
class FitJob {
 public:
  // Reads the data of a checked fit request and checks the fit; refuses outputs as a batch job
  // does, first.
  static Result<std::unique_ptr<FitJob>> Open(const Request& request, std::uint64_t seed,
                                              JobSetup setup);
  // The same for a fit read and checked before (a window's); `request` gives the outputs.
  static Result<std::unique_ptr<FitJob>> Open(const Request& request, FitRequest fit,
                                              JobSetup setup);
  const FitRequest& Fit() const { return fit_; }
  // Whether it fits each participant alone (the request's `each`): Fit() is then the request of
  // the first participant's fit, and there is no Fitted().
  bool Each() const { return !rows_.empty(); }
  // The simulated data sets of all its fits at most, which its progress counts towards.
  std::uint64_t Budget() const;
  // Runs the fit; interrupted once `stop` is set.
  Result<> Run(const JobProgress& progress, const std::atomic<bool>& stop);
  // Instead of Run, for a fit run before (a window's, shown).
  void Take(FitResult result);
  // Prints the summary (on standard output, unless the posterior CSV goes there), writes the
  // posterior CSV, its data package and the charts, and puts every output in place.
  Result<> Finish();
  const std::string& Summary() const { return summary_; }
  const std::string& PosteriorCsv() const { return posterior_; }
  // The fit's result, once it ran (or was taken).
  const FitResult& Fitted() const { return *result_; }
  // The fits of each participant, once they ran (their posterior CSV handed to PosteriorCsv()).
  const EachResult& FittedEach() const { return *each_; }

  FitJob(const Request& request, FitRequest fit, JobSetup setup);

 private:
  Result<> OpenFiles();
  Result<> ReadCheckpoint();

  const Request& request_;
  FitRequest fit_;
  JobSetup setup_;
  JobFiles files_;
  OutputFile* posteriorCsv_ = nullptr;
  OutputFile* plot_ = nullptr;
  OutputFile* package_ = nullptr;
  std::optional<FitState> resumed_;  // read from the checkpoint, when it held one
  std::optional<FitResult> result_;
  std::vector<ObservedData> rows_;  // each participant's data, when each is fitted alone
  std::optional<EachResult> each_;
  std::string summary_;
  std::string posterior_;
};

// A comparison of accounts with its outputs: the posterior CSV (with an account column) and the
// charts of its most probable account.
class CompareJob {
 public:
  // Reads the data of a checked compare request and checks the comparison; refuses outputs as
  // a fit job does, first.
  static Result<std::unique_ptr<CompareJob>> Open(const Request& request, std::uint64_t seed,
                                                  JobSetup setup);
  const CompareRequest& Compared() const { return compare_; }
  // Runs the comparison; interrupted once `stop` is set.
  Result<> Run(const JobProgress& progress, const std::atomic<bool>& stop);
  // Prints the summary (on standard output, unless the posterior CSV goes there), writes the
  // posterior CSV and the charts, and puts every output in place.
  Result<> Finish();
  const std::string& Summary() const { return summary_; }
  const std::string& PosteriorCsv() const { return posterior_; }
  // The comparison's result, once it ran.
  const CompareResult& Outcome() const { return *result_; }

  CompareJob(const Request& request, CompareRequest compare, JobSetup setup);

 private:
  Result<> OpenFiles();

  const Request& request_;
  CompareRequest compare_;
  JobSetup setup_;
  JobFiles files_;
  OutputFile* posteriorCsv_ = nullptr;
  OutputFile* plot_ = nullptr;
  std::optional<CompareResult> result_;
  std::string summary_;
  std::string posterior_;
};

}  // namespace quillane
