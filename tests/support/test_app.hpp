#pragma once
// A running application for command tests: real state in a temporary folder,
// real async runtime, and a recording stand-in for the system's URL handler.

#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/hosts/app_state.hpp"
#include "commands/shortcut/hot_keys.hpp"
#include "features/update/service/service_settings.hpp"
#include "lib/dispatch/app_handle.hpp"
#include "lib/dispatch/invoke_handler.hpp"
#include "shell/task_pool.hpp"
#include "storage/config_file.hpp"
#include "support/temp_dir.hpp"

namespace pelko::testing {

class RecordingOpener final : public shell::UrlOpener {
 public:
  std::expected<void, std::string> open(std::string_view url) override {
    opened.emplace_back(url);
    if (failure) return std::unexpected(*failure);
    return {};
  }
  std::vector<std::string> opened;
  std::optional<std::string> failure;
};

// Records the hot keys it holds; `refusal` makes every registration fail with that text.
class RecordingHotKeys final : public commands::shortcut::HotKeys {
 public:
  std::expected<void, std::string> register_shortcut(const commands::shortcut::Shortcut& shortcut) override {
    if (refusal) return std::unexpected(*refusal);
    registered.push_back(shortcut);
    return {};
  }
  std::expected<void, std::string> unregister_shortcut(const commands::shortcut::Shortcut& shortcut) override {
    if (std::erase(registered, shortcut) == 0) return std::unexpected(std::string("not registered"));
    return {};
  }
  std::vector<commands::shortcut::Shortcut> registered;
  std::optional<std::string> refusal;
};

class TestApp final : public lib::AppHandle {
 public:
  // `app_dir` holds config.json, data/ and backups/; the system hosts file is `hosts` inside it.
  explicit TestApp(std::filesystem::path app_dir)
      : paths_{app_dir, (app_dir / "hosts").string()}, state_(paths_, storage::load_config(paths_)) {}

  commands::hosts::AppState* state() override { return &state_; }
  shell::UrlOpener& url_opener() override { return opener; }
  void spawn(std::move_only_function<void()> task) override { tasks_.spawn(std::move(task)); }
  const features::update::ServiceSettings& update_service() override { return update_settings; }
  commands::shortcut::HotKeys& hot_keys() override { return hot_keys_recorder; }

  const storage::AppPaths& paths() const { return paths_; }

  // Whether the dispatcher took the call, and its reply when it did.
  struct Outcome {
    bool handled = false;
    lib::Reply reply;
  };
  Outcome call(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    std::promise<lib::Reply> promise;
    auto answer = promise.get_future();
    lib::Invocation invocation{command, std::move(args),
                               [p = std::move(promise)](lib::Reply reply) mutable { p.set_value(std::move(reply)); },
                               *this};
    if (!lib::invoke_handler(invocation)) return {false, std::unexpected(nlohmann::json())};
    return {true, answer.get()};
  }
  // The parsed reply of a call that must succeed.
  nlohmann::json ok(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    const auto outcome = call(command, std::move(args));
    EXPECT_TRUE(outcome.handled) << command;
    if (!outcome.reply) {
      ADD_FAILURE() << command << " rejected: " << outcome.reply.error();
      return nullptr;
    }
    return nlohmann::json::parse(*outcome.reply);
  }
  // The rejection text of a call that must fail.
  std::string error(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    const auto outcome = call(command, std::move(args));
    EXPECT_TRUE(outcome.handled) << command;
    if (outcome.reply) {
      ADD_FAILURE() << command << " succeeded: " << *outcome.reply;
      return {};
    }
    return outcome.reply.error().get<std::string>();
  }
  // The reply's JSON text on success, the rejection's text otherwise.
  std::string reply_text(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    const auto outcome = call(command, std::move(args));
    if (!outcome.handled) return "<not handled>";
    return outcome.reply ? *outcome.reply : "rejected: " + outcome.reply.error().get<std::string>();
  }

  RecordingOpener opener;
  RecordingHotKeys hot_keys_recorder;
  features::update::ServiceSettings update_settings;  // no service unless a test names one

 private:
  storage::AppPaths paths_;
  commands::hosts::AppState state_;
  shell::TaskPool tasks_{2};
};

}  // namespace pelko::testing
