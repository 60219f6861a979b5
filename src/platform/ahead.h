// Private to the platform layer: loading work done ahead of the call that
// needs it (the pictures and sounds of start-up, made while the window
// opens). The caller later takes each job back, waiting for it if a worker
// is still at it, and does what the load itself must do at its own moment:
// the warnings, the handle.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vzp {

struct AheadJob {
  virtual ~AheadJob() = default;
  // On a worker thread: must touch nothing shared.
  virtual void Run() = 0;
  bool done = false, taken = false;  // under the queue's lock
};

// A few worker threads, leaving a core to the caller; they end when the
// queue is empty and start again for later jobs. Never freed: a worker may
// still be at it when the process ends. In the browser (no threads) Add does
// nothing and every load does its own work.
// Lowers the calling thread's priority: work ahead of need must not hold up
// the thread that shows the frames (nor the display's server).
void BackgroundThread();

class AheadQueue {
 public:
  explicit AheadQueue(unsigned maxWorkers) : maxWorkers_(maxWorkers) {}
  void Add(std::unique_ptr<AheadJob> job);
  // The first job not yet taken that `match(const Job&)` accepts, marked
  // taken and waited for; nullptr when there is none.
  template <class Job, class Match>
  Job* Take(Match match) {
    std::unique_lock<std::mutex> l(m_);
    for (auto& job : jobs_) {
      Job* j = static_cast<Job*>(job.get());
      if (job->taken || !match(*j)) continue;
      job->taken = true;
      ready_.wait(l, [&] { return job->done; });
      return j;
    }
    return nullptr;
  }

 private:
  void Work();
  std::mutex m_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<AheadJob>> jobs_;  // in the order added; one queue holds one kind
  size_t next_ = 0;
  unsigned workers_ = 0;
  const unsigned maxWorkers_;
};

}  // namespace vzp
