#pragma once

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillane::fit {

// Threads that share out the items of one job after another; the calling thread works too, as
// worker 0. Which worker takes an item is left to chance, so the work of an item must depend on
// the item alone.
class WorkerPool {
 public:
  using Work = std::function<void(int worker, std::size_t item)>;

  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Workers() const { return static_cast<int>(helpers_.size()) + 1; }
  // Runs work(worker, i) for every i below count and returns when all are done.
  void Run(std::size_t count, const Work& work);

 private:
  void Help(int worker);
  void Drain(int worker);

  std::vector<std::jthread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const Work* work_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_ = 0;
  std::uint64_t job_ = 0;
  int busy_ = 0;
  int kept_ = INT_MAX;  // helpers numbered from here on leave
  bool closing_ = false;
};

}  // namespace quillane::fit
