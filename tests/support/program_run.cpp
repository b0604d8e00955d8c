/*
 * Runs a shell command and drains its standard output to the end before pclose waits for the
 * shell; the error file is read, then deleted, only after that wait.
 */
#include "program_run.h"

#include <sys/wait.h>

#include <cstdio>

#include "scratch.h"

namespace quillane::testing {

ProgramResult RunProgram(const std::string& command, const std::filesystem::path& errFile) {
  ProgramResult r;
  FILE* pipe = popen((command + " 2>" + errFile.string()).c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = Contents(errFile.string());
  std::filesystem::remove(errFile);
  return r;
}

}  // namespace quillane::testing
