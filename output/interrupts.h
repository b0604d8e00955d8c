#pragma once

#include <atomic>

namespace quillane {

// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE set a flag instead of ending the program, so
// that a batch can stop cleanly and leave no partial file. A signal that lands on another thread
// is passed on to the calling thread, so that a write it is blocked in returns (the handlers do
// not restart interrupted calls). A signal that was ignored when the program started stays
// ignored. Returns the flag.
const std::atomic<bool>& CatchInterrupts();
// The first signal that set the flag, or 0.
int CaughtSignal();

}  // namespace quillane
