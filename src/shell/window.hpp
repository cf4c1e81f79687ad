#pragma once
// A top-level window holding one web view that shows the application's own content.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

struct _GtkWidget;
struct _WebKitWebView;

namespace pelko::shell {

namespace detail {
struct AppCore;
}

enum class WindowEventKind {
  close_requested,
  destroyed,
  focus_changed,       // state: focused
  visibility_changed,  // state: visible
  minimized_changed,   // state: minimized
  maximized_changed,   // state: maximized
  resized,             // width, height
  moved,               // x, y
};

class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  WindowEventKind kind() const { return kind_; }
  bool state = false;
  int x = 0, y = 0, width = 0, height = 0;

  // Keeps the window open; only meaningful for close_requested.
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

class Window;
using WindowEventHandler = std::function<void(Window& window, WindowEvent& event)>;

using WindowResult = std::expected<void, std::string>;

class Window {
 public:
  struct Parts;  // toolkit objects, known to the toolkit sources only
  Window(detail::AppCore& core, std::unique_ptr<Parts> parts, std::string label);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }

  WindowResult show();
  WindowResult hide();
  WindowResult minimize();
  WindowResult unminimize();
  WindowResult toggle_maximize();
  // Brings the window to the foreground with the keyboard focus.
  WindowResult set_focus();
  // Moves the window with the pointer, from the last button press on its page.
  WindowResult start_dragging();
  // Asks to close, as the window manager's close button does (listeners may prevent it).
  WindowResult close();

  bool is_visible() const;
  bool is_minimized() const;
  bool is_maximized() const;
  bool is_focused() const;
  std::string title() const;

  // The X11 window id once the window is realised.
  std::expected<std::uint64_t, std::string> native_handle() const;

  Parts& parts() { return *parts_; }

 private:
  detail::AppCore& core_;
  std::unique_ptr<Parts> parts_;
  std::string label_;
};

}  // namespace pelko::shell
