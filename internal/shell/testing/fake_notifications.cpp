// Window-test helper: a notification server on the session bus that records
// every Notify call as one line on standard output ("Notify<TAB>summary<TAB>
// body<TAB>actions", line breaks in the body written as \n) and answers as a
// real server would. On SIGUSR1 it reports a click on the last notification
// (ActionInvoked with the "default" action), as a person's click would.
// Usage: korvalo_fake_notifications (on DBUS_SESSION_BUS_ADDRESS).

#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <string>

namespace {

// Introspection data of the interface that OnBus registers; OnCall answers its methods and OnClick
// emits its ActionInvoked signal.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

// Set when the bus connection arrives in OnBus; until then OnClick emits nothing.
GDBusConnection* g_connection = nullptr;
// Id of the newest notification; ids start at 1, so 0 means none was shown yet and a click is
// ignored.
guint32 g_last_id = 0;

void OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
            GVariant* params, GDBusMethodInvocation* call, gpointer) {
  std::string m = method;
  if (m == "Notify") {
    const char *summary = nullptr, *body = nullptr;
    GVariantIter* actions = nullptr;
    // Only summary, body and the actions iterator are kept; the other arguments are skipped
    // through nullptr, and the &s strings point into params instead of being copied.
    g_variant_get(params, "(&su&s&s&sas@a{sv}i)", nullptr, nullptr, nullptr, &summary, &body,
                  &actions, nullptr, nullptr);
    std::string line = std::string("Notify\t") + summary + "\t";
    // Escaping newlines keeps each Notify call on one output line; every other character, tabs
    // included, passes through unchanged.
    for (const char* c = body; *c != '\0'; ++c) line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    line += "\t";
    const char* action = nullptr;
    while (g_variant_iter_next(actions, "&s", &action)) line += std::string(action) + ",";
    // The iterator returned for "as" is a new allocation that must be freed here.
    g_variant_iter_free(actions);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    g_dbus_method_invocation_return_value(call, g_variant_new("(u)", ++g_last_id));
  } else if (m == "GetCapabilities") {
    const char* caps[] = {"body", "actions"};
    g_dbus_method_invocation_return_value(
        call, g_variant_new("(@as)", g_variant_new_strv(caps, 2)));
  } else if (m == "GetServerInformation") {
    g_dbus_method_invocation_return_value(call, g_variant_new("(ssss)", "fake", "korvalo", "1", "1.2"));
  } else {
    // GDBus dispatches only declared methods, so this is CloseNotification, which gets an empty
    // reply.
    g_dbus_method_invocation_return_value(call, nullptr);
  }
}

// Dispatched from the main loop on each SIGUSR1, not inside the signal handler itself, so emitting
// a D-Bus signal here is allowed.
gboolean OnClick(gpointer) {
  if (g_connection != nullptr && g_last_id != 0) {
    g_dbus_connection_emit_signal(g_connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", g_last_id, "default"), nullptr);
    // Writes the signal out at once instead of waiting for the main loop.
    g_dbus_connection_flush_sync(g_connection, nullptr, nullptr);
  }
  // Keeps the SIGUSR1 source installed so that every later signal clicks again.
  return G_SOURCE_CONTINUE;
}

void OnBus(GDBusConnection* connection, const char*, gpointer) {
  g_connection = connection;
  // Static, because GDBus keeps using the vtable for as long as the object stays registered.
  static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                    info->interfaces[0], &vtable, nullptr, nullptr, nullptr);
  g_dbus_node_info_unref(info);
}

// Runs after OnBus has registered the object, so "ready" means calls can already be answered.
void OnName(GDBusConnection*, const char*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
}

// Losing the name, or never getting it, stops the main loop, and main then returns 1.
void OnLost(GDBusConnection*, const char*, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

int main() {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGUSR1, OnClick, nullptr);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                 OnBus, OnName, OnLost, loop, nullptr);
  g_main_loop_run(loop);
  return 1;
}
