#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/detail/app_core.hpp"
#include "shell/detail/tray_icon.hpp"
#include "shell/detail/tray_indicator.hpp"

namespace pelko::shell::detail {

struct TrayIcon::Parts {
  AppCore* core = nullptr;
  TrayIconSpec spec;
  std::string id;
  std::string icon_dir;
  std::string icon_file;
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
  GDBusConnection* bus = nullptr;
  guint bus_filter = 0;
  std::string item_path;  // the indicator's object path on the session bus
  struct Item {
    Parts* parts;
    std::string id;
  };
  std::vector<std::unique_ptr<Item>> items;
};

namespace {

void on_item(GtkMenuItem*, gpointer data) {
  auto& item = *static_cast<TrayIcon::Parts::Item*>(data);
  if (item.parts->spec.on_menu_event) item.parts->spec.on_menu_event(item.parts->core->handle, item.id);
}

// Reports a completed left click of the icon on the main loop.
void report_click(const std::weak_ptr<TrayIcon::Parts>& weak) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer raw) -> gboolean {
        const auto target = static_cast<std::weak_ptr<TrayIcon::Parts>*>(raw)->lock();
        if (target && target->spec.on_icon_event) {
          const TrayIconEvent event{TrayEventKind::click, MouseButton::left, ButtonState::up, target->id};
          target->spec.on_icon_event(target->core->handle, event);
        }
        return G_SOURCE_REMOVE;
      },
      new std::weak_ptr<TrayIcon::Parts>(weak),
      [](gpointer raw) { delete static_cast<std::weak_ptr<TrayIcon::Parts>*>(raw); });
}

// The indicator library answers no primary activation (a host sends `Activate` for a left click)
// and acts on a secondary one only through an item of the menu, so both are read off the bus as
// they arrive. `Activate` is answered here, since the library would refuse it as unknown.
GDBusMessage* watch_activation(GDBusConnection* bus, GDBusMessage* message, gboolean incoming, gpointer data) {
  const auto& weak = *static_cast<std::weak_ptr<TrayIcon::Parts>*>(data);
  if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
  const char* member = g_dbus_message_get_member(message);
  const char* path = g_dbus_message_get_path(message);
  const char* interface = g_dbus_message_get_interface(message);
  const auto parts = weak.lock();
  if (!parts || member == nullptr || path == nullptr || parts->item_path != path) return message;
  if (std::strcmp(member, "Activate") == 0 &&
      (interface == nullptr || std::strcmp(interface, "org.kde.StatusNotifierItem") == 0)) {
    report_click(weak);
    if ((g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED) == 0) {
      GDBusMessage* reply = g_dbus_message_new_method_reply(message);
      g_dbus_connection_send_message(bus, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
      g_object_unref(reply);
    }
    g_object_unref(message);
    return nullptr;
  }
  if (std::strcmp(member, "SecondaryActivate") == 0 || std::strcmp(member, "XAyatanaSecondaryActivate") == 0) {
    report_click(weak);
  }
  return message;
}

// The object path under which the indicator library publishes an indicator id.
std::string indicator_path(const std::string& id) {
  std::string clean = id;
  for (char& c : clean) {
    if (!g_ascii_isalnum(c)) c = '_';
  }
  return "/org/ayatana/NotificationItem/" + clean;
}

using PixbufPtr = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;

// The tray image as a pixbuf with pixels of its own, or why it cannot be one.
std::expected<PixbufPtr, std::string> image_pixbuf(const TrayImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return std::unexpected("the tray image of " + std::to_string(image.width) + "x" +
                           std::to_string(image.height) + " pixels does not match its " +
                           std::to_string(image.rgba.size()) + " bytes");
  }
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  PixbufPtr pixbuf(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height, image.width * 4),
      &g_object_unref);
  g_bytes_unref(bytes);
  return pixbuf;
}

// A tray host takes the indicator's image from a file named in an icon folder.
std::expected<void, std::string> write_icon(TrayIcon::Parts& parts, GdkPixbuf* pixbuf) {
  GError* error = nullptr;
  const std::unique_ptr<gchar, decltype(&g_free)> dir(g_dir_make_tmp("pelko-tray-XXXXXX", &error), &g_free);
  if (!dir) {
    std::string message = error->message;
    g_error_free(error);
    return std::unexpected("cannot make the tray icon folder: " + message);
  }
  parts.icon_dir = dir.get();
  parts.icon_file = parts.icon_dir + "/" + parts.id + ".png";
  if (!gdk_pixbuf_save(pixbuf, parts.icon_file.c_str(), "png", &error, nullptr)) {
    std::string message = error->message;
    g_error_free(error);
    return std::unexpected("cannot write the tray icon: " + message);
  }
  return {};
}

}  // namespace

TrayIcon::TrayIcon(std::shared_ptr<Parts> parts) : parts_(std::move(parts)) {}

TrayIcon::~TrayIcon() {
  if (parts_->bus != nullptr) {
    g_dbus_connection_remove_filter(parts_->bus, parts_->bus_filter);
    g_object_unref(parts_->bus);
  }
  if (parts_->indicator != nullptr) {
    app_indicator_set_status(parts_->indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(parts_->indicator);
  }
  if (parts_->menu != nullptr) {
    gtk_widget_destroy(parts_->menu);
    g_object_unref(parts_->menu);
  }
  if (!parts_->icon_file.empty()) g_remove(parts_->icon_file.c_str());
  if (!parts_->icon_dir.empty()) g_rmdir(parts_->icon_dir.c_str());
}

std::expected<std::unique_ptr<TrayIcon>, std::string> TrayIcon::create(AppCore& core, TrayIconSpec spec, int number) {
  auto parts = std::make_shared<Parts>();
  parts->core = &core;
  parts->spec = std::move(spec);
  parts->id = (core.context.identity.identifier.empty() ? std::string("app") : core.context.identity.identifier) +
             "-tray-" + std::to_string(number);
  auto tray = std::unique_ptr<TrayIcon>(new TrayIcon(std::move(parts)));
  Parts& p = *tray->parts_;
  const auto image = image_pixbuf(p.spec.image);
  if (!image) return std::unexpected(image.error());
  if (auto written = write_icon(p, image->get()); !written) return std::unexpected(written.error());

  p.menu = gtk_menu_new();
  g_object_ref_sink(p.menu);
  for (const auto& entry : p.spec.menu) {
    auto& item = p.items.emplace_back(std::make_unique<Parts::Item>(Parts::Item{&p, entry.id}));
    GtkWidget* widget = gtk_menu_item_new_with_label(entry.text.c_str());
    g_signal_connect(widget, "activate", G_CALLBACK(on_item), item.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(p.menu), widget);
  }
  gtk_widget_show_all(p.menu);

  p.indicator = new_tray_indicator(p.id.c_str(), p.icon_dir.c_str(), image->get());
  if (p.indicator == nullptr) return std::unexpected(std::string("cannot create the tray indicator"));
  app_indicator_set_title(p.indicator, p.spec.tooltip.c_str());
  app_indicator_set_menu(p.indicator, GTK_MENU(p.menu));
  p.item_path = indicator_path(p.id);
  p.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (p.bus != nullptr) {
    p.bus_filter = g_dbus_connection_add_filter(p.bus, watch_activation, new std::weak_ptr<Parts>(tray->parts_),
                                                [](gpointer raw) { delete static_cast<std::weak_ptr<Parts>*>(raw); });
  }
  app_indicator_set_status(p.indicator, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

}  // namespace pelko::shell::detail
