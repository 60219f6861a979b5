// Work done ahead: whoever takes a job gets it done, doing it itself when no
// worker has started it and helping with the others while one is at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ahead.h"

namespace {

struct Job : vzp::AheadJob {
  int id = 0;
  std::thread::id ranOn;
  std::atomic<bool> ran{false};
  std::atomic<bool>* waitFor = nullptr;  // if set: runs until that job has run (or 5 s)
  std::atomic<bool> running{false};
  void Run() override {
    running = true;
    ranOn = std::this_thread::get_id();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitFor && !*waitFor && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ran = true;
  }
};

Job* Add(vzp::AheadQueue& q, std::unique_ptr<Job> job, int id) {
  job->id = id;
  Job* raw = job.get();
  q.Add(std::move(job));
  return raw;
}

TEST(Ahead, WithoutWorkersTheTakerDoesEachJobItselfInAnyOrder) {
  vzp::AheadQueue q(0);
  std::vector<Job*> jobs;
  for (int i = 0; i < 3; ++i) jobs.push_back(Add(q, std::make_unique<Job>(), i));
  for (int i : {2, 0, 1}) {
    Job* got = q.Take<Job>([&](const Job& j) { return j.id == i; });
    ASSERT_EQ(got, jobs[static_cast<size_t>(i)]);
    EXPECT_TRUE(got->ran);
    EXPECT_EQ(got->ranOn, std::this_thread::get_id());
  }
  EXPECT_EQ(q.Take<Job>([](const Job&) { return true; }), nullptr) << "each job is taken once";
}

TEST(Ahead, WhileAWorkerIsAtTheJobTheTakerDoesTheNextOnes) {
  vzp::AheadQueue q(1);
  auto a = std::make_unique<Job>(), b = std::make_unique<Job>();
  a->waitFor = &b->ran;  // the first ends only once the second has run
  Job* first = Add(q, std::move(a), 0);
  Job* second = Add(q, std::move(b), 1);
  // The one worker starts on the first job.
  while (!first->running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Job* got = q.Take<Job>([](const Job& j) { return j.id == 0; });
  ASSERT_EQ(got, first);
  EXPECT_NE(first->ranOn, std::this_thread::get_id());
  EXPECT_TRUE(second->ran);
  EXPECT_EQ(second->ranOn, std::this_thread::get_id()) << "the taker did the second job while waiting";
  EXPECT_EQ(q.Take<Job>([](const Job& j) { return j.id == 1; }), second);
}

// Jobs that each wait (up to 2 s) until `want` of them run at once.
struct Together : vzp::AheadJob {
  static std::atomic<int> running, most, finished;
  int want = 0;
  void Run() override {
    const int now = ++running;
    for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (most < want && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --running;
    ++finished;
  }
};
std::atomic<int> Together::running{0}, Together::most{0}, Together::finished{0};

TEST(Ahead, AsManyWorkersAsAllowedWorkAtOnce) {
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const int allowed = static_cast<int>(std::min(cores - 1, 3u));
  vzp::AheadQueue q(3);
  for (int i = 0; i < 6; ++i) {
    auto job = std::make_unique<Together>();
    job->want = allowed;
    q.Add(std::move(job));
  }
  // Left to the workers alone (a taker would help).
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Together::finished < 6 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Together::most, allowed);
  for (int i = 0; i < 6; ++i) EXPECT_NE(q.Take<Together>([](const Together&) { return true; }), nullptr);
}

}  // namespace
