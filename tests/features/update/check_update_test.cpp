/*
 * Tests check_update against a state whose in-memory config deliberately differs from the stored
 * file, with the fixture's server answering the check. They pin down which fields move between
 * file and memory: install_id, last check time and check interval come from the file or the reply,
 * while other settings such as theme and locale stay on their own side. A failed request changes
 * neither side. Checks that race each other, or race a settings save holding the file lock, keep
 * every write.
 */
#include "features/update/command/check_update.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "features/update/support/update_fixture.hpp"

namespace pelko::features::update {
namespace {

using testing::LoopbackHttpsServer;
using namespace std::chrono_literals;

class CheckUpdate : public testing::UpdateFixture {
 protected:
  // The state as start-up made it, deliberately unlike the file in the update fields.
  commands::hosts::AppState& state_with(model::AppConfig in_memory) {
    // Replaces any earlier state. The returned reference stays valid for the test because the
    // optional lives in the fixture.
    state_.emplace(paths, std::move(in_memory));
    return *state_;
  }

  // These values differ from the stored file in the tests below, such as interval 42 against the
  // file's 7200, so the assertions show which side each field came from.
  model::AppConfig memory_config() const {
    auto config = model::AppConfig::defaults(paths.system_hosts_path);
    config.install_id = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
    config.locale = "en-US";
    config.theme = "dark";
    config.min_update_check_interval_seconds = 42;
    return config;
  }

  std::optional<commands::hosts::AppState> state_;
};

// The last check was 1 s ago and the interval is 7200 s, so no request goes out. Even so, the
// file's install_id, check time and interval replace the memory's, while the file's theme "light"
// does not reach memory, which keeps "dark".
TEST_F(CheckUpdate, AThrottledCallStillTakesTheUpdateFieldsFromTheFile) {
  const auto last_check = now_plus(-1000ms);
  auto file = config_with(last_check, 7200);
  file.theme = "light";
  store(file);
  auto& state = state_with(memory_config());

  auto result = check_update(state, std::nullopt, settings);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_FALSE(result->checked);
  EXPECT_EQ(result->min_check_interval_seconds, 7200u);
  EXPECT_TRUE(server.requests().empty());

  auto expected = memory_config();
  expected.install_id = testing::test_install_id;
  expected.last_update_check_at = last_check;
  expected.min_update_check_interval_seconds = 7200;
  EXPECT_EQ(state.config().copy(), expected);
}

// With no previous check, the call sends a request carrying the in-memory locale en-US. The
// reply's interval 120 lands in both file and memory, and the file keeps its own theme rather than
// the memory's dark.
TEST_F(CheckUpdate, ACheckSendsTheLocaleInMemoryAndStoresItsValuesInBoth) {
  store(config_with(std::nullopt, 3600));
  server.reply(200, "OK", R"({"data":{"ok":true,"policy":{"min_check_interval_seconds":120}}})");
  auto& state = state_with(memory_config());

  auto result = check_update(state, false, settings);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_TRUE(result->checked);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_NE(server.requests()[0].bytes.find("\"locale\":\"en-US\""), std::string::npos);

  const auto file = storage::load_config(paths);
  ASSERT_TRUE(file.last_update_check_at);
  EXPECT_EQ(file.min_update_check_interval_seconds, 120u);
  EXPECT_EQ(file.theme, "system") << "the in-memory settings are not written";
  auto expected = memory_config();
  expected.install_id = testing::test_install_id;
  expected.last_update_check_at = file.last_update_check_at;
  expected.min_update_check_interval_seconds = 120;
  EXPECT_EQ(state.config().copy(), expected);
}

// A 503 reply yields a network error. Unlike the throttled case, not even the file's install_id is
// copied into memory, and the file is compared byte for byte against its earlier contents.
TEST_F(CheckUpdate, AFailedCheckLeavesStateAndFileAlone) {
  store(config_with(model::Timestamp(1'700'000'000, 0), 3600));
  const std::string before = config_bytes();
  server.reply(503, "Service Unavailable", "{}");
  auto& state = state_with(memory_config());

  auto result = check_update(state, true, settings);
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().display().starts_with("Network error: Check update: ")) << result.error().display();
  EXPECT_EQ(state.config().copy(), memory_config());
  EXPECT_EQ(config_bytes(), before);
}

TEST_F(CheckUpdate, TwoChecksAtOnceBothComplete) {
  store(config_with(std::nullopt, 3600));
  auto& state = state_with(memory_config());
  const auto before = model::Timestamp::now();

  std::optional<model::HostsResult<UpdateCheckResult>> first;
  std::optional<model::HostsResult<UpdateCheckResult>> second;
  {
    std::jthread a([&] { first = check_update(state, true, settings); });
    std::jthread b([&] { second = check_update(state, true, settings); });
  }
  ASSERT_TRUE(first && first->has_value());
  ASSERT_TRUE(second && second->has_value());
  EXPECT_TRUE((*first)->checked);
  EXPECT_TRUE((*second)->checked);
  EXPECT_EQ(server.requests().size(), 2u);

  // Whichever call wrote last, the stored and in-memory check times are no earlier than the test's
  // start, and the file's install_id survives on both sides.
  const auto file = storage::load_config(paths);
  ASSERT_TRUE(file.last_update_check_at);
  EXPECT_GE(*file.last_update_check_at, before);
  EXPECT_EQ(file.install_id, testing::test_install_id);
  const auto memory = state.config().copy();
  ASSERT_TRUE(memory.last_update_check_at);
  EXPECT_GE(*memory.last_update_check_at, before);
  EXPECT_EQ(memory.install_id, testing::test_install_id);
}

// Each of forty rounds has its own interval (100 + round) and theme. A check runs beside a save
// that reloads the file under its lock and rewrites only theme. Either order must leave both the
// save's theme and the reply's interval in the file, and the stored check time must rise strictly
// from round to round.
TEST_F(CheckUpdate, ChecksRacingSettingsSavesLoseNothing) {
  store(config_with(std::nullopt, 3600));
  auto& state = state_with(memory_config());
  std::optional<model::Timestamp> previous_check;

  for (int round = 0; round < 40; ++round) {
    const std::uint64_t interval = 100 + static_cast<std::uint64_t>(round);
    const std::string theme = "theme-" + std::to_string(round);
    server.reply(200, "OK",
                 R"({"data":{"ok":true,"policy":{"min_check_interval_seconds":)" + std::to_string(interval) + "}}}");
    model::HostsResult<void> saved;
    std::optional<model::HostsResult<UpdateCheckResult>> checked;
    {
      std::jthread check([&] { checked = check_update(state, true, settings); });
      // What a settings save does to the file: its own fields, over what the file holds.
      std::jthread save([&] {
        saved = storage::with_config_file_lock(paths, [&]() -> model::HostsResult<void> {
          auto config = storage::load_config_while_locked(paths);
          config.theme = theme;
          return storage::write_config(paths, config);
        });
      });
    }
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(checked && checked->has_value()) << (*checked).error().display();

    const auto file = storage::load_config(paths);
    EXPECT_EQ(file.theme, theme) << "round " << round;
    EXPECT_EQ(file.min_update_check_interval_seconds, interval) << "round " << round;
    ASSERT_TRUE(file.last_update_check_at);
    if (previous_check) {
      EXPECT_GT(*file.last_update_check_at, *previous_check) << "round " << round;
    }
    previous_check = file.last_update_check_at;
    EXPECT_EQ(state.config().copy().min_update_check_interval_seconds, interval) << "round " << round;
  }
}

}  // namespace
}  // namespace pelko::features::update
