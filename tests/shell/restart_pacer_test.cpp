#include <gtest/gtest.h>

#include "shell/restart_pacer.hpp"

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;

TEST(RestartPacer, RestartsAtOnceThenBacksOffWhileThePageKeepsEndingAndForgetsOnceItRan) {
  RestartPacer pacer;
  auto now = RestartPacer::Clock::time_point{} + 1h;
  // Ends each time as soon as it is loaded again.
  std::vector<long> pauses;
  for (int crash = 0; crash < 10; ++crash) {
    const auto pause = pacer.pause_after_end(now);
    pauses.push_back(std::chrono::duration_cast<std::chrono::seconds>(pause).count());
    now += pause + 200ms;
  }
  EXPECT_EQ(pauses, (std::vector<long>{0, 1, 2, 4, 8, 16, 32, 60, 60, 60}));

  // A page that ran a minute since its restart is a fresh start; just short of it is not.
  now += 60s;
  EXPECT_EQ(pacer.pause_after_end(now), 0ms);
  now += 59s;
  EXPECT_EQ(pacer.pause_after_end(now), 1s);
}

}  // namespace
}  // namespace pelko::shell
