/*
 * Defines an AppIndicator subclass whose fallback and unfallback class hooks build and tear down a
 * GtkStatusIcon. new_tray_indicator creates the object and attaches the image, the tooltip and a
 * pointer sink as object data under the keys below. make_status_icon and the signal handlers read
 * that data back, and the status icon itself sits under icon_key while it exists. Presses and
 * releases on the icon, and releases over the icon that the open menu receives, become
 * TrayIconEvent values passed to the sink. drop_status_icon removes the connections made for the
 * icon before releasing it.
 */
#include "shell/detail/tray_indicator.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

// The stand-in is a GtkStatusIcon, as the indicator library's own is.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace pelko::shell::detail {
namespace {

// Each handler here finds its per-indicator data through these keys, so a renamed key has to
// change in every place that reads or writes it.
constexpr const char* image_key = "pelko-tray-image";
constexpr const char* tooltip_key = "pelko-tray-tooltip";
constexpr const char* sink_key = "pelko-tray-pointer-sink";
constexpr const char* icon_key = "pelko-tray-status-icon";

// Instance and class add no fields; the subclass exists so that class_init can override the
// parent's fallback hooks.
struct PelkoTrayIndicator {
  AppIndicator parent;
};

struct PelkoTrayIndicatorClass {
  AppIndicatorClass parent_class;
};

// Generates pelko_tray_indicator_get_type and needs the class_init and init functions defined
// further down.
G_DEFINE_TYPE(PelkoTrayIndicator, pelko_tray_indicator, APP_INDICATOR_TYPE)

std::optional<MouseButton> button_of(const GdkEventButton* event) {
  // Only the three standard buttons map to a MouseButton; any other button number gives nullopt,
  // and report then drops the event.
  switch (event->button) {
    case GDK_BUTTON_PRIMARY: return MouseButton::left;
    case GDK_BUTTON_MIDDLE: return MouseButton::middle;
    case GDK_BUTTON_SECONDARY: return MouseButton::right;
    default: return std::nullopt;
  }
}

void report(gpointer indicator, TrayEventKind kind, const GdkEventButton* event, ButtonState state) {
  const auto button = button_of(event);
  const auto* sink = static_cast<TrayPointerSink*>(g_object_get_data(G_OBJECT(indicator), sink_key));
  // Nothing is sent unless the button is known, the sink entry exists and it holds a callable; the
  // last field of the event is value-initialised.
  if (button && sink != nullptr && *sink) (*sink)(TrayIconEvent{kind, *button, state, {}});
}

// Left to the icon's default handling, which opens the menu on a left or right press.
gboolean on_icon_press(GtkStatusIcon*, GdkEventButton* event, gpointer indicator) {
  // A double click arrives as a GDK_BUTTON_PRESS for each click followed by a GDK_2BUTTON_PRESS,
  // so the sink sees click, click, double_click, all down; triple presses are not reported.
  if (event->type == GDK_BUTTON_PRESS) report(indicator, TrayEventKind::click, event, ButtonState::down);
  if (event->type == GDK_2BUTTON_PRESS) report(indicator, TrayEventKind::double_click, event, ButtonState::down);
  return FALSE;
}

gboolean on_icon_release(GtkStatusIcon*, GdkEventButton* event, gpointer indicator) {
  // Every release is reported as a click going up, whatever the event type, and FALSE again keeps
  // the default handling.
  report(indicator, TrayEventKind::click, event, ButtonState::up);
  return FALSE;
}

// A menu opened by the press holds the pointer, so the release over the icon comes to the menu.
gboolean on_menu_release(GtkWidget*, GdkEventButton* event, gpointer indicator) {
  // The icon is found through the indicator because the menu handler gets only the indicator as
  // data; once drop_status_icon clears the key this is null and nothing is reported.
  auto* icon = static_cast<GtkStatusIcon*>(g_object_get_data(G_OBJECT(indicator), icon_key));
  GdkRectangle area{};
  if (icon != nullptr && gtk_status_icon_get_geometry(icon, nullptr, &area, nullptr)) {
    // The pointer's root position, truncated, becomes a 1×1 rectangle, so the hit test is an
    // intersection: icon area {100,0,24,24} and pointer (110.6, 5.2) give {110,5,1,1}, which
    // intersects.
    const GdkRectangle point{static_cast<int>(event->x_root), static_cast<int>(event->y_root), 1, 1};
    if (gdk_rectangle_intersect(&area, &point, nullptr)) report(indicator, TrayEventKind::click, event, ButtonState::up);
  }
  return FALSE;
}

void open_menu(GtkStatusIcon*, gpointer indicator) {
  GtkMenu* menu = app_indicator_get_menu(APP_INDICATOR(indicator));
  if (menu == nullptr) return;
  // Disconnecting first keeps a single handler on the menu however often it opens; without it one
  // release would be reported once per earlier opening.
  g_signal_handlers_disconnect_by_func(menu, reinterpret_cast<gpointer>(on_menu_release), indicator);
  g_signal_connect(menu, "button-release-event", G_CALLBACK(on_menu_release), indicator);
  // With no trigger event GTK uses the current event, if any, to place the menu.
  gtk_menu_popup_at_pointer(menu, nullptr);
}

// popup-menu passes a button and a time that open_menu does not need, so both signals share one
// path.
void open_menu_on_request(GtkStatusIcon* icon, guint, guint, gpointer indicator) { open_menu(icon, indicator); }

// Runs once at creation and on every new-status; the icon is hidden only for the passive status,
// shown for active and attention.
void follow_status(AppIndicator* indicator, const char*, gpointer icon) {
  gtk_status_icon_set_visible(GTK_STATUS_ICON(icon),
                              app_indicator_get_status(indicator) != APP_INDICATOR_STATUS_PASSIVE);
}

GdkPixbuf* image_of(gpointer indicator) {
  return static_cast<GdkPixbuf*>(g_object_get_data(G_OBJECT(indicator), image_key));
}

// The tray gives the icon its size; the image fills it, as an icon found by name in a folder does.
gboolean fit_image(GtkStatusIcon* icon, gint size, gpointer indicator) {
  // A non-positive size is skipped and the icon keeps its current image.
  if (size <= 0) return FALSE;
  GdkPixbuf* image = image_of(indicator);
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int longest = std::max(width, height);
  // The longer side is scaled to the tray's size with integer division, keeping the aspect ratio:
  // 64×32 at size 24 becomes 24×12. An image already that size gets an extra reference instead, so
  // the unref below balances both branches.
  GdkPixbuf* fitted = longest == size ? GDK_PIXBUF(g_object_ref(image))
                                      : gdk_pixbuf_scale_simple(image, width * size / longest,
                                                                height * size / longest, GDK_INTERP_BILINEAR);
  gtk_status_icon_set_from_pixbuf(icon, fitted);
  // The icon holds its own reference to the pixbuf, so this function's reference is dropped at
  // once.
  g_object_unref(fitted);
  return TRUE;
}

GtkStatusIcon* make_status_icon(AppIndicator* indicator) {
  GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(image_of(indicator));
  gtk_status_icon_set_name(icon, app_indicator_get_id(indicator));
  if (const char* title = app_indicator_get_title(indicator)) gtk_status_icon_set_title(icon, title);
  const auto* tooltip = static_cast<const std::string*>(g_object_get_data(G_OBJECT(indicator), tooltip_key));
  if (tooltip != nullptr && !tooltip->empty()) gtk_status_icon_set_tooltip_text(icon, tooltip->c_str());
  g_object_set_data(G_OBJECT(indicator), icon_key, icon);
  // Called directly once so the first visibility matches the current status before any new-status
  // signal arrives.
  follow_status(indicator, nullptr, icon);
  // Connected with the icon as object, so the connection also goes away if the icon is finalized.
  g_signal_connect_object(indicator, "new-status", G_CALLBACK(follow_status), icon, G_CONNECT_DEFAULT);
  g_signal_connect(icon, "activate", G_CALLBACK(open_menu), indicator);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(open_menu_on_request), indicator);
  g_signal_connect(icon, "button-press-event", G_CALLBACK(on_icon_press), indicator);
  g_signal_connect(icon, "button-release-event", G_CALLBACK(on_icon_release), indicator);
  g_signal_connect(icon, "size-changed", G_CALLBACK(fit_image), indicator);
  return icon;
}

void drop_status_icon(AppIndicator* indicator, GtkStatusIcon* icon) {
  // Every handler made for the icon used the icon or the indicator as data, including the release
  // handler open_menu left on the menu, so disconnecting by data removes them.
  g_signal_handlers_disconnect_by_data(indicator, icon);
  g_signal_handlers_disconnect_by_data(icon, indicator);
  if (GtkMenu* menu = app_indicator_get_menu(indicator)) g_signal_handlers_disconnect_by_data(menu, indicator);
  // The key is cleared before the unref so no later handler reaches a freed icon through it.
  g_object_set_data(G_OBJECT(indicator), icon_key, nullptr);
  // Hidden explicitly, so the tray stops showing it whether or not this is the last reference.
  gtk_status_icon_set_visible(icon, FALSE);
  g_object_unref(icon);
}

void pelko_tray_indicator_class_init(PelkoTrayIndicatorClass* type) {
  // The parent class calls these when it switches to and from a status icon.
  type->parent_class.fallback = make_status_icon;
  type->parent_class.unfallback = drop_status_icon;
}

void pelko_tray_indicator_init(PelkoTrayIndicator*) {}

}  // namespace

AppIndicator* new_tray_indicator(const char* id, const char* icon_folder, GdkPixbuf* image, const char* tooltip,
                                 TrayPointerSink on_pointer) {
  // The indicator looks up its icon by the id inside icon_folder; the pixbuf stored below is used
  // only on the status-icon path.
  auto* indicator = APP_INDICATOR(g_object_new(pelko_tray_indicator_get_type(), "id", id, "category",
                                               "ApplicationStatus", "icon-name", id, "icon-theme-path", icon_folder,
                                               nullptr));
  // Each entry has a destroy function, so the image reference, the tooltip copy and the sink are
  // freed when the indicator is finalized or the key is reset.
  g_object_set_data_full(G_OBJECT(indicator), image_key, g_object_ref(image), g_object_unref);
  // tooltip must not be null, since building a std::string from a null pointer is undefined.
  g_object_set_data_full(G_OBJECT(indicator), tooltip_key, new std::string(tooltip),
                         [](gpointer raw) { delete static_cast<std::string*>(raw); });
  g_object_set_data_full(G_OBJECT(indicator), sink_key, new TrayPointerSink(std::move(on_pointer)),
                         [](gpointer raw) { delete static_cast<TrayPointerSink*>(raw); });
  return indicator;
}

}  // namespace pelko::shell::detail

G_GNUC_END_IGNORE_DEPRECATIONS
