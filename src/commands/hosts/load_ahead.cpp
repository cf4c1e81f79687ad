/*
 * A one-shot handoff under one mutex: begin claims the load once, finish stores its result and
 * wakes waiters, and take waits for it, then empties it.
 */
#include "commands/hosts/load_ahead.hpp"

namespace pelko::commands::hosts {

bool LoadAhead::begin() {
  std::lock_guard lock(mutex_);
  if (phase_ != Phase::idle) return false;
  phase_ = Phase::running;
  return true;
}

void LoadAhead::finish(std::optional<Kept> kept) {
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::running) return;
    kept_ = std::move(kept);
    phase_ = Phase::done;
  }
  finished_.notify_all();
}

std::optional<LoadAhead::Kept> LoadAhead::take() {
  std::unique_lock lock(mutex_);
  // A take before any begin returns nothing at once and blocks every later begin.
  finished_.wait(lock, [&] { return phase_ != Phase::running; });
  phase_ = Phase::taken;
  return std::exchange(kept_, std::nullopt);
}

}  // namespace pelko::commands::hosts
