// The desktop program's side of its core, against the real core in a folder of the test's own.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include "features/update/service/update_service.hpp"
#include "features/update/support/update_fixture.hpp"
#include "lib/core_link/core_client.hpp"
#include "lib/core_link/core_update_state.hpp"
#include "support/temp_dir.hpp"

namespace pelko::lib {
namespace {

// A copy of the core keeps its files beside itself: in the test's folder.
std::filesystem::path core_copy_in(const testing::TempDir& dir) {
  const auto copy = dir / "pelko-hosts-core";
  // copy_file refuses a target that already exists. Each fixture has a fresh TempDir, so a single
  // copy per test succeeds.
  std::filesystem::copy_file(PELKO_CORE_EXECUTABLE, copy);
  return copy;
}

std::vector<pid_t> processes_of(const std::filesystem::path& executable) {
  std::vector<pid_t> found;
  // Each process's exe link is compared with the copy's path, so only cores started from this
  // test's copy are counted. Links that cannot be read go into the error code, not an exception,
  // and give an empty path that never matches.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path() / "exe", error) == executable) {
      found.push_back(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
    }
  }
  return found;
}

// Turns the callback call into a blocking one. Capturing the promise by reference holds because
// get() waits here until the callback has set it.
shell::Reply reply_of(CoreClient& client, const std::string& name) {
  std::promise<shell::Reply> promise;
  auto answer = promise.get_future();
  client.call(name, "{}", [&promise](shell::Reply reply) { promise.set_value(std::move(reply)); });
  return answer.get();
}

class CoreLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip message gives the reason: the test starts the core as root's plain child.
    if (::geteuid() != 0) GTEST_SKIP() << "starts the core as root's plain child";
  }
  testing::TempDir dir_;
  // dir_ is declared before core_ and so is built first. core_copy_in depends on that order.
  std::filesystem::path core_ = core_copy_in(dir_);
};

TEST_F(CoreLink, ASecondCoreOnTheStoreIsRefusedNamingTheUserWhoHoldsIt) {
  CoreClient first(CoreStarter(core_, true, std::nullopt));
  // The first core must answer, and so hold the store, before the second one starts.
  ASSERT_TRUE(reply_of(first, "get_groups").has_value());

  CoreClient second(CoreStarter(core_, true, std::nullopt));
  std::promise<CoreUnavailable> refused;
  second.on_unavailable([&refused](CoreUnavailable why) { refused.set_value(std::move(why)); });
  const auto rejected = reply_of(second, "get_groups");
  // The refused core's exit code and message come through on_unavailable, and the pending call is
  // rejected as well.
  const CoreUnavailable why = refused.get_future().get();
  EXPECT_FALSE(rejected.has_value());
  EXPECT_EQ(why.exit_code, exit_core_refused);
  EXPECT_EQ(why.message,
            "Pelko Hosts is already running for the user root, and its files can be used by one user at a time. "
            "Close it there first.");

  // The program is ending: later calls start no core (nor prompt) again.
  const auto later = reply_of(second, "get_groups");
  ASSERT_FALSE(later.has_value());
  EXPECT_EQ(later.error(), why.message);
  // Still only the first core runs, so the refusal started no further core.
  EXPECT_EQ(processes_of(core_).size(), 1u);
}

TEST_F(CoreLink, ACoreThatDiesDuringACallRejectsItAndTheNextCallStartsAnother) {
  CoreClient client(CoreStarter(core_, true, std::nullopt));
  bool unavailable = false;
  client.on_unavailable([&unavailable](CoreUnavailable) { unavailable = true; });
  ASSERT_TRUE(reply_of(client, "get_groups").has_value());
  const auto cores = processes_of(core_);
  ASSERT_EQ(cores.size(), 1u);

  // Stopped, it takes the call and never answers; then it dies.
  ::kill(cores.front(), SIGSTOP);
  std::promise<shell::Reply> promise;
  auto answer = promise.get_future();
  client.call("get_groups", "{}", [&promise](shell::Reply reply) { promise.set_value(std::move(reply)); });
  ::kill(cores.front(), SIGKILL);
  const shell::Reply lost = answer.get();
  ASSERT_FALSE(lost.has_value());
  EXPECT_EQ(lost.error(),
            "The part of Pelko Hosts that changes the hosts file ended before it answered; the command may not have "
            "been carried out. Try again.");

  const auto again = reply_of(client, "add_group");
  // A missing-key error can only come from a live core parsing the arguments, which shows a new
  // core was started.
  EXPECT_EQ(again.error(), "invalid args `name` for command `add_group`: command add_group missing required key name")
      << "a new core answers";
  // A death after the core was ready does not reach on_unavailable.
  EXPECT_FALSE(unavailable);
  const auto now = processes_of(core_);
  ASSERT_EQ(now.size(), 1u);
  // The core answering now is a different process from the one killed.
  EXPECT_NE(now.front(), cores.front());
}

TEST(CoreConnection, AReplyForACallNotWaitingIsDroppedAndTheWaitingOneGetsItsOwn) {
  auto pair = core_channel::make_socket_pair();
  ASSERT_TRUE(pair.has_value());
  // The child plays the core over its end of the socket pair. It sends ready with id 0, then a
  // value for an id that was never called (call->id + 100), then the real answer.
  const pid_t fake_core = ::fork();
  ASSERT_GE(fake_core, 0);
  if (fake_core == 0) {
    // A core that answers a call nobody made before the one it was asked.
    const core_channel::FrameSocket socket(std::move(pair->second));
    (void)socket.send(core_channel::Frame{core_channel::FrameKind::ready, 0, "", "", {}});
    auto received = socket.receive();
    const auto* call = std::get_if<core_channel::Frame>(&received);
    if (call == nullptr) ::_exit(1);
    (void)socket.send(core_channel::Frame{core_channel::FrameKind::value, call->id + 100, "", "\"stray\"", {}});
    (void)socket.send(core_channel::Frame{core_channel::FrameKind::value, call->id, "", "\"own\"", {}});
    ::_exit(0);
  }
  // The parent drops its copy of the child's end, so the socket closes once the child exits and
  // CoreEnd is delivered.
  pair->second = platform::UniqueFd();
  std::promise<CoreEnd> ended;
  CoreConnection connection(StartedCore{std::move(pair->first), fake_core, false},
                            [](int) { return CoreUnavailable{exit_core_refused, "never ready"}; },
                            [&ended](CoreEnd end) { ended.set_value(std::move(end)); });
  std::promise<shell::Reply> promise;
  connection.call("get_groups", "{}", [&promise](shell::Reply reply) { promise.set_value(std::move(reply)); });
  const shell::Reply reply = promise.get_future().get();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, "\"own\"");
  // This wait returns only after the fake core has exited.
  EXPECT_FALSE(ended.get_future().get().unavailable) << "it was ready, so its end is no start-up failure";
}

// The desktop program asks the service itself; the core keeps the check's state in its files.
class CoreUpdateCheck : public testing::UpdateFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "starts the core as root's plain child";
  }
  std::filesystem::path core_ = core_copy_in(dir);
};

TEST_F(CoreUpdateCheck, TheExchangeRunsHereAndItsStateLandsInTheCoresConfig) {
  // The service's reply sets a 7200-second minimum between checks, which the core must store in
  // its config.
  server.reply(200, "OK", R"({"data":{"ok":true,"policy":{"min_check_interval_seconds":7200}}})");
  CoreClient client(CoreStarter(core_, true, std::nullopt));
  // CoreUpdateState keeps the update-check state in the core through the client, not in this
  // process.
  CoreUpdateState state(client);

  const auto checked = features::update::run_update_check(state, false, settings);
  ASSERT_TRUE(checked.has_value()) << checked.error().display();
  EXPECT_TRUE(checked->checked);
  ASSERT_EQ(server.requests().size(), 1u);
  // The config is read straight from disk, to see what the core itself wrote.
  const auto stored = storage::load_config(paths);
  ASSERT_TRUE(stored.last_update_check_at.has_value());
  EXPECT_EQ(stored.min_update_check_interval_seconds, 7200u);
  EXPECT_NE(server.requests().front().bytes.find(stored.install_id), std::string::npos)
      << "the install id sent is the one the core keeps";

  // A second check right away falls inside the 7200 seconds, so it is not made and no request is
  // sent.
  const auto throttled = features::update::run_update_check(state, false, settings);
  ASSERT_TRUE(throttled.has_value()) << throttled.error().display();
  EXPECT_FALSE(throttled->checked);
  EXPECT_EQ(server.requests().size(), 1u) << "a throttled check asks nothing";
}

}  // namespace
}  // namespace pelko::lib
