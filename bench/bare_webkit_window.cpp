// The start-up floor for bench/startup.sh: the least a WebKitGTK program with the desktop
// program's window and rendering settings does before a page's script can talk to it. A
// 1000x680 window holds a web view whose page posts one message at once; its arrival is appended
// to the file named by PELKO_TRACE_COMMANDS as the program's command trace is ("NANOSECONDS
// message"). Runs until it is killed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* page = "<!doctype html><html><head><meta charset='utf-8'></head><body>"
                             "<script>window.webkit.messageHandlers.bench.postMessage('started');</script>"
                             "</body></html>";

void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const char* trace = std::getenv("PELKO_TRACE_COMMANDS");
  if (trace == nullptr || *trace == '\0') return;
  if (FILE* file = std::fopen(trace, "a")) {
    std::fprintf(file, "%lld message\n", static_cast<long long>(now));
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The desktop program's CPU rendering: shared-memory frames, no GL in any process.
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
  gtk_init(&argc, &argv);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  WebKitSettings* settings =
      webkit_settings_new_with_settings("hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 680);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
