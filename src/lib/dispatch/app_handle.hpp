#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/url_opener.hpp"

namespace pelko::commands::hosts {
class AppState;
}
namespace pelko::commands::shortcut {
class HotKeys;
}
namespace pelko::features::update {
struct ServiceSettings;
class UpdateState;
}

namespace pelko::lib {

// What the commands may reach of the running application, whichever front
// end (the desktop shell or the development server) carries the calls.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The managed state; null when none was registered.
  virtual commands::hosts::AppState* state() = 0;
  virtual shell::UrlOpener& url_opener() = 0;
  // Runs the task on the async runtime's worker threads without waiting for it.
  virtual void spawn(std::move_only_function<void()> task) = 0;
  // Where the update check goes and what it trusts.
  virtual const features::update::ServiceSettings& update_service() = 0;
  // The system-wide hot keys that `update_global_shortcut` swaps.
  virtual commands::shortcut::HotKeys& hot_keys() = 0;
  // Where the update check keeps its state when another process holds the store (`state()` is
  // null); null where this one does.
  virtual features::update::UpdateState* remote_update_state() { return nullptr; }
};

}  // namespace pelko::lib
