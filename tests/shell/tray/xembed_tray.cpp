// Stand-in for the notification area of a desktop without a tray host on the session bus (an
// XEmbed system tray): owns the screen's tray selection, embeds each icon that asks to dock in a
// socket of 24 x 24 pixels and prints "READY", then "DOCKED <socket window>" for each icon.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <cstdio>
#include <string>

namespace {

// Every embedded socket is requested at 24 x 24 pixels and anchored top-left, so icons line up
// along the row at a fixed size.
constexpr int icon_size = 24;
// The system tray protocol puts its opcode in data.l[1], and 0 there asks the tray to dock the
// window named in data.l[2].
constexpr long request_dock = 0;

// Shared with on_message through the filter's user data; row is the box that receives sockets, and
// opcode stays None until main interns it.
struct Tray {
  GtkWidget* row = nullptr;
  Atom opcode = None;
};

// Each line is flushed at once, so a process reading this tray's output through a pipe sees READY
// and DOCKED as soon as they happen.
void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void on_plug_added(GtkSocket* socket, gpointer) {
  // The printed id is the socket's own X window, not the icon's, because the plug has already been
  // added under the socket.
  say("DOCKED " + std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(socket)))));
}

GdkFilterReturn on_message(GdkXEvent* raw, GdkEvent*, gpointer data) {
  const auto& tray = *static_cast<Tray*>(data);
  const auto* event = static_cast<XEvent*>(raw);
  // Anything other than a dock request on the tray opcode is passed on to GDK's normal handling.
  if (event->type != ClientMessage || event->xclient.message_type != tray.opcode ||
      event->xclient.data.l[1] != request_dock) {
    return GDK_FILTER_CONTINUE;
  }
  GtkWidget* socket = gtk_socket_new();
  gtk_widget_set_size_request(socket, icon_size, icon_size);
  gtk_widget_set_halign(socket, GTK_ALIGN_START);
  gtk_widget_set_valign(socket, GTK_ALIGN_START);
  g_signal_connect(socket, "plug-added", G_CALLBACK(on_plug_added), nullptr);
  gtk_container_add(GTK_CONTAINER(tray.row), socket);
  gtk_widget_show(socket);
  // The socket is added to the row and shown before add_id, so the socket has an X window when the
  // icon's window is embedded into it.
  gtk_socket_add_id(GTK_SOCKET(socket), static_cast<Window>(event->xclient.data.l[2]));
  // Removing the event keeps GDK from processing a message this filter has already handled.
  return GDK_FILTER_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Tray tray;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Notification area");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  tray.row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_container_add(GTK_CONTAINER(window), tray.row);
  gtk_widget_show_all(window);

  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const int screen = DefaultScreen(display);
  const Window owner = GDK_WINDOW_XID(gtk_widget_get_window(window));
  // The selection name carries the screen number, so a tray owns the notification area of one
  // screen only.
  const Atom selection = XInternAtom(display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
  tray.opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  XSetSelectionOwner(display, selection, owner, CurrentTime);
  // Selection ownership can be refused or taken straight back, so ownership is read back and not
  // assumed.
  if (XGetSelectionOwner(display, selection) != owner) {
    std::fprintf(stderr, "another program owns the notification area\n");
    return 1;
  }
  // The filter goes on the tray window because dock requests are sent to the selection owner's
  // window.
  gdk_window_add_filter(gtk_widget_get_window(window), on_message, &tray);

  // Following the manager selection convention, a MANAGER message is broadcast on the root window
  // so icons that started earlier learn that a tray now exists.
  XClientMessageEvent manager{};
  manager.type = ClientMessage;
  manager.window = RootWindow(display, screen);
  manager.message_type = XInternAtom(display, "MANAGER", False);
  manager.format = 32;
  manager.data.l[0] = CurrentTime;
  manager.data.l[1] = static_cast<long>(selection);
  manager.data.l[2] = static_cast<long>(owner);
  // The StructureNotifyMask is what lets clients listening on the root window receive the message;
  // XFlush sends it before READY is printed.
  XSendEvent(display, manager.window, False, StructureNotifyMask, reinterpret_cast<XEvent*>(&manager));
  XFlush(display);
  say("READY");
  gtk_main();
  return 0;
}
