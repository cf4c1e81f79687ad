#pragma once

#include "shell/app.hpp"
#include "shell/global_shortcut.hpp"

namespace pelko::lib {

// A press of the shortcut shows the window (it never hides it); a release does nothing.
void on_global_shortcut(shell::App& app, const shell::HotKey& hot_key, shell::ShortcutState state);

}  // namespace pelko::lib
