#pragma once

#include <string>
#include <string_view>

#include "features/update/service/service_settings.hpp"
#include "lib/core_link/core_update_state.hpp"
#include "lib/dispatch/app_handle.hpp"
#include "lib/shell_hot_keys.hpp"
#include "shell/app.hpp"
#include "shell/url_opener.hpp"

namespace pelko::lib {

// The global-shortcut facility; running without it is a fault that ends the process.
shell::GlobalShortcut& global_shortcut_of(shell::App& app);

// What the commands reach of the desktop application, all of it owned by the shell.
class ShellAppHandle final : public AppHandle {
 public:
  ShellAppHandle(shell::App& app, features::update::ServiceSettings update_service);

  commands::hosts::AppState* state() override;
  shell::UrlOpener& url_opener() override { return opener_; }
  void spawn(std::move_only_function<void()> task) override;
  const features::update::ServiceSettings& update_service() override { return update_service_; }
  commands::shortcut::HotKeys& hot_keys() override { return hot_keys_; }
  features::update::UpdateState* remote_update_state() override { return &core_update_state_; }

 private:
  // Opens through the shell-opener facility, as the page's own links would.
  class FacilityOpener final : public shell::UrlOpener {
   public:
    explicit FacilityOpener(shell::App& app) : app_(app) {}
    std::expected<void, std::string> open(std::string_view url) override;

   private:
    shell::App& app_;
  };

  shell::App& app_;
  const features::update::ServiceSettings update_service_;
  FacilityOpener opener_;
  ShellHotKeys hot_keys_;
  CoreUpdateState core_update_state_;
};

}  // namespace pelko::lib
