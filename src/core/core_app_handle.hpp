#pragma once

#include "commands/hosts/app_state.hpp"
#include "commands/shortcut/hot_keys.hpp"
#include "features/update/service/service_settings.hpp"
#include "lib/dispatch/app_handle.hpp"
#include "shell/task_pool.hpp"
#include "shell/url_opener.hpp"

namespace pelko::core {

// The core runs no desktop command: links and the global shortcut belong to the desktop program,
// whose table takes those names before they could reach here.
class NoDesktop final : public shell::UrlOpener, public commands::shortcut::HotKeys {
 public:
  std::expected<void, std::string> open(std::string_view) override { return refused(); }
  std::expected<void, std::string> register_shortcut(const commands::shortcut::Shortcut&) override { return refused(); }
  std::expected<void, std::string> unregister_shortcut(const commands::shortcut::Shortcut&) override { return refused(); }

 private:
  static std::expected<void, std::string> refused() {
    return std::unexpected(std::string("the core has no desktop session"));
  }
};

// What the commands reach in the core: the store's state and a task pool of its own.
class CoreAppHandle final : public lib::AppHandle {
 public:
  CoreAppHandle(commands::hosts::AppState& state, features::update::ServiceSettings update_service)
      : state_(state), update_service_(std::move(update_service)) {}

  commands::hosts::AppState* state() override { return &state_; }
  shell::UrlOpener& url_opener() override { return no_desktop_; }
  void spawn(std::move_only_function<void()> task) override { tasks_.spawn(std::move(task)); }
  const features::update::ServiceSettings& update_service() override { return update_service_; }
  commands::shortcut::HotKeys& hot_keys() override { return no_desktop_; }

 private:
  commands::hosts::AppState& state_;
  const features::update::ServiceSettings update_service_;
  NoDesktop no_desktop_;
  shell::TaskPool tasks_{4};
};

}  // namespace pelko::core
