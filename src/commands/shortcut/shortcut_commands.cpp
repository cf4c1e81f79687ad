/*
 * Swaps or restores the global shortcut through the HotKeys interface, parsing each text with
 * parse_shortcut. Failed unregistering and a failed start-up registration are dropped; only a new
 * shortcut that does not parse or register is reported.
 */
#include "commands/shortcut/shortcut_commands.hpp"

namespace pelko::commands::shortcut {

model::HostsResult<void> update_global_shortcut(HotKeys& hot_keys, const std::string& old_shortcut,
                                                const std::string& new_shortcut) {
  if (!old_shortcut.empty()) {
    // An old text that does not parse is skipped, and a failed unregister is ignored.
    if (auto old = parse_shortcut(old_shortcut)) (void)hot_keys.unregister_shortcut(*old);
  }
  if (new_shortcut.empty()) return {};
  auto parsed = parse_shortcut(new_shortcut);
  if (!parsed) return std::unexpected(model::HostsError::invalid_input("Invalid shortcut: " + new_shortcut));
  if (auto registered = hot_keys.register_shortcut(*parsed); !registered) {
    return std::unexpected(model::HostsError::invalid_input("Failed to register shortcut: " + registered.error()));
  }
  return {};
}

void register_saved_shortcut(HotKeys& hot_keys, const std::string& saved) {
  if (saved.empty()) return;
  if (auto parsed = parse_shortcut(saved)) (void)hot_keys.register_shortcut(*parsed);
}

}  // namespace pelko::commands::shortcut
