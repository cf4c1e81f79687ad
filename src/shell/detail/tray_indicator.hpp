#pragma once
// The indicator behind a tray icon, with a stand-in of our own for a session without a tray host.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libayatana-appindicator/app-indicator.h>

#include <functional>

#include "shell/tray.hpp"

namespace pelko::shell::detail {

// Called on the main loop with what the pointer did over the stand-in (its `tray_id` left empty).
using TrayPointerSink = std::function<void(TrayIconEvent event)>;

// An indicator as app_indicator_new_with_path(id, id, application status, icon_folder) makes it.
// When the session has no tray host, its stand-in status icon shows `image` (which it keeps a
// reference to) at the size the notification area gives it, shows `tooltip` on hover, reports each
// press, release and double click to `on_pointer`, and opens the indicator's menu on a left or right
// press, as the library's own does; the library's looks the icon up by name, which loads the whole
// icon theme and decodes the icon file once more (about 2 MB that stay for the program's life).
AppIndicator* new_tray_indicator(const char* id, const char* icon_folder, GdkPixbuf* image, const char* tooltip,
                                 TrayPointerSink on_pointer);

}  // namespace pelko::shell::detail
