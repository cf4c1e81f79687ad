#pragma once

#include <string>

#include "commands/shortcut/hot_keys.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::shortcut {

// Swaps the registered shortcut. The old one is unregistered first, whatever
// happens to the new one; failures: "Invalid shortcut: {}", "Failed to register shortcut: {}".
model::HostsResult<void> update_global_shortcut(HotKeys& hot_keys, const std::string& old_shortcut,
                                                const std::string& new_shortcut);

// Registers the shortcut saved in the settings at start; every failure is dropped.
void register_saved_shortcut(HotKeys& hot_keys, const std::string& saved);

}  // namespace pelko::commands::shortcut
