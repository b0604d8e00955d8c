/*
 * Takes a batch from its options to an exit status: choose the kernel, catch interrupts, open the
 * job, run it, finish it. The first step that fails ends the command with its error's status.
 */
#include "cli/batch_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "cli/command_job.h"
#include "cli/kernel_choice.h"
#include "cli/progress_bar.h"
#include "quillane/job.h"

namespace quillane {

int RunBatchCommand(const SimOptions& options, std::uint64_t firstSeed) {
  const Result<KernelChoice> kernel = ReadKernelChoice(std::getenv(KernelVariable));
  if (!kernel) return ExitWith(kernel.error());
  ApplyKernelChoice(*kernel);
  const std::atomic<bool>& stop = CatchInterrupts();
  Batch batch = BatchOf(options, firstSeed);
  // Has to be set before Open, which is given the batch.
  batch.lockstep = kernel->lockstep;
  const Result<std::unique_ptr<BatchJob>> job =
      BatchJob::Open(options, batch, CommandSetup(options));
  if (!job) return ExitWith(job.error());
  std::optional<ProgressBar> progress;
  // No bar when stderr is redirected, so a log file does not fill with its updates.
  if (!options.quiet && isatty(STDERR_FILENO)) progress.emplace(stderr, (*job)->Items().Size());
  const Result<> ran = (*job)->Run(
      [&](std::uint64_t done) {
        if (progress) progress->Update(done);
      },
      stop);
  // Cleared on success and failure alike, before the outcome is reported.
  if (progress) progress->Clear();
  if (!ran) return ExitWith(ran.error());
  return ExitOf((*job)->Finish());
}

}  // namespace quillane
