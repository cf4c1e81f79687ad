#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "shell/web_extension/page_through_display_loss.hpp"

namespace pelko::shell::web_extension {

void keep_page_through_display_loss() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  // The toolkit would end this process on the spot; after these handlers return, every call on
  // the lost display returns at once, and the process ends when the window's process does.
  XSetIOErrorHandler([](Display*) { return 0; });
  XSetIOErrorExitHandler(gdk_x11_display_get_xdisplay(display), [](Display*, void*) {}, nullptr);
}

}  // namespace pelko::shell::web_extension
