// Another X client holding a key combination, as a second program would: grabs the named key
// with the given modifiers ("alt", "ctrl", "shift", "super") on the root window, prints HELD, and
// keeps the grab until it is ended.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KEYSYM [MODIFIER...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  unsigned modifiers = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "alt") == 0) modifiers |= Mod1Mask;
    if (std::strcmp(argv[i], "ctrl") == 0) modifiers |= ControlMask;
    if (std::strcmp(argv[i], "shift") == 0) modifiers |= ShiftMask;
    if (std::strcmp(argv[i], "super") == 0) modifiers |= Mod4Mask;
  }
  const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[1]));
  if (key == 0) return 4;
  XGrabKey(display, key, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  std::printf("HELD\n");
  std::fflush(stdout);
  pause();
  XCloseDisplay(display);
  return 0;
}
