#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "shell/builder.hpp"
#include "shell/handover_socket.hpp"
#include "shell/private_folder.hpp"
#include "shell/single_instance.hpp"
#include "support/temp_dir.hpp"

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;

// A later launch of this test program; the running instance is played by a bare listener.
struct LaterLaunch : ::testing::Test {
  void SetUp() override {
    // The hand-over needs no display, so a later launch must get by without one.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::chmod(runtime.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    context.identity.identifier = "test.pelko.single-instance";
  }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

  // The files that a running instance holds.
  InstanceFiles running_instance() const {
    const auto folder = open_private_folder(context.identity.identifier, ::getuid(), folder_parents_of_this_process());
    EXPECT_TRUE(folder) << folder.error();
    return instance_files(folder.value_or(""));
  }

  pelko::testing::TempDir runtime;
  Context context;
};

TEST_F(LaterLaunch, HandsOverWithoutADisplayAndEndsWithZeroAlsoToAnInstanceStillStarting) {
  const auto files = running_instance();
  // The running instance holds the lock from the start and listens once it has started.
  for (const auto starting : {0ms, 300ms}) {
    const auto lock = InstanceLock::try_take(files.lock);
    ASSERT_TRUE(lock && *lock);
    auto served = std::async(std::launch::async, [&] {
      std::this_thread::sleep_for(starting);
      std::optional<Handover> received;
      const auto running = HandoverListener::listen(files.socket);
      pollfd waiting{running ? running->fd() : -1, POLLIN, 0};
      if (running && ::poll(&waiting, 1, 5000) == 1) {
        (void)running->serve_one([&](Handover handover) { received = std::move(handover); }, 5s);
      }
      return received;
    });
    auto app = Builder{}.plugin(SingleInstance({})).build(context);
    ASSERT_TRUE(app) << app.error();
    EXPECT_EQ(app->run(), 0);
    const auto received = served.get();
    ASSERT_TRUE(received) << "the running instance got no hand-over after starting for " << starting.count() << " ms";
    EXPECT_FALSE(received->args.empty());
  }
}

TEST_F(LaterLaunch, GivesUpWithAnErrorWhenTheRunningInstanceNeverAnswers) {
  const auto files = running_instance();
  const auto lock = InstanceLock::try_take(files.lock);
  ASSERT_TRUE(lock && *lock);
  const auto hung = HandoverListener::listen(files.socket);
  ASSERT_TRUE(hung) << hung.error();
  const auto app = Builder{}.plugin(SingleInstance({}, 300ms)).build(context);
  ASSERT_FALSE(app) << "a later launch started beside a running instance";
  EXPECT_NE(app.error().find("hand-over"), std::string::npos) << app.error();
}

}  // namespace
}  // namespace pelko::shell
