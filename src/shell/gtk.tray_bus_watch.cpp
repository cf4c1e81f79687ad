/*
 * Watches the session bus for StatusNotifierItem traffic to one indicator path. It turns clicks
 * into TrayIconEvents and answers the ToolTip property with this watch's tooltip. A connection
 * filter sees messages in both directions. Incoming Activate is answered here as a left click.
 * Secondary activations count as middle clicks and pass on. A Get of ToolTip is answered directly,
 * and a GetAll of the item's interface is recorded by caller and serial. When the matching reply
 * goes out, its property dictionary is rewritten to carry this tooltip. The filter holds State
 * weakly, and only pending_get_all sits behind the mutex, as both directions use it.
 */
#include <gio/gio.h>

#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "shell/detail/tray_bus_watch.hpp"

namespace pelko::shell::detail {

namespace {
constexpr const char* item_interface = "org.kde.StatusNotifierItem";
constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";
}  // namespace

struct TrayBusWatch::State {
  std::string item_path;
  std::string tooltip;
  std::function<void(TrayIconEvent)> on_event;
  GDBusConnection* bus = nullptr;
  // The id returned by g_dbus_connection_add_filter; the destructor removes the filter by it.
  guint filter = 0;
  // GetAll calls of the item's properties whose replies are still to go out: (caller, serial).
  std::mutex lock;
  // Keyed by the caller's unique name and the call's serial; an outgoing reply finds its entry by
  // destination and reply serial.
  std::set<std::pair<std::string, guint32>> pending_get_all;
};

namespace {

using State = TrayBusWatch::State;

// A null text never matches.
bool is(const char* text, const char* expected) { return text != nullptr && std::strcmp(text, expected) == 0; }

// The filter runs on the connection's worker thread; the event is handled on the main loop.
void post(const std::shared_ptr<State>& state, MouseButton button) {
  struct Posted {
    std::weak_ptr<State> state;
    TrayIconEvent event;
  };
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer raw) -> gboolean {
        auto& posted = *static_cast<Posted*>(raw);
        // The weak reference drops a click queued just before the watch's state went away.
        if (const auto target = posted.state.lock(); target && target->on_event) target->on_event(posted.event);
        return G_SOURCE_REMOVE;
      },
      new Posted{state, TrayIconEvent{TrayEventKind::click, button, ButtonState::up, {}}},
      [](gpointer raw) { delete static_cast<Posted*>(raw); });
}

// The tooltip as the StatusNotifier item's `ToolTip` property: icon name, icon pixmaps, title, text.
GVariant* tooltip_value(const State& state) {
  // Matches the signature (s a(iiay) s s): an empty icon name, no pixmaps, the tooltip as title
  // and empty text.
  return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                       state.tooltip.c_str(), "");
}

void reply(GDBusConnection* bus, GDBusMessage* call, GVariant* body) {
  // A call flagged as expecting no reply gets none; the body is sunk and released so a floating
  // one is not leaked.
  if ((g_dbus_message_get_flags(call) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED) != 0) {
    if (body != nullptr) g_variant_unref(g_variant_ref_sink(body));
    return;
  }
  GDBusMessage* answer = g_dbus_message_new_method_reply(call);
  if (body != nullptr) g_dbus_message_set_body(answer, body);
  g_dbus_connection_send_message(bus, answer, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
  g_object_unref(answer);
}

// Returns the message to pass on, or null when it was answered here.
GDBusMessage* on_incoming(State& state, const std::shared_ptr<State>& shared, GDBusConnection* bus,
                          GDBusMessage* message) {
  const char* member = g_dbus_message_get_member(message);
  const char* interface = g_dbus_message_get_interface(message);
  // A call without an interface is still taken as the item's Activate.
  if (is(member, "Activate") && (interface == nullptr || is(interface, item_interface))) {
    post(shared, MouseButton::left);  // a host sends it for a completed left click
    reply(bus, message, nullptr);
    // Returning null means the filter consumed the message, so it drops the reference it was
    // given.
    g_object_unref(message);
    return nullptr;
  }
  if (is(member, "SecondaryActivate") || is(member, "XAyatanaSecondaryActivate")) {
    post(shared, MouseButton::middle);  // the library's own answer (an item of the menu, if chosen) stays
    return message;
  }
  // Anything else that is not a properties call passes through untouched.
  if (!is(interface, properties_interface)) return message;
  GVariant* body = g_dbus_message_get_body(message);
  if (is(member, "Get") && body != nullptr && g_variant_is_of_type(body, G_VARIANT_TYPE("(ss)"))) {
    const char* of = nullptr;
    const char* name = nullptr;
    g_variant_get(body, "(&s&s)", &of, &name);
    // A Get of any other property goes on to the library.
    if (!is(of, item_interface) || !is(name, "ToolTip")) return message;
    reply(bus, message, g_variant_new("(v)", tooltip_value(state)));
    g_object_unref(message);
    return nullptr;
  }
  if (is(member, "GetAll") && body != nullptr && g_variant_is_of_type(body, G_VARIANT_TYPE("(s)"))) {
    const char* of = nullptr;
    g_variant_get(body, "(&s)", &of);
    const char* caller = g_dbus_message_get_sender(message);
    // The call still passes on; only its reply is rewritten later. A call without a sender is not
    // recorded.
    if (is(of, item_interface) && caller != nullptr) {
      const std::lock_guard held(state.lock);
      state.pending_get_all.emplace(caller, g_dbus_message_get_serial(message));
    }
  }
  return message;
}

// Adds the tooltip to the reply of a GetAll call of the item's properties.
GDBusMessage* on_outgoing(State& state, GDBusMessage* message) {
  const char* destination = g_dbus_message_get_destination(message);
  if (destination == nullptr) return message;
  {
    const std::lock_guard held(state.lock);
    // A recorded entry is erased whether or not the reply's body fits below, so each pair is used
    // once.
    if (state.pending_get_all.erase({destination, g_dbus_message_get_reply_serial(message)}) == 0) return message;
  }
  GVariant* body = g_dbus_message_get_body(message);
  // Error replies and bodies of another type go out unchanged.
  if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_RETURN || body == nullptr ||
      !g_variant_is_of_type(body, G_VARIANT_TYPE("(a{sv})"))) {
    return message;
  }
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  GVariant* listed = g_variant_get_child_value(body, 0);
  GVariantIter iter;
  g_variant_iter_init(&iter, listed);
  const char* name = nullptr;
  GVariant* value = nullptr;
  // Every property but ToolTip is copied; ToolTip is added after the loop, so the reply has it
  // exactly once whether the library listed one or not.
  while (g_variant_iter_next(&iter, "{&sv}", &name, &value)) {
    if (!is(name, "ToolTip")) g_variant_builder_add(&properties, "{sv}", name, value);
    g_variant_unref(value);
  }
  g_variant_unref(listed);
  g_variant_builder_add(&properties, "{sv}", "ToolTip", tooltip_value(state));
  // A message on its way out is locked: the amended one goes in its place.
  GError* error = nullptr;
  GDBusMessage* amended = g_dbus_message_copy(message, &error);
  if (amended == nullptr) {
    g_error_free(error);
    // If the copy fails, the built dictionary is still ended and freed, and the original reply
    // goes out.
    g_variant_unref(g_variant_ref_sink(g_variant_builder_end(&properties)));
    return message;
  }
  g_dbus_message_set_body(amended, g_variant_new("(@a{sv})", g_variant_builder_end(&properties)));
  // The filter returns the copy in place of the original, whose reference it drops.
  g_object_unref(message);
  return amended;
}

GDBusMessage* filter(GDBusConnection* bus, GDBusMessage* message, gboolean incoming, gpointer data) {
  const auto state = static_cast<std::weak_ptr<State>*>(data)->lock();
  // Once the state is gone, every message passes through.
  if (!state) return message;
  if (!incoming) return on_outgoing(*state, message);
  // Only method calls on the item's own path reach on_incoming.
  if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
  if (!is(g_dbus_message_get_path(message), state->item_path.c_str())) return message;
  return on_incoming(*state, state, bus, message);
}

}  // namespace

std::unique_ptr<TrayBusWatch> TrayBusWatch::start(std::string item_path, std::string tooltip,
                                                  std::function<void(TrayIconEvent event)> on_event) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  auto state = std::make_shared<State>();
  state->item_path = std::move(item_path);
  state->tooltip = std::move(tooltip);
  state->on_event = std::move(on_event);
  state->bus = bus;
  // The heap weak pointer is deleted by the notify when the filter is removed.
  state->filter = g_dbus_connection_add_filter(bus, filter, new std::weak_ptr<State>(state),
                                               [](gpointer raw) { delete static_cast<std::weak_ptr<State>*>(raw); });
  return std::unique_ptr<TrayBusWatch>(new TrayBusWatch(std::move(state)));
}

TrayBusWatch::~TrayBusWatch() {
  g_dbus_connection_remove_filter(state_->bus, state_->filter);
  g_object_unref(state_->bus);
}

// Every non-alphanumeric character becomes '_', as D-Bus object paths allow only letters, digits
// and '_': "my.app-tray-1" gives "/org/ayatana/NotificationItem/my_app_tray_1".
std::string indicator_path(const std::string& id) {
  std::string clean = id;
  for (char& c : clean) {
    if (!g_ascii_isalnum(c)) c = '_';
  }
  return "/org/ayatana/NotificationItem/" + clean;
}

}  // namespace pelko::shell::detail
