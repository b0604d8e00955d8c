/*
 * Holds the output files of a command from their creation until they are put in place. A command
 * opens its files, checks Error, writes, then calls Finish, which settles the report before the
 * files.
 */
#include "cli/command_files.h"

#include <cstdio>

#include "quillane/output.h"

namespace quillane {

OutputFile* CommandFiles::Open(const std::optional<std::string>& target) {
  if (!target) return nullptr;
  // Each file lives on the heap, so pointers handed out earlier stay valid when the vector grows.
  return files_.emplace_back(std::make_unique<OutputFile>(*target)).get();
}

OutputFile* CommandFiles::OpenStdout() {
  stdout_ = std::make_unique<OutputFile>("-");
  return stdout_.get();
}

std::string CommandFiles::Error() const {
  for (const auto& file : files_)
    if (!file->Ok()) return file->Error();
  if (stdout_ && !stdout_->Ok()) return stdout_->Error();
  return {};
}

std::string CommandFiles::FailedWrite() const {
  const std::string error = Error();
  return error.empty() ? "cannot write stdout" : error;
}

int CommandFiles::Finish(const std::string& report, const std::function<std::string()>& lastStep) {
  if (stdout_) {
    stdout_->Write(report);
    if (!stdout_->Commit()) return ExitFailed(stdout_->Error());
  }
  // Looked at after the report is out and before any file is put in place, so an interrupted
  // command leaves none of them.
  if (CaughtSignal() != 0) return ExitInterrupted();
  if (lastStep) {
    if (const std::string error = lastStep(); !error.empty()) return ExitFailed(error);
  }
  OutputSet set;
  for (const auto& file : files_) set.Add(*file);
  if (!set.Commit()) return ExitFailed(set.Error());
  return ExitOk;
}

}  // namespace quillane
