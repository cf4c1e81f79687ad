#pragma once
// The indicator behind a tray icon, with a stand-in of our own for a session without a tray host.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libayatana-appindicator/app-indicator.h>

namespace pelko::shell::detail {

// An indicator as app_indicator_new_with_path(id, id, application status, icon_folder) makes it.
// When the session has no tray host, its stand-in status icon shows `image` (which it keeps a
// reference to) at the size the notification area gives it and opens the indicator's menu on
// either click, as the library's own does; the library's looks the icon up by name, which loads
// the whole icon theme and decodes the icon file once more (about 2 MB that stay for the
// program's life).
AppIndicator* new_tray_indicator(const char* id, const char* icon_folder, GdkPixbuf* image);

}  // namespace pelko::shell::detail
