#pragma once

#include <string>

#include "commands/hosts/app_state.hpp"
#include "commands/shortcut/hot_keys.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::shortcut {

// Swaps the registered shortcut. The old one is unregistered first, whatever
// happens to the new one; failures: "Invalid shortcut: {}", "Failed to register shortcut: {}".
model::HostsResult<void> update_global_shortcut(HotKeys& hot_keys, const std::string& old_shortcut,
                                                const std::string& new_shortcut);

// Registers the saved shortcut at start; every failure is dropped.
void register_saved_shortcut(HotKeys& hot_keys, hosts::AppState& state);

}  // namespace pelko::commands::shortcut
