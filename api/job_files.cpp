/*
 * Checks that a job's outputs lead to different places, then holds them until the job ends with
 * Finish, which commits them, or with Discard. Standard output is kept apart from the files:
 * Finish writes the summary to it and commits it before the files, and Discard leaves it alone.
 */
#include "job_outputs.h"
#include "quillane/job.h"

namespace quillane {

Result<> CheckJobOutputs(const std::vector<JobOutput>& outputs, const JobSetup& setup, bool logs,
                         const std::vector<std::string>& packages) {
  std::vector<NamedOutput> given;
  // The logs go in under the name "-", so that they clash with an output that is itself given as
  // "-".
  if (logs) given.push_back({FieldName("logs", setup.spelling), "-", false});
  for (const auto& [field, target] : outputs)
    if (target) given.push_back({FieldName(field, setup.spelling), *target});
  for (const std::string& package : packages) given.push_back({"the data package", package});
  return CheckDistinctOutputs(given, setup.inputs);
}

OutputFile* JobFiles::Open(const std::optional<std::string>& target) {
  if (!target) return nullptr;
  return files_
      .emplace_back(std::make_unique<OutputFile>(*target, OutputFile::Temporary::Unnamed, cancel_))
      .get();
}

OutputFile* JobFiles::OpenStdout() {
  stdout_ = std::make_unique<OutputFile>("-");
  return stdout_.get();
}

Result<> JobFiles::Status() const {
  for (const auto& file : files_)
    if (Result<> status = file->Status(); !status) return status;
  if (stdout_) return stdout_->Status();
  return {};
}

std::unexpected<Error> JobFiles::FailedWrite() const {
  const Result<> status = Status();
  // When neither the files nor stdout_ hold an error, the failed write is put down to stdout.
  return Failed(status ? "cannot write stdout" : status.error().message);
}

Result<> JobFiles::Finish(const std::string& summary, const std::function<Result<>()>& lastStep) {
  if (stdout_) {
    if (Result<> written = Then(stdout_->Write(summary), [&] { return stdout_->Commit(); });
        !written)
      return Failed(written.error().message);
  }
  if (CaughtSignal() != 0) return InterruptedError();
  if (lastStep) {
    if (Result<> done = lastStep(); !done) {
      if (done.error().kind != ErrorKind::Interrupted) done.error().kind = ErrorKind::Failure;
      return done;
    }
  }
  OutputSet set;
  // The files are committed as one set after lastStep, so a signal or a failure before this point
  // leaves them uncommitted.
  for (const auto& file : files_) set.Add(*file);
  return set.Commit();
}

void JobFiles::Discard() {
  for (const auto& file : files_) file->Discard();
}

}  // namespace quillane
