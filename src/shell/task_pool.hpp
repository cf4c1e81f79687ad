#pragma once
// The async task runtime: a fixed set of worker threads running queued tasks.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pelko::shell {

class TaskPool {
 public:
  // Starts `workers` threads (at least one).
  explicit TaskPool(std::size_t workers);
  // Tasks not yet started are dropped; running ones are waited for.
  ~TaskPool();

  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Queues a task without waiting for it. An exception escaping a task ends only that task.
  void spawn(std::move_only_function<void()> task);

  std::size_t worker_count() const { return workers_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::move_only_function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace pelko::shell
