#include "cli/command_files.h"

#include <cstdio>

#include "output/interrupts.h"

namespace quillane {

OutputFile* CommandFiles::Open(const std::optional<std::string>& target, bool placedByCommand) {
  if (!target) return nullptr;
  return files_.emplace_back(std::make_unique<OutputFile>(*target), placedByCommand).file.get();
}

OutputFile* CommandFiles::OpenStdout() {
  out_ = files_.emplace_back(std::make_unique<OutputFile>("-"), true).file.get();
  return out_;
}

std::string CommandFiles::Error() const {
  for (const auto& [file, placed] : files_)
    if (!file->Ok()) return file->Error();
  return {};
}

std::string CommandFiles::FailedWrite() const {
  const std::string error = Error();
  return error.empty() ? "cannot write stdout" : error;
}

int CommandFiles::Finish(const std::string& report, const std::function<std::string()>& lastStep) {
  if (out_) {
    out_->Write(report);
    if (!out_->Commit()) return ExitFailed(out_->Error());
  }
  if (CaughtSignal() != 0) return ExitInterrupted();
  if (lastStep) {
    if (const std::string error = lastStep(); !error.empty()) return ExitFailed(error);
  }
  for (const auto& [file, placed] : files_)
    if (!placed && !file->Commit()) return ExitFailed(file->Error());
  return ExitOk;
}

}  // namespace quillane
