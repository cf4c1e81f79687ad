#pragma once
// How soon a page whose web process ended is loaded again, so that a page that kills its process
// at every start is not restarted in a tight loop.

#include <algorithm>
#include <chrono>
#include <optional>

namespace pelko::shell {

class RestartPacer {
 public:
  using Clock = std::chrono::steady_clock;

  // A page that ran `settled` after its last restart starts again at once; each crash sooner
  // doubles the pause, from `first_pause` up to `longest_pause`.
  static constexpr std::chrono::milliseconds settled{std::chrono::seconds(60)};
  static constexpr std::chrono::milliseconds first_pause{std::chrono::seconds(1)};
  static constexpr std::chrono::milliseconds longest_pause{std::chrono::seconds(60)};

  // The pause before the page is loaded again after its process ended at `ended`.
  std::chrono::milliseconds pause_after_end(Clock::time_point ended) {
    if (!last_restart_ || ended - *last_restart_ >= settled) {
      pause_ = std::chrono::milliseconds(0);
    } else {
      pause_ = pause_.count() == 0 ? first_pause : std::min(pause_ * 2, longest_pause);
    }
    last_restart_ = ended + pause_;
    return pause_;
  }

 private:
  std::optional<Clock::time_point> last_restart_;
  std::chrono::milliseconds pause_{0};
};

}  // namespace pelko::shell
