// Stand-in for a desktop's tray host: owns the StatusNotifierWatcher name on the session bus and
// prints "REGISTER <sender> <path>" for each indicator that registers.
#include <gio/gio.h>

#include <cstdio>

namespace {

constexpr const char* interface_xml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierHostRegistered'/>"
    "</interface></node>";

void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method, GVariant* args,
             GDBusMethodInvocation* invocation, gpointer) {
  const gchar* item = nullptr;
  g_variant_get(args, "(&s)", &item);
  if (g_str_equal(method, "RegisterStatusNotifierItem")) {
    std::printf("REGISTER %s %s\n", sender, item);
    std::fflush(stdout);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**, gpointer) {
  if (g_str_equal(name, "IsStatusNotifierHostRegistered")) return g_variant_new_boolean(TRUE);
  if (g_str_equal(name, "ProtocolVersion")) return g_variant_new_int32(0);
  return g_variant_new_strv(nullptr, 0);
}

const GDBusInterfaceVTable vtable = {on_call, on_property, nullptr, {}};

// The object is there before the name is: an indicator that sees the name appear calls it at once.
void on_bus(GDBusConnection* connection, const gchar*, gpointer) {
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
  g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", info->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
}

void on_name(GDBusConnection*, const gchar*, gpointer) {
  std::printf("READY\n");
  std::fflush(stdout);
}

}  // namespace

int main() {
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name,
                 nullptr, nullptr, nullptr);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
