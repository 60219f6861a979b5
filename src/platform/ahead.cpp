#include "platform/ahead.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vzp {

void BackgroundThread() {
#ifdef __linux__
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

void AheadQueue::Add(std::unique_ptr<AheadJob> job) {
#ifdef __EMSCRIPTEN__
  return;
#endif
  std::lock_guard<std::mutex> l(m_);
  jobs_.push_back(std::move(job));
  // Asked once: the answer reads a file each time.
  static const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  if (workers_ < std::min(cores - 1, maxWorkers_) && workers_ < jobs_.size() - next_) {
    ++workers_;
    std::thread(&AheadQueue::Work, this).detach();
  }
}

AheadJob* AheadQueue::Claim() {
  while (next_ < jobs_.size()) {
    AheadJob* job = jobs_[next_++].get();
    if (job->started) continue;  // one a Take did itself
    job->started = true;
    return job;
  }
  return nullptr;
}

void AheadQueue::Run(AheadJob& job, std::unique_lock<std::mutex>& l) {
  l.unlock();
  job.Run();
  l.lock();
  job.done = true;
  ready_.notify_all();
}

void AheadQueue::Work() {
  BackgroundThread();
  std::unique_lock<std::mutex> l(m_);
  while (AheadJob* job = Claim()) Run(*job, l);
  --workers_;
}

}  // namespace vzp
