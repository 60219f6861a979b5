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
  bool started = false, done = false, taken = false;  // under the queue's lock
};

// Lowers the calling thread's priority: work ahead of need must not hold up
// the thread that shows the frames (nor the display's server).
void BackgroundThread();

// Starts a detached worker thread running fn(arg) with a small stack (the
// loaders need little; the default 8 MB each would take the address space
// of a game run under a limit). False with a message when it cannot be
// made: the caller carries on with the workers it has, or none.
bool StartWorker(void (*fn)(void*), void* arg);

// From now on at most `most` more worker threads are started, as on a
// machine that can start no more (tests of the loads without them).
void CapWorkerThreads(unsigned most);

// Worker threads a pool may start: a core is left to the caller, and never
// more than `most` (each costs address space, not only a core).
unsigned WorkerBudget(unsigned most);

// A few worker threads, leaving a core to the caller; they end when the
// queue is empty and start again for later jobs. Never freed: a worker may
// still be at it when the process ends. In the browser (no threads) Add does
// nothing and every load does its own work.
class AheadQueue {
 public:
  explicit AheadQueue(unsigned maxWorkers) : maxWorkers_(maxWorkers) {}
  void Add(std::unique_ptr<AheadJob> job);
  // The first job not yet taken that `match(const Job&)` accepts, marked
  // taken and done; nullptr when there is none. Rather than wait, the
  // caller does the job itself when no worker has started it, and helps
  // with the jobs after it while a worker is at it.
  template <class Job, class Match>
  Job* Take(Match match) {
    std::unique_lock<std::mutex> l(m_);
    for (auto& entry : jobs_) {
      AheadJob* const job = entry.get();  // stays put while the lock is let go
      Job* j = static_cast<Job*>(job);
      if (job->taken || !match(*j)) continue;
      job->taken = true;
      while (!job->done) {
        AheadJob* next = job->started ? Claim() : job;
        if (next) {
          next->started = true;
          Run(*next, l);
        } else {
          ready_.wait(l);
        }
      }
      return j;
    }
    return nullptr;
  }

 private:
  // Under the lock: the next job nobody has started, marked started.
  AheadJob* Claim();
  // Runs a started job outside the lock and marks it done.
  void Run(AheadJob& job, std::unique_lock<std::mutex>& l);
  void Work();
  std::mutex m_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<AheadJob>> jobs_;  // in the order added; one queue holds one kind
  size_t next_ = 0;
  unsigned workers_ = 0;
  const unsigned maxWorkers_;
};

}  // namespace vzp
