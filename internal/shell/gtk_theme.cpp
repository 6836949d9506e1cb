/*
 * Makes GTK follow the desktop's dark or light preference. FollowDesktopColorScheme first looks
 * for a settings portal on a session bus that is already running. If the portal answers, its value
 * is applied and later SettingChanged signals reach OnPortalSettingChanged. Otherwise it reads the
 * org.gnome.desktop.interface GSettings key, applies it and watches it for changes. Either path
 * ends in ApplyDark, which sets gtk-application-prefer-dark-theme on the default GtkSettings.
 */
#include "internal/shell/gtk_theme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "internal/shell/gtk_ptr.hpp"

namespace korvalo::shell {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsIface = "org.freedesktop.portal.Settings";

void ApplyDark(bool dark) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

// The portal's value: 1 asks for dark, 0 (no preference) and 2 for light.
bool PortalValueIsDark(GPtr<GVariant> v) {
  // Peels however many variant layers wrap the value. For example, a variant holding a variant
  // holding uint32 1 ends as uint32 1 and gives true, while a string or uint32 2 gives false.
  while (v != nullptr && g_variant_is_of_type(v.get(), G_VARIANT_TYPE_VARIANT)) {
    v.reset(g_variant_get_variant(v.get()));
  }
  return v != nullptr && g_variant_is_of_type(v.get(), G_VARIANT_TYPE_UINT32) &&
         g_variant_get_uint32(v.get()) == 1;
}

// Connects only to a session bus that already exists: no autolaunch.
GDBusConnection* ExistingSessionBus() {
  const char* addr = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  // An unset or empty address counts as absent. The default per-user socket must then exist, or
  // nullptr is returned before g_bus_get_sync is ever reached.
  if (addr == nullptr || *addr == '\0') {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr) return nullptr;
    std::string sock = std::string(runtime) + "/bus";
    if (!g_file_test(sock.c_str(), G_FILE_TEST_EXISTS)) return nullptr;
  }
  return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

// Reads color-scheme from a running portal. Returns false when there is none.
bool ReadPortal(GDBusConnection* bus, bool* dark) {
  // ReadOne is tried first. NO_AUTO_START keeps the call from activating a portal that is not
  // already running, and 1000 is the timeout in milliseconds.
  for (const char* method : {"ReadOne", "Read"}) {
    GError* err = nullptr;
    GPtr<GVariant> reply(g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, kSettingsIface, method,
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &err));
    if (reply != nullptr) {
      GVariant* v = nullptr;
      g_variant_get(reply.get(), "(v)", &v);
      *dark = PortalValueIsDark(GPtr<GVariant>(v));
      return true;
    }
    // Only an UnknownMethod error moves on to the older Read. Any other failure, such as no portal
    // or a timeout, ends with false.
    bool unknown_method = g_error_matches(err, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    g_error_free(err);
    if (!unknown_method) return false;
  }
  return false;
}

void OnPortalSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                            GVariant* params, gpointer) {
  const char* ns = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  // The &s strings are borrowed from params and must not be freed. The v value is a new reference,
  // which is handed to GPtr on the next line.
  g_variant_get(params, "(&s&sv)", &ns, &key, &value);
  GPtr<GVariant> owned(value);
  // The signal reports every portal setting change, so the namespace and key are filtered here.
  if (std::strcmp(ns, "org.freedesktop.appearance") == 0 && std::strcmp(key, "color-scheme") == 0) {
    ApplyDark(PortalValueIsDark(std::move(owned)));
  }
}

void ApplyGSettings(GSettings* settings) {
  GPtr<char> scheme(g_settings_get_string(settings, "color-scheme"));
  // Only the exact value prefer-dark gives dark; every other value gives light.
  ApplyDark(std::strcmp(scheme.get(), "prefer-dark") == 0);
}

void OnGSettingsChanged(GSettings* settings, const char*, gpointer) { ApplyGSettings(settings); }

}  // namespace

void FollowDesktopColorScheme() {
  // If the portal read fails, the GPtr drops this connection and the GSettings path runs instead.
  if (GPtr<GDBusConnection> bus{ExistingSessionBus()}) {
    bool dark = false;
    if (ReadPortal(bus.get(), &dark)) {
      ApplyDark(dark);
      // The subscription is made only after a successful read. A null arg0 matches every
      // namespace, which is why the handler checks it.
      g_dbus_connection_signal_subscribe(bus.get(), kPortalName, kSettingsIface, "SettingChanged",
                                         kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                         OnPortalSettingChanged, nullptr, nullptr);
      (void)bus.release();  // the bus connection stays open for the signal
      return;
    }
  }
  // The schema and key are checked first, because GSettings aborts on a missing schema or key.
  // Passing TRUE also searches parent sources.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return;
  GPtr<GSettingsSchema> schema(
      g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE));
  if (schema == nullptr || !g_settings_schema_has_key(schema.get(), "color-scheme")) return;
  GSettings* settings = g_settings_new("org.gnome.desktop.interface");  // kept for the signal
  ApplyGSettings(settings);
  // The detailed signal fires only for color-scheme. Settings is not unreffed, so the handler
  // stays connected.
  g_signal_connect(settings, "changed::color-scheme", G_CALLBACK(OnGSettingsChanged), nullptr);
}

}  // namespace korvalo::shell
