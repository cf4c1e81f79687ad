/*
 * Provides the application handle that command handlers get under the development server. It
 * carries the same state, a URL opener, a task pool and the update settings, and hot keys that
 * refuse every request.
 */
#pragma once

#include "commands/hosts/app_state.hpp"
#include "commands/shortcut/hot_keys.hpp"
#include "features/update/service/service_settings.hpp"
#include "lib/dispatch/app_handle.hpp"
#include "shell/task_pool.hpp"
#include "shell/url_opener.hpp"

namespace pelko::devserver {

// Without a display there is nothing to grab keys on; the page is told so.
class NoHotKeys final : public commands::shortcut::HotKeys {
 public:
  // Both calls refuse with the same message, whatever the shortcut.
  std::expected<void, std::string> register_shortcut(const commands::shortcut::Shortcut&) override {
    return std::unexpected(std::string("global shortcuts are not available in the development server"));
  }
  std::expected<void, std::string> unregister_shortcut(const commands::shortcut::Shortcut&) override {
    return std::unexpected(std::string("global shortcuts are not available in the development server"));
  }
};

// The application as the development server runs it: no window, same state and commands.
class DevAppHandle final : public lib::AppHandle {
 public:
  // The state is held by reference, so it must outlive this handle; the update settings are kept
  // as a const copy.
  DevAppHandle(commands::hosts::AppState& state, features::update::ServiceSettings update_service)
      : state_(state), update_service_(std::move(update_service)) {}

  commands::hosts::AppState* state() override { return &state_; }
  shell::UrlOpener& url_opener() override { return opener_; }
  // Handlers' background work goes to the pool owned here.
  void spawn(std::move_only_function<void()> task) override { tasks_.spawn(std::move(task)); }
  const features::update::ServiceSettings& update_service() override { return update_service_; }
  commands::shortcut::HotKeys& hot_keys() override { return hot_keys_; }

 private:
  commands::hosts::AppState& state_;
  const features::update::ServiceSettings update_service_;
  shell::GioUrlOpener opener_;
  NoHotKeys hot_keys_;
  shell::TaskPool tasks_{4};
};

}  // namespace pelko::devserver
