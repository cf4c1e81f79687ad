#include "shell/detail/tray_indicator.hpp"

#include <gtk/gtk.h>

#include <algorithm>

// The stand-in is a GtkStatusIcon, as the indicator library's own is.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace pelko::shell::detail {
namespace {

constexpr const char* image_key = "pelko-tray-image";

struct PelkoTrayIndicator {
  AppIndicator parent;
};

struct PelkoTrayIndicatorClass {
  AppIndicatorClass parent_class;
};

G_DEFINE_TYPE(PelkoTrayIndicator, pelko_tray_indicator, APP_INDICATOR_TYPE)

void open_menu(GtkStatusIcon*, gpointer indicator) {
  if (GtkMenu* menu = app_indicator_get_menu(APP_INDICATOR(indicator))) gtk_menu_popup_at_pointer(menu, nullptr);
}

void open_menu_on_request(GtkStatusIcon* icon, guint, guint, gpointer indicator) { open_menu(icon, indicator); }

void follow_status(AppIndicator* indicator, const char*, gpointer icon) {
  gtk_status_icon_set_visible(GTK_STATUS_ICON(icon),
                              app_indicator_get_status(indicator) != APP_INDICATOR_STATUS_PASSIVE);
}

GdkPixbuf* image_of(gpointer indicator) {
  return static_cast<GdkPixbuf*>(g_object_get_data(G_OBJECT(indicator), image_key));
}

// The tray gives the icon its size; the image fills it, as an icon found by name in a folder does.
gboolean fit_image(GtkStatusIcon* icon, gint size, gpointer indicator) {
  if (size <= 0) return FALSE;
  GdkPixbuf* image = image_of(indicator);
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int longest = std::max(width, height);
  GdkPixbuf* fitted = longest == size ? GDK_PIXBUF(g_object_ref(image))
                                      : gdk_pixbuf_scale_simple(image, width * size / longest,
                                                                height * size / longest, GDK_INTERP_BILINEAR);
  gtk_status_icon_set_from_pixbuf(icon, fitted);
  g_object_unref(fitted);
  return TRUE;
}

GtkStatusIcon* make_status_icon(AppIndicator* indicator) {
  GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(image_of(indicator));
  gtk_status_icon_set_name(icon, app_indicator_get_id(indicator));
  if (const char* title = app_indicator_get_title(indicator)) gtk_status_icon_set_title(icon, title);
  follow_status(indicator, nullptr, icon);
  g_signal_connect_object(indicator, "new-status", G_CALLBACK(follow_status), icon, G_CONNECT_DEFAULT);
  g_signal_connect(icon, "activate", G_CALLBACK(open_menu), indicator);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(open_menu_on_request), indicator);
  g_signal_connect(icon, "size-changed", G_CALLBACK(fit_image), indicator);
  return icon;
}

void drop_status_icon(AppIndicator* indicator, GtkStatusIcon* icon) {
  g_signal_handlers_disconnect_by_data(indicator, icon);
  g_signal_handlers_disconnect_by_data(icon, indicator);
  gtk_status_icon_set_visible(icon, FALSE);
  g_object_unref(icon);
}

void pelko_tray_indicator_class_init(PelkoTrayIndicatorClass* type) {
  type->parent_class.fallback = make_status_icon;
  type->parent_class.unfallback = drop_status_icon;
}

void pelko_tray_indicator_init(PelkoTrayIndicator*) {}

}  // namespace

AppIndicator* new_tray_indicator(const char* id, const char* icon_folder, GdkPixbuf* image) {
  auto* indicator = APP_INDICATOR(g_object_new(pelko_tray_indicator_get_type(), "id", id, "category",
                                               "ApplicationStatus", "icon-name", id, "icon-theme-path", icon_folder,
                                               nullptr));
  g_object_set_data_full(G_OBJECT(indicator), image_key, g_object_ref(image), g_object_unref);
  return indicator;
}

}  // namespace pelko::shell::detail

G_GNUC_END_IGNORE_DEPRECATIONS
