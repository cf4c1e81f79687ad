#pragma once

#include <mutex>

namespace pelko::commands::hosts {

// A value that is only reached under its own lock.
template <class T>
class Guarded {
 public:
  template <class... Args>
  explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

  // Access for as long as the returned object lives.
  class Locked {
   public:
    explicit Locked(Guarded& owner) : lock_(owner.mutex_), value_(owner.value_) {}
    T& operator*() { return value_; }
    T* operator->() { return &value_; }

   private:
    std::unique_lock<std::mutex> lock_;
    T& value_;
  };

  Locked lock() { return Locked(*this); }

  // A copy taken under the lock.
  T copy() {
    std::lock_guard guard(mutex_);
    return value_;
  }

 private:
  std::mutex mutex_;
  T value_;
};

}  // namespace pelko::commands::hosts
