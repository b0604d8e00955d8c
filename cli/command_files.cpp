#include "cli/command_files.h"

#include <cstdio>

#include "quillane/output.h"

namespace quillane {

OutputFile* CommandFiles::Open(const std::optional<std::string>& target) {
  if (!target) return nullptr;
  return files_.emplace_back(std::make_unique<OutputFile>(*target)).get();
}

OutputFile* CommandFiles::OpenStdout() {
  stdout_ = std::make_unique<OutputFile>("-");
  return stdout_.get();
}

Result<> CommandFiles::Status() const {
  for (const auto& file : files_)
    if (Result<> status = file->Status(); !status) return status;
  if (stdout_) return stdout_->Status();
  return {};
}

std::string CommandFiles::FailedWrite() const {
  const Result<> status = Status();
  return status ? "cannot write stdout" : status.error().message;
}

int CommandFiles::Finish(const std::string& report, const std::function<Result<>()>& lastStep) {
  if (stdout_) {
    if (const Result<> written = Then(stdout_->Write(report), [&] { return stdout_->Commit(); });
        !written)
      return ExitFailed(written.error().message);
  }
  if (CaughtSignal() != 0) return ExitInterrupted();
  if (lastStep) {
    if (const Result<> done = lastStep(); !done) return ExitFailed(done.error().message);
  }
  OutputSet set;
  for (const auto& file : files_) set.Add(*file);
  if (const Result<> committed = set.Commit(); !committed)
    return ExitFailed(committed.error().message);
  return ExitOk;
}

}  // namespace quillane
