#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "shell/detail/app_core.hpp"
#include "shell/detail/display_loss.hpp"

namespace pelko::shell::detail {

namespace {

// The toolkit's own handler ends the process on the spot; returning lets Xlib go on to the exit
// handler below, after which every call on the lost display returns at once.
int carry_on(Display*) { return 0; }

void on_display_lost(Display*, void* data) {
  static_cast<AppCore*>(data)->display_lost = true;
  // Called deep inside the toolkit's event handling: the exit starts from the loop.
  g_idle_add(
      [](gpointer core) -> gboolean {
        static_cast<AppCore*>(core)->exit_after_page_finish(0);
        return G_SOURCE_REMOVE;
      },
      data);
}

}  // namespace

void exit_on_display_loss(AppCore& core) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  XSetIOErrorHandler(carry_on);
  XSetIOErrorExitHandler(gdk_x11_display_get_xdisplay(display), on_display_lost, &core);
}

bool display_answers(AppCore& core) {
  GdkDisplay* display = gdk_display_get_default();
  if (!core.display_lost && display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    XSync(gdk_x11_display_get_xdisplay(display), False);
  }
  return !core.display_lost;
}

}  // namespace pelko::shell::detail
