// Another client of the display, publishing what the desktop's own services would:
//   display_publisher xsettings NAME VALUE   - the XSETTINGS manager of screen 0, with one string setting
//   display_publisher session-bus SELECTION ADDRESS - the owner of D-Bus's autolaunch selection,
//                                              announcing ADDRESS as the session bus
// Prints READY once published and keeps it until standard input closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void append_card32(std::string& out, std::uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }

void append_padded(std::string& out, const std::string& text) {
  out += text;
  out.append((4 - text.size() % 4) % 4, '\0');
}

// One string setting in the XSETTINGS wire format, in this machine's byte order.
std::string xsettings_block(const std::string& name, const std::string& value) {
  std::string out;
  const std::uint32_t probe = 1;
  out += static_cast<char>(*reinterpret_cast<const char*>(&probe) == 1 ? LSBFirst : MSBFirst);
  out.append(3, '\0');
  append_card32(out, 1);  // serial
  append_card32(out, 1);  // number of settings
  out += '\1';            // type: string
  out += '\0';
  const auto length = static_cast<std::uint16_t>(name.size());
  out.append(reinterpret_cast<const char*>(&length), 2);
  append_padded(out, name);
  append_card32(out, 0);  // last change serial
  append_card32(out, static_cast<std::uint32_t>(value.size()));
  append_padded(out, value);
  return out;
}

void set_property(Display* display, Window window, const char* name, Atom type, int format, const void* data,
                  int count) {
  XChangeProperty(display, window, XInternAtom(display, name, False), type, format, PropModeReplace,
                  static_cast<const unsigned char*>(data), count);
}

bool own(Display* display, Window window, const std::string& selection) {
  const Atom atom = XInternAtom(display, selection.c_str(), False);
  XSetSelectionOwner(display, atom, window, CurrentTime);
  return XGetSelectionOwner(display, atom) == window;
}

bool publish_xsettings(Display* display, Window window, const std::string& name, const std::string& value) {
  const std::string block = xsettings_block(name, value);
  const Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
  XChangeProperty(display, window, settings, settings, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size()));
  if (!own(display, window, "_XSETTINGS_S0")) return false;
  // Clients watching for a manager learn of the new one through this message on the root window.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = DefaultRootWindow(display);
  event.xclient.message_type = XInternAtom(display, "MANAGER", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_XSETTINGS_S0", False));
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, DefaultRootWindow(display), False, StructureNotifyMask, &event);
  return true;
}

bool publish_session_bus(Display* display, Window window, const std::string& selection, const std::string& address) {
  set_property(display, window, "_DBUS_SESSION_BUS_ADDRESS", XA_STRING, 8, address.c_str(),
               static_cast<int>(address.size()));
  const long pid = getpid();
  set_property(display, window, "_DBUS_SESSION_BUS_PID", XA_CARDINAL, 32, &pid, 1);
  return own(display, window, selection);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s xsettings NAME VALUE | session-bus SELECTION ADDRESS\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const std::string mode = argv[1];
  const bool published = mode == "xsettings"     ? publish_xsettings(display, window, argv[2], argv[3])
                         : mode == "session-bus" ? publish_session_bus(display, window, argv[2], argv[3])
                                                 : false;
  XSync(display, False);
  if (!published) {
    std::fprintf(stderr, "could not publish %s\n", argv[1]);
    return 1;
  }
  std::printf("READY\n");
  std::fflush(stdout);
  char ignored[64];
  while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
  }
  XCloseDisplay(display);
  return 0;
}
