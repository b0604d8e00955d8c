#pragma once

#include <atomic>

namespace quillane {

// From now on SIGINT and SIGTERM set a flag instead of ending the program, so that a batch can
// stop cleanly and leave no partial file. Returns the flag.
const std::atomic<bool>& CatchInterrupts();
// The signal that set the flag, or 0.
int CaughtSignal();

// A write past the file size limit fails with an error instead of ending the program.
void ReportFileSizeLimitAsWriteError();

}  // namespace quillane
