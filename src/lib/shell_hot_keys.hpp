#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "commands/shortcut/hot_keys.hpp"
#include "shell/global_shortcut.hpp"

namespace pelko::lib {

// The X keysym name of a key code: "KeyH" → "h", "Digit1" → "1", "F12" → "F12".
std::expected<std::string, std::string> keysym_name_for(std::string_view key_code);

// The shell's hot key for a parsed shortcut.
std::expected<shell::HotKey, std::string> to_hot_key(const commands::shortcut::Shortcut& shortcut);

// The shortcut commands' hot keys, grabbed through the shell's global-shortcut facility.
class ShellHotKeys final : public commands::shortcut::HotKeys {
 public:
  explicit ShellHotKeys(shell::GlobalShortcut& facility) : facility_(facility) {}

  std::expected<void, std::string> register_shortcut(const commands::shortcut::Shortcut& shortcut) override;
  std::expected<void, std::string> unregister_shortcut(const commands::shortcut::Shortcut& shortcut) override;

 private:
  shell::GlobalShortcut& facility_;
};

}  // namespace pelko::lib
