#include "shell/detail/cpu_rendering.hpp"

#include <glib.h>

namespace pelko::shell::detail {

void prefer_cpu_rendering() {
  constexpr gboolean keep_users_value = FALSE;
  g_setenv("GDK_GL", "disable", keep_users_value);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", keep_users_value);
  // Shared-memory frames need no render device; naming one that is none keeps WebKit from
  // starting EGL in this process to find the real one.
  g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", keep_users_value);
}

}  // namespace pelko::shell::detail
