#pragma once

#include <expected>
#include <string>

#include "commands/shortcut/shortcut.hpp"

namespace pelko::commands::shortcut {

// The system-wide hot-key facility, as the shortcut commands need it.
class HotKeys {
 public:
  virtual ~HotKeys() = default;
  // Errors carry the facility's own text.
  virtual std::expected<void, std::string> register_shortcut(const Shortcut& shortcut) = 0;
  virtual std::expected<void, std::string> unregister_shortcut(const Shortcut& shortcut) = 0;
};

}  // namespace pelko::commands::shortcut
