/*
 * Turns errors and caught signals into a status for the caller to return, with a line on stderr
 * that starts with the stored program name. ExitWith sorts an error by its kind; failures pass
 * through ExitFailed, which asks CaughtSignal() before it prints the message.
 */
#include "cli/exit_status.h"

#include <signal.h>

#include <cstdio>

#include "quillane/output.h"

namespace quillane {
namespace {

std::string& Name() {
  static std::string name;
  return name;
}

}  // namespace

void SetProgramName(std::string_view name) {
  Name() = name;
}

const std::string& ProgramName() {
  return Name();
}

void PrintError(std::string_view message) {
  // The precision bounds the print, as a string_view need not end in a null byte.
  std::fprintf(stderr, "%s: %.*s\n", Name().c_str(), static_cast<int>(message.size()),
               message.data());
}

int ExitStatusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Usage:
      return ExitUsage;
    case ErrorKind::Interrupted:
      return ExitSignalBase + CaughtSignal();
    case ErrorKind::Failure:
      break;
  }
  return ExitFailure;
}

int ExitInterrupted() {
  const int signal = CaughtSignal();
  if (signal != SIGPIPE) PrintError("interrupted");
  // SIGINT is 2 on Linux, so Ctrl-C gives 128 + 2 = 130.
  return ExitSignalBase + signal;
}

int ExitFailed(std::string_view message) {
  if (CaughtSignal() != 0) return ExitInterrupted();
  PrintError(message);
  return ExitFailure;
}

int ExitWith(const Error& error) {
  if (error.kind == ErrorKind::Interrupted) return ExitInterrupted();
  if (error.kind == ErrorKind::Failure) return ExitFailed(error.message);
  PrintError(error.message);
  return ExitUsage;
}

}  // namespace quillane
