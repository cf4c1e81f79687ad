/*
 * Creates a tray icon as an Ayatana app indicator with a menu, and routes its clicks and menu
 * choices to the application's handlers. create checks and converts the RGBA image and writes it
 * as a PNG into a fresh instance folder. It then builds the GTK menu, makes the indicator through
 * new_tray_indicator, and starts a TrayBusWatch on the indicator's bus path. Parts is shared: the
 * TrayIcon owns it, while icon-event callbacks hold it weakly, so an event arriving after the icon
 * is gone is dropped. The destructor stops the bus watch first, then sets the indicator passive
 * and releases it and the menu.
 */
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/detail/app_core.hpp"
#include "shell/detail/tray_bus_watch.hpp"
#include "shell/detail/tray_icon.hpp"
#include "shell/detail/tray_indicator.hpp"
#include "shell/instance_folder.hpp"

namespace pelko::shell::detail {

struct TrayIcon::Parts {
  AppCore* core = nullptr;
  TrayIconSpec spec;
  std::string id;
  // Held for the icon's lifetime, because the indicator reads its image from the PNG written into
  // this folder.
  std::optional<InstanceFolder> icon_folder;
  std::string icon_file;
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
  std::unique_ptr<TrayBusWatch> bus_watch;
  // Each entry's Item address is the "activate" signal's user data; unique_ptr keeps that address
  // fixed as the vector grows.
  struct Item {
    Parts* parts;
    std::string id;
  };
  std::vector<std::unique_ptr<Item>> items;
};

namespace {

void on_item(GtkMenuItem*, gpointer data) {
  auto& item = *static_cast<TrayIcon::Parts::Item*>(data);
  // A menu choice reports the entry's id; with no handler set, it is ignored.
  if (item.parts->spec.on_menu_event) item.parts->spec.on_menu_event(item.parts->core->handle, item.id);
}

// Hands an event of the pointer over the icon, from either tray, to the icon's handler.
std::function<void(TrayIconEvent)> icon_events_of(const std::shared_ptr<TrayIcon::Parts>& parts) {
  return [weak = std::weak_ptr<TrayIcon::Parts>(parts)](TrayIconEvent event) {
    const auto target = weak.lock();
    if (!target || !target->spec.on_icon_event) return;
    // The tray id is filled in here, so neither event source needs to know it.
    event.tray_id = target->id;
    target->spec.on_icon_event(target->core->handle, event);
  };
}

using PixbufPtr = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;

// The tray image as a pixbuf with pixels of its own, or why it cannot be one.
std::expected<PixbufPtr, std::string> image_pixbuf(const TrayImage& image) {
  // Every pixel needs four bytes: a 16x16 image must have exactly 16*16*4 = 1024 bytes, so 1023
  // bytes or a 0x16 image is refused.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return std::unexpected("the tray image of " + std::to_string(image.width) + "x" +
                           std::to_string(image.height) + " pixels does not match its " +
                           std::to_string(image.rgba.size()) + " bytes");
  }
  // g_bytes_new copies the pixels, so the pixbuf does not depend on image.rgba staying alive.
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  PixbufPtr pixbuf(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height, image.width * 4),
      &g_object_unref);
  g_bytes_unref(bytes);
  return pixbuf;
}

// A tray host takes the indicator's image from a file named in an icon folder.
std::expected<void, std::string> write_icon(TrayIcon::Parts& parts, GdkPixbuf* pixbuf) {
  auto folder = InstanceFolder::make(g_get_tmp_dir(), tray_folder_prefix);
  if (!folder) return std::unexpected("cannot make the tray icon folder: " + folder.error());
  parts.icon_folder.emplace(std::move(*folder));
  // The file is named by the icon id, e.g. ".../app-tray-1.png".
  parts.icon_file = parts.icon_folder->path() + "/" + parts.id + ".png";
  GError* error = nullptr;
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
  // The bus watch is stopped first, so its filter is removed before the indicator is released.
  parts_->bus_watch.reset();
  if (parts_->indicator != nullptr) {
    app_indicator_set_status(parts_->indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(parts_->indicator);
  }
  if (parts_->menu != nullptr) {
    // Destroy alone would leave the reference taken by g_object_ref_sink in create; the unref
    // drops it.
    gtk_widget_destroy(parts_->menu);
    g_object_unref(parts_->menu);
  }
}

std::expected<std::unique_ptr<TrayIcon>, std::string> TrayIcon::create(AppCore& core, TrayIconSpec spec, int number) {
  auto parts = std::make_shared<Parts>();
  parts->core = &core;
  parts->spec = std::move(spec);
  // Identifier "notes" with number 2 gives "notes-tray-2"; an empty identifier gives "app-tray-2".
  parts->id = (core.context.identity.identifier.empty() ? std::string("app") : core.context.identity.identifier) +
             "-tray-" + std::to_string(number);
  // The TrayIcon exists before the steps that can fail, so an early return destroys it, and the
  // destructor's null checks release only what was made.
  auto tray = std::unique_ptr<TrayIcon>(new TrayIcon(std::move(parts)));
  Parts& p = *tray->parts_;
  const auto image = image_pixbuf(p.spec.image);
  if (!image) return std::unexpected(image.error());
  if (auto written = write_icon(p, image->get()); !written) return std::unexpected(written.error());

  p.menu = gtk_menu_new();
  // Sinks the menu's floating reference so this icon owns it.
  g_object_ref_sink(p.menu);
  for (const auto& entry : p.spec.menu) {
    auto& item = p.items.emplace_back(std::make_unique<Parts::Item>(Parts::Item{&p, entry.id}));
    GtkWidget* widget = gtk_menu_item_new_with_label(entry.text.c_str());
    g_signal_connect(widget, "activate", G_CALLBACK(on_item), item.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(p.menu), widget);
  }
  gtk_widget_show_all(p.menu);

  p.indicator = new_tray_indicator(p.id.c_str(), p.icon_folder->path().c_str(), image->get(), p.spec.tooltip.c_str(),
                                   icon_events_of(tray->parts_));
  if (p.indicator == nullptr) return std::unexpected(std::string("cannot create the tray indicator"));
  app_indicator_set_title(p.indicator, p.spec.tooltip.c_str());
  app_indicator_set_menu(p.indicator, GTK_MENU(p.menu));
  // start returns null without a session bus; the icon then works without the watch's clicks and
  // tooltip.
  p.bus_watch = TrayBusWatch::start(indicator_path(p.id), p.spec.tooltip, icon_events_of(tray->parts_));
  // Made active only once the menu and the bus watch are in place.
  app_indicator_set_status(p.indicator, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

}  // namespace pelko::shell::detail
