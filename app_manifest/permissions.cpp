/*
 * Builds the main window's permission set. A fixed table of facilities and their bare command
 * names is expanded into full command strings. One rule ties the set to local content and to the
 * main window's label. The label comes from the same constant main_window_config uses, so the
 * window and its permissions stay matched when it changes.
 */
#include "app_manifest/permissions.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

#include "app_manifest/window.hpp"

namespace pelko::app_manifest {
namespace {

// One table row: a facility name and the bare command names under it, later joined as
// "plugin:<facility>|<command>".
struct FacilityCommands {
  std::string_view facility;
  std::initializer_list<std::string_view> commands;
};

// Some commands are granted by two permissions; the rule is the same, so each appears once.
// clang-format off
const FacilityCommands allowed_commands[] = {
    {"app", {
        "bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
        "shell_version"
    }},
    {"dialog", {
        "ask", "confirm", "message", "open", "save"
    }},
    {"event", {
        "emit", "emit_to", "listen", "unlisten"
    }},
    {"global-shortcut", {
        "register", "unregister"
    }},
    {"image", {
        "from_bytes", "from_path", "new", "rgba", "size"
    }},
    {"menu", {
        "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
        "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
        "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
        "set_checked", "set_enabled", "set_icon", "set_text", "text"
    }},
    {"notification", {
        "batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
        "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
        "register_action_types", "register_listener", "remove_active", "request_permission", "show"
    }},
    {"path", {
        "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"
    }},
    {"resources", {
        "close"
    }},
    {"shell", {
        "open"
    }},
    {"store", {
        "clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload",
        "reset", "save", "set", "values"
    }},
    {"tray", {
        "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"
    }},
    {"webview", {
        "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"
    }},
    {"window", {
        "available_monitors", "close", "current_monitor", "cursor_position", "get_all_windows",
        "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
        "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
        "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
        "is_visible", "minimize", "monitor_from_point", "outer_position", "outer_size",
        "primary_monitor", "scale_factor", "set_focus", "show", "start_dragging", "theme", "title",
        "toggle_maximize", "unminimize"
    }},
};
// clang-format on

}  // namespace

// The result keeps the table's order: facilities as listed, and commands as listed within each.
// For example, the row {"shell", {"open"}} yields the single string "plugin:shell|open".
shell::PermissionSet main_window_permissions() {
  shell::PermissionSet set;
  for (const auto& [facility, commands] : allowed_commands) {
    for (const std::string_view command : commands) {
      // Each entry is a new string built by concatenation, so the set owns its text and does not
      // point into the table.
      set.commands.push_back("plugin:" + std::string{facility} + "|" + std::string{command});
    }
  }
  // Set after the loop. Its only window pattern is main_window_label, so adding a window with
  // another label also means adding its label here.
  set.rule = shell::PermissionRule{
      .local_content_only = true,
      .window_patterns = {std::string{main_window_label}},
  };
  return set;
}

}  // namespace pelko::app_manifest
