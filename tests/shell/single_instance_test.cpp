#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>

#include "shell/builder.hpp"
#include "shell/handover_socket.hpp"
#include "shell/single_instance.hpp"

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;

// A later launch of this test program; the running instance is played by a bare listener.
struct LaterLaunch : testing::Test {
  void SetUp() override {
    // The hand-over needs no display, so a later launch must get by without one.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    context.identity.identifier = "test.pelko.single-instance-" + std::to_string(::getpid());
  }
  std::string socket_name() const { return handover_socket_name(context.identity.identifier, ::getuid()); }

  Context context;
};

TEST_F(LaterLaunch, HandsOverWithoutADisplayAndEndsWithZero) {
  const auto running = HandoverListener::listen(socket_name());
  ASSERT_TRUE(running) << running.error().message;
  auto served = std::async(std::launch::async, [&] {
    std::optional<Handover> received;
    pollfd waiting{running->fd(), POLLIN, 0};
    if (::poll(&waiting, 1, 5000) == 1) {
      (void)running->serve_one([&](Handover handover) { received = std::move(handover); }, 5s);
    }
    return received;
  });
  auto app = Builder{}.plugin(SingleInstance({})).build(context);
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(app->run(), 0);
  const auto received = served.get();
  ASSERT_TRUE(received) << "the running instance got no hand-over";
  EXPECT_FALSE(received->args.empty());
}

TEST_F(LaterLaunch, GivesUpWithAnErrorWhenTheRunningInstanceNeverAnswers) {
  const auto hung = HandoverListener::listen(socket_name());
  ASSERT_TRUE(hung) << hung.error().message;
  const auto app = Builder{}.plugin(SingleInstance({}, 300ms)).build(context);
  ASSERT_FALSE(app) << "a later launch started beside a running instance";
  EXPECT_NE(app.error().find("hand-over"), std::string::npos) << app.error();
}

}  // namespace
}  // namespace pelko::shell
