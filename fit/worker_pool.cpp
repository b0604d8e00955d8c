#include "fit/worker_pool.h"

#include <system_error>

namespace quillane::fit {

WorkerPool::WorkerPool(int workers) {
  // A thread the system cannot start (no memory for its stack, too many threads) leaves the pool
  // with fewer: the work is the same, only slower. Such a failure means the process is at a limit,
  // so half of the threads that did start are let go again, leaving room for the work's own
  // memory. This is the one place an exception is caught: std::thread reports nothing else.
  try {
    for (int w = 1; w < workers; ++w) helpers_.emplace_back([this, w] { Help(w); });
  } catch (const std::system_error&) {
    {
      std::lock_guard lock(mutex_);
      kept_ = static_cast<int>(helpers_.size()) / 2 + 1;
    }
    wake_.notify_all();
    helpers_.resize(static_cast<std::size_t>(kept_ - 1));
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  helpers_.clear();
}

void WorkerPool::Drain(int worker) {
  for (std::size_t i; (i = next_.fetch_add(1)) < count_;) (*work_)(worker, i);
}

void WorkerPool::Help(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return closing_ || worker >= kept_ || job_ != seen; });
      if (closing_ || worker >= kept_) return;
      seen = job_;
      ++busy_;
    }
    Drain(worker);
    {
      std::lock_guard lock(mutex_);
      --busy_;
    }
    done_.notify_one();
  }
}

void WorkerPool::Run(std::size_t count, const Work& work) {
  if (helpers_.empty() || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) work(0, i);
    return;
  }
  {
    // A helper that woke too late for the last job may still be leaving it.
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    work_ = &work;
    count_ = count;
    next_ = 0;
    ++job_;
  }
  wake_.notify_all();
  Drain(0);
  std::unique_lock lock(mutex_);
  // Every helper that joined this job has left it once busy_ is back to 0 and no item is left;
  // a helper that wakes later finds no item to take.
  done_.wait(lock, [&] { return busy_ == 0; });
}

}  // namespace quillane::fit
