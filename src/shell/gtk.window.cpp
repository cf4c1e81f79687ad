/*
 * Implements pelko::shell::Window on GTK 3, with a WebKit view inside a top-level window, and the
 * factory that builds and wires both. The Window keeps its state in Parts: the widget and view
 * pointers, cached geometry and state flags, and the last pointer press on the view. GTK signal
 * handlers update Parts and pass changes to the core as WindowEvent values. On destruction they
 * null the pointers and the core forgets the Window from an idle callback. Every action method
 * first checks that the widget still exists and otherwise returns an error.
 */
#include <gdk/gdkx.h>

#include "shell/detail/app_core.hpp"
#include "shell/detail/gtk_resize_edges.hpp"
#include "shell/detail/gtk_window_parts.hpp"
#include "shell/detail/window_factory.hpp"

namespace pelko::shell {

namespace {

// The shared error for calls made after the widget was destroyed.
WindowResult gone() { return std::unexpected(std::string("the window is gone")); }

void emit(detail::AppCore& core, Window& window, WindowEventKind kind, bool state) {
  WindowEvent event(kind);
  event.state = state;
  core.emit_window_event(window, event);
}

// Runs when the window manager asks to close the window, for example from its close button.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Window*>(data)->close();
  return TRUE;  // close() destroys the window itself unless a listener kept it
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  auto& parts = window.parts();
  // Nulled first, so every later method reports a gone window and ~Window does not destroy the
  // widget again.
  parts.window = nullptr;
  parts.view = nullptr;
  parts.resize_edges = nullptr;
  emit(*parts.core, window, WindowEventKind::destroyed, false);
  // Dropping the Window here would pull it from under GTK's signal emission.
  struct Forget {
    detail::AppCore* core;
    Window* window;
  };
  // The idle source owns the Forget record and deletes it through its destroy function after the
  // single run.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer raw) -> gboolean {
        auto* forget = static_cast<Forget*>(raw);
        // The core drops the Window here, after the destroy emission has finished.
        forget->core->forget_window(*forget->window);
        return G_SOURCE_REMOVE;
      },
      new Forget{parts.core, &window}, [](gpointer raw) { delete static_cast<Forget*>(raw); });
}

gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  auto& parts = window.parts();
  // new_window_state is the whole state after the change, not only the bits that changed.
  const bool minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  const bool maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  if (parts.resize_edges != nullptr) {
    // Resize edges are shown only while the window is neither maximized nor fullscreen.
    const bool fills = (event->new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0;
    detail::show_resize_edges(parts.resize_edges, !fills);
  }
  // Events fire only on a real change, since window-state-event also arrives for other bits such
  // as focus or stickiness.
  if (minimized != parts.minimized) {
    parts.minimized = minimized;
    emit(*parts.core, window, WindowEventKind::minimized_changed, minimized);
  }
  if (maximized != parts.maximized) {
    parts.maximized = maximized;
    emit(*parts.core, window, WindowEventKind::maximized_changed, maximized);
  }
  return FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  // Serves both focus-in and focus-out, told apart by event->in; unlike the state handler it emits
  // on every event, even a repeated one.
  window.parts().focused = event->in != 0;
  emit(*window.parts().core, window, WindowEventKind::focus_changed, event->in != 0);
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  auto& parts = window.parts();
  // Size and position arrive together, and each event fires only when its own pair changed: going
  // from 800×600 at (10,10) to 800×600 at (40,10) emits moved with x 40 and no resized.
  if (event->width != parts.width || event->height != parts.height) {
    parts.width = event->width;
    parts.height = event->height;
    WindowEvent resized(WindowEventKind::resized);
    resized.width = event->width;
    resized.height = event->height;
    parts.core->emit_window_event(window, resized);
  }
  if (event->x != parts.x || event->y != parts.y) {
    parts.x = event->x;
    parts.y = event->y;
    WindowEvent moved(WindowEventKind::moved);
    moved.x = event->x;
    moved.y = event->y;
    parts.core->emit_window_event(window, moved);
  }
  return FALSE;
}

void on_map(GtkWidget*, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  emit(*window.parts().core, window, WindowEventKind::visibility_changed, true);
}

void on_unmap(GtkWidget*, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  emit(*window.parts().core, window, WindowEventKind::visibility_changed, false);
}

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& parts = static_cast<Window*>(data)->parts();
  // Records the last press on the view for start_dragging; FALSE lets the press still reach the
  // page.
  parts.has_press = true;
  parts.press_button = event->button;
  parts.press_root_x = static_cast<gint>(event->x_root);
  parts.press_root_y = static_cast<gint>(event->y_root);
  parts.press_time = event->time;
  return FALSE;
}

bool button_held(GtkWidget* widget, guint button) {
  GdkWindow* native = gtk_widget_get_window(widget);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  // GdkModifierType has masks only for buttons 1 to 5; any other button counts as not held.
  if (native == nullptr || pointer == nullptr || button < 1 || button > 5) return false;
  GdkModifierType state{};
  gdk_window_get_device_position(native, pointer, nullptr, nullptr, &state);
  // Button masks are consecutive bits, so button 3 tests GDK_BUTTON1_MASK << 2, which is
  // GDK_BUTTON3_MASK.
  return (state & (GDK_BUTTON1_MASK << (button - 1))) != 0;
}

GdkPixbuf* pixbuf_from(const Icon& icon) {
  // The data must be exactly width×height×4 bytes of RGBA: a 16×16 icon needs 1024 bytes, and any
  // other size returns null, so no icon is set.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) {
    return nullptr;
  }
  // The bytes are not copied, so icon.rgba must stay alive and unchanged as long as the pixbuf.
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

Window::Window(detail::AppCore& core, std::unique_ptr<Parts> parts, std::string label)
    : core_(core), parts_(std::move(parts)), label_(std::move(label)) {}

Window::~Window() {
  // A pending crash reload would otherwise fire with a pointer to this destroyed Window.
  if (parts_->reload_source != 0) g_source_remove(parts_->reload_source);
  if (parts_->window != nullptr) {
    // Disconnecting before destroying keeps on_destroy and the view's handlers from running
    // against a Window that is being deleted.
    g_signal_handlers_disconnect_by_data(parts_->window, this);
    g_signal_handlers_disconnect_by_data(parts_->view, this);
    gtk_widget_destroy(parts_->window);
  }
}

WindowResult Window::show() {
  if (parts_->window == nullptr) return gone();
  gtk_widget_show(parts_->window);
  return {};
}

WindowResult Window::hide() {
  if (parts_->window == nullptr) return gone();
  gtk_widget_hide(parts_->window);
  return {};
}

WindowResult Window::minimize() {
  if (parts_->window == nullptr) return gone();
  gtk_window_iconify(GTK_WINDOW(parts_->window));
  return {};
}

WindowResult Window::unminimize() {
  if (parts_->window == nullptr) return gone();
  gtk_window_deiconify(GTK_WINDOW(parts_->window));
  return {};
}

WindowResult Window::toggle_maximize() {
  if (parts_->window == nullptr) return gone();
  // Decides from the flag on_state last cached, not by asking the window manager.
  if (parts_->maximized) {
    gtk_window_unmaximize(GTK_WINDOW(parts_->window));
  } else {
    gtk_window_maximize(GTK_WINDOW(parts_->window));
  }
  return {};
}

WindowResult Window::set_focus() {
  if (parts_->window == nullptr) return gone();
  GdkWindow* native = gtk_widget_get_window(parts_->window);
  // A server timestamp makes window managers honour the activation even from a hidden state.
  const guint32 now = native != nullptr && GDK_IS_X11_WINDOW(native) ? gdk_x11_get_server_time(native) : GDK_CURRENT_TIME;
  gtk_window_present_with_time(GTK_WINDOW(parts_->window), now);
  return {};
}

WindowResult Window::start_dragging() {
  if (parts_->window == nullptr) return gone();
  // Fails when the view has never seen a press.
  if (!parts_->has_press) return std::unexpected(std::string("no pointer press to drag from"));
  // A click let go before the page asked would leave the window manager moving the window until
  // the next press, which it then takes: the second press of a double click on the title bar.
  if (!button_held(parts_->window, parts_->press_button)) return {};
  // The move starts from the recorded press position, button and time, so the window manager
  // anchors it where the button went down.
  gtk_window_begin_move_drag(GTK_WINDOW(parts_->window), static_cast<gint>(parts_->press_button), parts_->press_root_x,
                             parts_->press_root_y, parts_->press_time);
  return {};
}

WindowResult Window::close() {
  if (parts_->window == nullptr) return gone();
  // A listener can mark the event to keep the window open; only if none does is the widget
  // destroyed, and on_destroy then does the rest.
  WindowEvent event(WindowEventKind::close_requested);
  core_.emit_window_event(*this, event);
  if (!event.close_prevented()) gtk_widget_destroy(parts_->window);
  return {};
}

// Apart from visibility, these queries read flags cached by the handlers, which keep their last
// values after destruction.
bool Window::is_visible() const { return parts_->window != nullptr && gtk_widget_get_visible(parts_->window); }
bool Window::is_minimized() const { return parts_->minimized; }
bool Window::is_maximized() const { return parts_->maximized; }
bool Window::is_focused() const { return parts_->focused; }

std::string Window::title() const {
  if (parts_->window == nullptr) return {};
  const char* text = gtk_window_get_title(GTK_WINDOW(parts_->window));
  // A window whose title GTK reports as null gives an empty string.
  return text != nullptr ? text : "";
}

std::expected<std::uint64_t, std::string> Window::native_handle() const {
  if (parts_->window == nullptr) return std::unexpected(std::string("the window is gone"));
  GdkWindow* native = gtk_widget_get_window(parts_->window);
  // Only an X11 window has an XID; an unrealized widget has no GdkWindow, and another backend's
  // window is not an X11 one, so both give an error.
  if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return std::unexpected(std::string("the window has no X11 window"));
  return static_cast<std::uint64_t>(gdk_x11_window_get_xid(native));
}

namespace detail {

std::expected<std::unique_ptr<Window>, std::string> create_window(AppCore& core, const WindowConfig& config) {
  auto parts = std::make_unique<Window::Parts>();
  parts->core = &core;
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk_window = GTK_WINDOW(widget);
  parts->window = widget;
  gtk_window_set_title(gtk_window, config.title.c_str());
  gtk_window_set_default_size(gtk_window, config.width, config.height);
  // Hints are set only when a minimum is given; a zero on one side then leaves that side without a
  // minimum.
  if (config.min_width > 0 || config.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(gtk_window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (config.center) gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(gtk_window, config.decorations);
  gtk_window_set_resizable(gtk_window, config.resizable);
  gtk_window_set_deletable(gtk_window, config.closable);
  gtk_window_set_keep_above(gtk_window, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(gtk_window, config.skip_taskbar);
  gtk_window_set_focus_on_map(gtk_window, config.focus);
  if (GdkPixbuf* icon = pixbuf_from(core.context.default_icon)) {
    gtk_window_set_icon(gtk_window, icon);
    // The window holds its own reference to the icon, so this one is dropped.
    g_object_unref(icon);
  }
  if (config.transparent) {
    // Without an RGBA visual the window stays opaque; app-paintable is set either way.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
      gtk_widget_set_visual(widget, visual);
    }
    gtk_widget_set_app_paintable(widget, TRUE);
  }
  // The Window must exist before the view, because the view's handlers take its address as data.
  auto window = std::make_unique<Window>(core, std::move(parts), config.label);
  Window* self = window.get();
  WebKitWebView* view = create_web_view(core, *self, config.transparent);
  self->parts().view = view;
  // An undecorated resizable window has no frame to resize from, so the view is wrapped in resize
  // edges; otherwise it is the window's only child.
  if (!config.decorations && config.resizable) {
    self->parts().resize_edges = add_with_resize_edges(gtk_window, GTK_WIDGET(view));
  } else {
    gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view));
  }

  // Every handler gets self as data; ~Window disconnects them by that pointer.
  g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), self);
  g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), self);
  g_signal_connect(widget, "window-state-event", G_CALLBACK(on_state), self);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus), self);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus), self);
  g_signal_connect(widget, "configure-event", G_CALLBACK(on_configure), self);
  g_signal_connect(widget, "map", G_CALLBACK(on_map), self);
  g_signal_connect(widget, "unmap", G_CALLBACK(on_unmap), self);
  // Presses are taken from the view, where the page receives them, for start_dragging.
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), self);

  // One leading slash is dropped, so "/index.html" and "index.html" both give the origin plus
  // "/index.html".
  self->parts().page_uri =
      std::string(app_origin) + "/" + (config.page.starts_with('/') ? config.page.substr(1) : config.page);
  // page_uri is kept so on_web_process_terminated can reload the same page.
  webkit_web_view_load_uri(view, self->parts().page_uri.c_str());
  gtk_widget_show(GTK_WIDGET(view));
  if (config.maximized) gtk_window_maximize(gtk_window);
  if (config.fullscreen) gtk_window_fullscreen(gtk_window);
  // A window configured as not visible is created hidden and waits for show().
  if (config.visible) gtk_widget_show(widget);
  return window;
}

}  // namespace detail

}  // namespace pelko::shell
