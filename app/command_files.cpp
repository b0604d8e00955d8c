/*
 * Holds the output files of a command and turns its end into an exit status. Files are opened
 * first, Error tells whether one failed, and Finish commits them once the work is done.
 */
#include "app/command_files.h"

#include <signal.h>

#include <cstdio>

#include "output/interrupts.h"

namespace quillane {

int Interrupted() {
  const int signal = CaughtSignal();
  if (signal != SIGPIPE) std::fputs("quillane-sim: interrupted\n", stderr);
  return ExitSignalBase + signal;
}

int Failed(const std::string& message) {
  if (CaughtSignal() != 0) return Interrupted();
  std::fprintf(stderr, "quillane-sim: %s\n", message.c_str());
  return ExitFailure;
}

OutputFile* CommandFiles::Open(const std::optional<std::string>& target) {
  if (!target) return nullptr;
  // The file lives behind a unique_ptr, so the returned pointer stays valid as more files are
  // opened.
  return files_.emplace_back(std::make_unique<OutputFile>(*target)).get();
}

OutputFile* CommandFiles::OpenStdout() {
  out_ = files_.emplace_back(std::make_unique<OutputFile>("-")).get();
  return out_;
}

std::string CommandFiles::Error() const {
  for (const auto& file : files_)
    if (!file->Ok()) return file->Error();
  return {};
}

std::string CommandFiles::FailedWrite() const {
  const std::string error = Error();
  return error.empty() ? "cannot write stdout" : error;
}

int CommandFiles::Finish(const std::string& report) {
  if (out_) {
    out_->Write(report);
    if (!out_->Commit()) return Failed(out_->Error());
  }
  // Standard output goes first and a signal is checked for next, so either problem leaves the
  // other files uncommitted.
  if (CaughtSignal() != 0) return Interrupted();
  for (const auto& file : files_)
    if (file.get() != out_ && !file->Commit()) return Failed(file->Error());
  return ExitOk;
}

}  // namespace quillane
