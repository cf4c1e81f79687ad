/*
 * Registers system-wide hot keys on X11 by grabbing key codes on each screen's root window, and
 * reports their presses and releases. initialize must come first: it records the display, its root
 * windows and the Num Lock modifier bit, and installs an event filter for all toolkit windows.
 * register_hotkey then grabs the key under each lock-key combination, and on_x_event matches
 * incoming key events to registrations, calling the press callback and the shared handler. The
 * destructor releases every grab and removes the filter.
 */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "shell/app.hpp"
#include "shell/global_shortcut.hpp"

namespace pelko::shell {

struct GlobalShortcut::State {
  struct Registration {
    HotKey hot_key;
    KeyCode keycode = 0;
    unsigned x_modifiers = 0;
    PressCallback on_press;
    // True between a matched press and its release; it drops key repeats and lets the release
    // match after the modifiers changed.
    bool held = false;
  };

  EventHandler handler;
  App* app = nullptr;
  GdkDisplay* gdk_display = nullptr;
  Display* display = nullptr;
  std::vector<::Window> roots;  // one per screen of the display
  // The modifier bit that Num Lock sets on this keyboard, or zero when no modifier row holds it.
  unsigned numlock_mask = 0;
  std::vector<Registration> registrations;

  std::vector<unsigned> lock_variants() const {
    // A grab matches modifiers exactly, so each key is also grabbed with Caps Lock and Num Lock
    // on: two variants, or four when Num Lock has a bit.
    std::vector<unsigned> variants{0, LockMask};
    if (numlock_mask != 0) {
      variants.push_back(numlock_mask);
      variants.push_back(numlock_mask | LockMask);
    }
    return variants;
  }

  // Releases the first `grab_count` grabs that `grab` made, in the order it made them.
  void ungrab(const Registration& registration, std::size_t grab_count) const {
    const auto variants = lock_variants();
    std::size_t done = 0;
    for (const ::Window root : roots) {
      for (const unsigned variant : variants) {
        // done counts every variant visited: with grab_count 3 and four variants per root, only
        // the first root's first three are released.
        if (done++ == grab_count) return;
        gdk_x11_display_error_trap_push(gdk_display);
        XUngrabKey(display, registration.keycode, registration.x_modifiers | variant, root);
        gdk_x11_display_error_trap_pop_ignored(gdk_display);
      }
    }
  }

  // Two screens with Num Lock found give 2 × 4 = 8 grabs per key.
  std::size_t grab_count() const { return roots.size() * lock_variants().size(); }

  // Grabs the key on every screen's root window with every lock-key variant; all or nothing.
  std::expected<void, std::string> grab(const Registration& registration) const {
    const auto variants = lock_variants();
    std::size_t done = 0;
    for (const ::Window root : roots) {
      for (const unsigned variant : variants) {
        gdk_x11_display_error_trap_push(gdk_display);
        XGrabKey(display, registration.keycode, registration.x_modifiers | variant, root, False, GrabModeAsync,
                 GrabModeAsync);
        if (const int error = gdk_x11_display_error_trap_pop(gdk_display); error != 0) {
          // Only the `done` grabs already made are undone, so a failed registration leaves no key
          // grabbed.
          ungrab(registration, done);
          // BadAccess is the X server's answer when another client already grabbed the same key
          // and modifiers.
          if (error == BadAccess) {
            return std::unexpected(std::string("the key combination is already held by another application"));
          }
          return std::unexpected("the X server refused the key grab (error " + std::to_string(error) + ")");
        }
        ++done;
      }
    }
    return {};
  }
};

namespace {

// Only these modifiers take part in matching; lock bits in an event's state are masked away, as
// every lock variant was grabbed.
constexpr unsigned relevant_x_modifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned x_modifiers_of(std::uint32_t modifiers) {
  unsigned mask = 0;
  if ((modifiers & modifier_alt) != 0) mask |= Mod1Mask;
  if ((modifiers & modifier_control) != 0) mask |= ControlMask;
  if ((modifiers & modifier_shift) != 0) mask |= ShiftMask;
  if ((modifiers & modifier_super) != 0) mask |= Mod4Mask;
  return mask;
}

unsigned find_numlock_mask(Display* display) {
  const KeyCode numlock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return 0;
  unsigned mask = 0;
  // If Num Lock has no key code the loop does not run and the mask stays zero; Num Lock in the row
  // at index 4 gives 1 << 4, which is Mod2Mask.
  for (int modifier = 0; modifier < 8 && numlock != 0; ++modifier) {
    for (int key = 0; key < map->max_keypermod; ++key) {
      if (map->modifiermap[modifier * map->max_keypermod + key] == numlock) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto& state = *static_cast<GlobalShortcut::State*>(data);
  const auto* event = static_cast<const XEvent*>(native);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  // Grabbed keys arrive on the root window they were grabbed on; other screens' roots are no
  // windows of the toolkit, so the filter sees every event and picks those.
  if (std::ranges::find(state.roots, event->xkey.window) == state.roots.end()) return GDK_FILTER_CONTINUE;
  const bool press = event->type == KeyPress;
  const unsigned modifiers = event->xkey.state & relevant_x_modifiers;
  // A release counts for a held key whatever modifiers were let go first.
  const auto found = std::ranges::find_if(state.registrations, [&](const auto& registration) {
    return registration.keycode == event->xkey.keycode &&
           (press ? registration.x_modifiers == modifiers : registration.held);
  });
  if (found == state.registrations.end()) return GDK_FILTER_CONTINUE;
  if (press && found->held) return GDK_FILTER_REMOVE;  // key repeat
  found->held = press;
  // The callbacks may change the registrations, so nothing of them is used afterwards.
  const HotKey hot_key = found->hot_key;
  const GlobalShortcut::PressCallback on_press = press ? found->on_press : GlobalShortcut::PressCallback{};
  // The press callback runs before the shared handler; releases reach only the handler.
  if (on_press) on_press(*state.app);
  if (state.handler) state.handler(*state.app, hot_key, press ? ShortcutState::pressed : ShortcutState::released);
  // A matched event is removed so the toolkit does not handle it as well; unmatched events pass
  // on.
  return GDK_FILTER_REMOVE;
}

}  // namespace

std::expected<HotKey, std::string> HotKey::from_keysym_name(std::string_view name, std::uint32_t modifiers) {
  const std::string text(name);
  // The name is looked up as an X keysym name; the key code is found only at registration, against
  // the keyboard then in use.
  const KeySym keysym = XStringToKeysym(text.c_str());
  if (keysym == NoSymbol) return std::unexpected("unknown key `" + std::string(name) + "`");
  return HotKey{static_cast<std::uint64_t>(keysym), modifiers};
}

GlobalShortcut::GlobalShortcut(EventHandler handler) : state_(std::make_unique<State>()) {
  state_->handler = std::move(handler);
}

GlobalShortcut::GlobalShortcut(GlobalShortcut&&) noexcept = default;

GlobalShortcut::~GlobalShortcut() {
  if (!state_ || state_->display == nullptr) return;
  // grab undoes partial grabs, so each stored registration holds all its grabs and is released by
  // the full count.
  for (const auto& registration : state_->registrations) state_->ungrab(registration, state_->grab_count());
  gdk_window_remove_filter(nullptr, on_x_event, state_.get());
}

PluginInit GlobalShortcut::initialize(App& app) {
  state_->app = &app;
  state_->gdk_display = gdk_display_get_default();
  // Without an X11 display nothing can be grabbed, so initialization fails instead of running
  // without shortcuts.
  if (state_->gdk_display == nullptr || !GDK_IS_X11_DISPLAY(state_->gdk_display)) {
    return std::unexpected(std::string("global shortcuts need an X11 display"));
  }
  state_->display = GDK_DISPLAY_XDISPLAY(state_->gdk_display);
  for (int screen = 0; screen < ScreenCount(state_->display); ++screen) {
    state_->roots.push_back(RootWindow(state_->display, screen));
  }
  state_->numlock_mask = find_numlock_mask(state_->display);
  // Held keys then repeat as presses only, so a hold is one press and one release.
  XkbSetDetectableAutoRepeat(state_->display, True, nullptr);
  // A null window installs the filter for all toolkit windows, with State as its data.
  gdk_window_add_filter(nullptr, on_x_event, state_.get());
  return std::nullopt;
}

std::expected<void, std::string> GlobalShortcut::register_hotkey(const HotKey& hot_key, PressCallback on_press) {
  // display stays null until initialize has succeeded.
  if (state_->display == nullptr) return std::unexpected(std::string("the global shortcut facility is not running"));
  if (is_registered(hot_key)) return std::unexpected(std::string("the hot key is already registered"));
  // The keysym becomes this keyboard's key code, and modifier_control, for example, becomes
  // ControlMask.
  State::Registration registration{hot_key, XKeysymToKeycode(state_->display, static_cast<KeySym>(hot_key.keysym)),
                                   x_modifiers_of(hot_key.modifiers), std::move(on_press), false};
  if (registration.keycode == 0) {
    return std::unexpected("no key of this keyboard gives keysym " + std::to_string(hot_key.keysym));
  }
  // The registration is stored only after every grab has succeeded.
  if (auto grabbed = state_->grab(registration); !grabbed) return std::unexpected(grabbed.error());
  state_->registrations.push_back(std::move(registration));
  return {};
}

std::expected<void, std::string> GlobalShortcut::unregister_hotkey(const HotKey& hot_key) {
  // Found by the hot key's value alone, as register_hotkey allows one registration per hot key.
  const auto found = std::ranges::find(state_->registrations, hot_key, &State::Registration::hot_key);
  if (found == state_->registrations.end()) return std::unexpected(std::string("the hot key is not registered"));
  state_->ungrab(*found, state_->grab_count());
  state_->registrations.erase(found);
  return {};
}

bool GlobalShortcut::is_registered(const HotKey& hot_key) const {
  return std::ranges::find(state_->registrations, hot_key, &State::Registration::hot_key) != state_->registrations.end();
}

}  // namespace pelko::shell
