// The crash tests' runs: only the planned SIGKILL counts as the kill.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

#include "commands/hosts/crash_run.hpp"

namespace pelko::testing {
namespace {

TEST(CrashRun, AnAbortOrACrashAtTheCallIsNoPlannedKill) {
  struct Case {
    std::string injected;
    int signal;
  };
  const Case cases[] = {{"SIGKILL", SIGKILL}, {"SIGABRT", SIGABRT}, {"SIGSEGV", SIGSEGV}};
  for (const auto& c : cases) {
    const HelperRun run = run_killed_at("/bin/sh", {"-c", "echo written"}, "write", 1, c.injected);
    EXPECT_EQ(run.signal, c.signal) << c.injected;
    EXPECT_EQ(run.killed(), c.signal == SIGKILL) << c.injected;
    if (c.signal == SIGKILL) {
      EXPECT_TRUE(expect_planned_end(run));
    } else {
      EXPECT_NONFATAL_FAILURE(expect_planned_end(run), "the helper ended with signal");
    }
  }
  // Run to its end: no kill, and a planned end only with exit code 0.
  EXPECT_TRUE(expect_planned_end(run_killed_at("/bin/sh", {"-c", "exit 0"}, "write", 1)));
  EXPECT_NONFATAL_FAILURE(expect_planned_end(run_killed_at("/bin/sh", {"-c", "exit 137"}, "write", 1)),
                          "the helper ended with exit code 137");
}

TEST(CrashRun, AHelperThatIsKilledAtEveryCallStopsAtTheBound) {
  int attempts = 0;
  EXPECT_NONFATAL_FAILURE(kill_at_each_call([&](int) { return ++attempts > 0; }), "still killed at call #");
  EXPECT_EQ(attempts, max_kills_per_family);
}

}  // namespace
}  // namespace pelko::testing
