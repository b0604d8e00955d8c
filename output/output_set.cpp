#include "output/output_set.h"

#include <signal.h>

#include "output/interrupts.h"

namespace quillane {
namespace {

// Holds every signal that can be held for as long as it lives. A signal that arrives meanwhile
// is delivered when it ends: after the set is in place, or put back.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

void OutputSet::Add(OutputFile& file) {
  files_.push_back(&file);
}

Result<> OutputSet::Commit() {
  for (OutputFile* file : files_)
    if (!file->Prepare()) return Fail(file->Failure());
  const HeldSignals held;
  // A signal that came before the signals were held has set the flag by now.
  if (CaughtSignal() != 0) return Fail(InterruptedError());
  return PlaceAll();
}

Result<> OutputSet::PlaceAll() {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (beforePlacing_) beforePlacing_(i);
    if (files_[i]->Place()) continue;
    const std::unexpected<Error> error = files_[i]->Failure();
    for (std::size_t placed = i; placed-- > 0;) files_[placed]->PutBack();
    return Fail(error);
  }
  for (OutputFile* file : files_) file->Settle();
  return {};
}

std::unexpected<Error> OutputSet::Fail(std::unexpected<Error> error) {
  for (OutputFile* file : files_) file->Discard();
  return error;
}

}  // namespace quillane
