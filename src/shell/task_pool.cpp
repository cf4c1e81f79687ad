/*
 * Runs tasks on worker threads that share one deque guarded by a mutex. spawn pushes a task and
 * wakes one worker. work pops a task under the lock and runs it outside the lock. The destructor
 * sets stopping_, takes the queue away and joins the workers.
 */
#include "shell/task_pool.hpp"

#include <algorithm>

namespace pelko::shell {

TaskPool::TaskPool(std::size_t workers) {
  workers_.reserve(std::max<std::size_t>(workers, 1));
  for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) {
    // Capturing this is valid because workers_ is declared last, so the mutex, condition variable
    // and queue already exist.
    workers_.emplace_back([this] { work(); });
  }
}

TaskPool::~TaskPool() {
  std::deque<std::move_only_function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Dropped tasks are destroyed when the destructor ends, after the joins and outside the lock.
    dropped.swap(queue_);
  }
  wake_.notify_all();
  workers_.clear();  // joins
}

void TaskPool::spawn(std::move_only_function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::work() {
  for (;;) {
    std::move_only_function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // stopping_ is checked before the queue, so tasks still queued at shutdown never run.
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (...) {
      // A failing task must not take the runtime down with it.
    }
  }
}

}  // namespace pelko::shell
