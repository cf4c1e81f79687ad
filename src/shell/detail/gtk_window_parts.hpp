#pragma once
// The toolkit objects behind a Window.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/restart_pacer.hpp"
#include "shell/window.hpp"

namespace pelko::shell::detail {
struct AppCore;
}

namespace pelko::shell {

struct Window::Parts {
  detail::AppCore* core = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkWidget* resize_edges = nullptr;  // none when the window has a frame or a fixed size
  std::string page_uri;  // what the view loads at start, and again after its web process ended
  RestartPacer restarts;
  guint reload_source = 0;
  // The web process's extension serves the page: reply texts go through it.
  bool reply_channel_ready = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  int x = 0, y = 0, width = 0, height = 0;
  // The last button press on the page, from which a move-drag starts.
  bool has_press = false;
  guint press_button = 0;
  gint press_root_x = 0, press_root_y = 0;
  guint32 press_time = 0;
};

}  // namespace pelko::shell

namespace pelko::shell::detail {

struct AppCore;

// The scheme under which the application's own content is served.
inline constexpr const char* app_scheme = "app";
inline constexpr const char* app_origin = "app://localhost";

bool is_app_uri(const char* uri);

// Makes the web view of a window: asset scheme, command bridge, page scripts, navigation policy.
WebKitWebView* create_web_view(AppCore& core, Window& window, bool transparent);

}  // namespace pelko::shell::detail
