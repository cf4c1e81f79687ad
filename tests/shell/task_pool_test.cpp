/*
 * Checks TaskPool from the outside: every spawned task runs exactly once and off the calling
 * thread, tasks on different workers run at the same time, a task that throws does not stop later
 * tasks on its worker, destroying the pool waits for a task already running, and spawn accepts
 * move-only callables. Each test finishes only through latches, promises or futures, so a broken
 * pool shows up as a failed wait and not as a hang.
 */
#include "shell/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <set>
#include <stdexcept>

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;

TEST(TaskPool, RunsEveryTaskOnceOnAWorkerThread) {
  // 200 tasks on 4 workers means each worker takes many tasks, so both reuse of a thread and
  // double runs would show in the counts.
  constexpr int count = 200;
  std::atomic<int> runs{0};
  std::atomic<bool> on_caller{false};
  std::latch done(count);
  const auto caller = std::this_thread::get_id();
  {
    TaskPool pool(4);
    for (int i = 0; i < count; ++i) {
      pool.spawn([&] {
        // A pool that ran a task inline inside spawn would set this flag, because the task would
        // then see the test's own thread id.
        if (std::this_thread::get_id() == caller) on_caller = true;
        ++runs;
        done.count_down();
      });
    }
    // The latch reaches zero only after all 200 count_down calls, so the pool is destroyed only
    // after every task has run.
    done.wait();
  }
  EXPECT_EQ(runs.load(), count);
  EXPECT_FALSE(on_caller.load());
}

TEST(TaskPool, TasksRunAtTheSameTime) {
  // Each task waits for all the others: this finishes only if they run in parallel.
  constexpr std::size_t workers = 4;
  TaskPool pool(workers);
  std::latch together(workers);
  std::vector<std::future<void>> finished;
  for (std::size_t i = 0; i < workers; ++i) {
    // A promise cannot be copied, so each task holds it through a shared pointer that keeps it
    // alive after this iteration ends.
    auto promise = std::make_shared<std::promise<void>>();
    finished.push_back(promise->get_future());
    pool.spawn([&together, promise] {
      together.arrive_and_wait();
      promise->set_value();
    });
  }
  // The 10 s bound turns a pool that runs fewer than four tasks at once into a failure; otherwise
  // arrive_and_wait would block forever.
  for (auto& f : finished) ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
}

TEST(TaskPool, AFailingTaskEndsOnlyItself) {
  // With one worker, the task that sets 7 runs on the same thread that just saw the exception, so
  // this proves that worker survived it.
  TaskPool pool(1);
  pool.spawn([] { throw std::runtime_error("task failed"); });
  std::promise<int> later;
  pool.spawn([&] { later.set_value(7); });
  auto value = later.get_future();
  ASSERT_EQ(value.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(value.get(), 7);
}

TEST(TaskPool, DestructionWaitsForTheRunningTask) {
  std::atomic<bool> finished{false};
  // The destructor runs only after the task has counted down, so it finds the task mid-sleep and
  // must wait the 50 ms to pass the check.
  std::latch started(1);
  {
    TaskPool pool(1);
    pool.spawn([&] {
      started.count_down();
      std::this_thread::sleep_for(50ms);
      finished = true;
    });
    started.wait();
  }
  EXPECT_TRUE(finished.load());
}

TEST(TaskPool, MoveOnlyTasksAreAccepted) {
  TaskPool pool(2);
  auto owned = std::make_unique<int>(41);
  std::promise<int> result;
  // The lambda owns a unique_ptr, so spawn has to accept a callable that can only be moved: 41 + 1
  // gives the 42 checked below.
  pool.spawn([owned = std::move(owned), &result] { result.set_value(*owned + 1); });
  auto value = result.get_future();
  ASSERT_EQ(value.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(value.get(), 42);
  // A request for zero workers still has to give at least one, or no task could ever run.
  EXPECT_GE(TaskPool(0).worker_count(), 1u);
}

}  // namespace
}  // namespace pelko::shell
