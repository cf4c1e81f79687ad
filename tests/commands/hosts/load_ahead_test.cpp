// The hand-over of the start-up load's list to the first read.
#include "commands/hosts/load_ahead.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace pelko::commands::hosts {
namespace {

// A finished load's list with one group of the given name, so a test can tell which list a read
// received.
LoadAhead::Kept kept_named(std::string name) {
  LoadAhead::Kept kept;
  kept.groups.push_back(model::HostGroup::create(name));
  return kept;
}

TEST(LoadAhead, TheFirstReadWaitsForALoadUnderWayAndTakesItsList) {
  LoadAhead ahead;
  ASSERT_TRUE(ahead.begin());
  // The take runs on its own thread because it blocks while a begun load is unfinished.
  auto taken = std::async(std::launch::async, [&] { return ahead.take(); });
  EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  ahead.finish(kept_named("Loaded"));
  const auto kept = taken.get();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->groups.at(0).name, "Loaded");
  EXPECT_FALSE(ahead.take()) << "a list serves one read";
}

TEST(LoadAhead, NoLoadStartsOnceAReadHasCome) {
  LoadAhead ahead;
  // A take before any begin closes the hand-over. A later begin is refused, and a late finish
  // hands over nothing.
  EXPECT_FALSE(ahead.take());
  EXPECT_FALSE(ahead.begin());
  ahead.finish(kept_named("Late"));
  EXPECT_FALSE(ahead.take());
}

TEST(LoadAhead, AFailedLoadHandsOverNothing) {
  LoadAhead ahead;
  ASSERT_TRUE(ahead.begin());
  EXPECT_FALSE(ahead.begin()) << "one load only";
  // A failed load ends the wait with no list, so the first read must load for itself.
  ahead.finish(std::nullopt);
  EXPECT_FALSE(ahead.take());
}

}  // namespace
}  // namespace pelko::commands::hosts
