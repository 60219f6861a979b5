#include "platform/ahead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#ifndef __EMSCRIPTEN__
#include <pthread.h>
#endif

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

namespace {
std::atomic<unsigned> gWorkersLeft{~0u};  // how many more may start
}  // namespace

void CapWorkerThreads(unsigned most) { gWorkersLeft = most; }

bool StartWorker(void (*fn)(void*), void* arg) {
#ifdef __EMSCRIPTEN__
  (void)fn;
  (void)arg;
  return false;
#else
  // Enough for libpng and libvorbis (their deepest calls use a few tens of
  // kilobytes) with room to spare.
  constexpr size_t kStack = 512 * 1024;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, kStack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  struct Start {
    void (*fn)(void*);
    void* arg;
  };
  unsigned left = gWorkersLeft.load();
  while (left > 0 && !gWorkersLeft.compare_exchange_weak(left, left - 1)) {
  }
  Start* start = left > 0 ? new (std::nothrow) Start{fn, arg} : nullptr;
  pthread_t thread;
  int err = left == 0 ? EAGAIN : ENOMEM;
  if (start)
    err = pthread_create(&thread, &attr, [](void* p) -> void* {
      const Start s = *static_cast<Start*>(p);
      delete static_cast<Start*>(p);
      s.fn(s.arg);
      return nullptr;
    }, start);
  pthread_attr_destroy(&attr);
  if (err == 0) return true;
  delete start;
  // Said once: a pool that cannot grow tries again for each job.
  static bool told = false;
  if (!told)
    std::fprintf(stderr, "varko-zeel: cannot start a worker thread (%s); loading with fewer\n", std::strerror(err));
  told = true;
  return false;
#endif
}

unsigned WorkerBudget(unsigned most) {
  // Asked once: the answer reads a file each time.
  static const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  return std::min(cores - 1, most);
}

void AheadQueue::Add(std::unique_ptr<AheadJob> job) {
#ifdef __EMSCRIPTEN__
  return;
#endif
  std::lock_guard<std::mutex> l(m_);
  jobs_.push_back(std::move(job));
  if (workers_ < WorkerBudget(maxWorkers_) && workers_ < jobs_.size() - next_) {
    // Without it the job waits for its taker, who then does it itself.
    if (StartWorker([](void* q) { static_cast<AheadQueue*>(q)->Work(); }, this)) ++workers_;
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
  try {
    job.Run();
  } catch (const std::exception& e) {
    // A job reports its own failures; this is the last resort (out of
    // memory), so that a worker never takes the game down with it.
    std::fprintf(stderr, "varko-zeel: loading ahead failed: %s\n", e.what());
  }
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
