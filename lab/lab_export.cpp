/*
 * Writes a batch's tables, and bytes made elsewhere, to files. Both CSV writers cut the shown
 * request down to one output, open a BatchJob on it, feed it and call Finish. They differ in the
 * feeding: one runs the batch again, the other hands over statistics already gathered.
 */
#include "lab/lab_export.h"

#include <memory>

#include "quillane/job.h"

namespace quillane {
namespace {

// The request of the batch shown with no output but `name`, the one the export writes.
Request OneOutput(const Request& shown, std::optional<std::string> Request::*output,
                  const std::string& name) {
  Request request = shown;
  for (auto field : {&Request::csv, &Request::pointsCsv, &Request::plot, &Request::state,
                     &Request::saveExperiment, &Request::posteriorCsv})
    request.*field = std::nullopt;
  request.logs = false;
  // Set last, since the loop above clears this field with the others.
  request.*output = name;
  return request;
}

JobSetup LabSetup(const std::atomic<bool>& stop) {
  JobSetup setup;
  setup.spelling = Spelling::Keyword;
  setup.program = EngineProgram();
  setup.cancel = &stop;
  return setup;
}

}  // namespace

Result<> WriteRunsCsv(const Request& shown, std::uint64_t firstSeed, const std::string& name,
                      const std::atomic<bool>& stop, std::atomic<std::uint64_t>& written) {
  const Request request = OneOutput(shown, &Request::csv, name);
  Batch batch = BatchOf(request, firstSeed);
  batch.keepPoints = false;
  Result<std::unique_ptr<BatchJob>> job = BatchJob::Open(request, batch, LabSetup(stop));
  if (!job) return PassOn(job);
  // The count is stored relaxed because it only shows progress and orders no other data.
  if (Result<> ran = (*job)->Run(
          [&](std::uint64_t done) { written.store(done, std::memory_order_relaxed); }, stop);
      !ran) {
    // Once `stop` is set, whatever error Run gives is reported as the cancellation.
    if (stop) return Failed("writing " + name + " was cancelled");
    return ran;
  }
  return (*job)->Finish();
}

Result<> WritePointsCsv(const Request& shown, std::uint64_t firstSeed, const std::string& name,
                        const std::vector<BatchStatistics>& points, const std::atomic<bool>& stop) {
  const Request request = OneOutput(shown, &Request::pointsCsv, name);
  Result<std::unique_ptr<BatchJob>> job =
      BatchJob::Open(request, BatchOf(request, firstSeed), LabSetup(stop));
  if (!job) return PassOn(job);
  return Then((*job)->Take(points), [&] { return (*job)->Finish(); });
}

Result<> WriteWhole(OutputFile& file, std::string_view bytes) {
  // The commit is chained to the write, so a failed write returns its error and commits nothing.
  return Then(file.Write(bytes), [&] {
    OutputSet set;
    set.Add(file);
    return set.Commit();
  });
}

}  // namespace quillane
