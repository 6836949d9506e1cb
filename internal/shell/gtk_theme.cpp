#include "internal/shell/gtk_theme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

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
bool PortalValueIsDark(GVariant* v) {
  while (v != nullptr && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  bool dark = v != nullptr && g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32) &&
              g_variant_get_uint32(v) == 1;
  if (v != nullptr) g_variant_unref(v);
  return dark;
}

// Connects only to a session bus that already exists: no autolaunch.
GDBusConnection* ExistingSessionBus() {
  const char* addr = g_getenv("DBUS_SESSION_BUS_ADDRESS");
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
  for (const char* method : {"ReadOne", "Read"}) {
    GError* err = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, kSettingsIface, method,
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &err);
    if (reply != nullptr) {
      GVariant* v = nullptr;
      g_variant_get(reply, "(v)", &v);
      g_variant_unref(reply);
      *dark = PortalValueIsDark(v);
      return true;
    }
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
  g_variant_get(params, "(&s&sv)", &ns, &key, &value);
  if (std::strcmp(ns, "org.freedesktop.appearance") == 0 && std::strcmp(key, "color-scheme") == 0) {
    ApplyDark(PortalValueIsDark(value));
  } else {
    g_variant_unref(value);
  }
}

void ApplyGSettings(GSettings* settings) {
  char* scheme = g_settings_get_string(settings, "color-scheme");
  ApplyDark(std::strcmp(scheme, "prefer-dark") == 0);
  g_free(scheme);
}

void OnGSettingsChanged(GSettings* settings, const char*, gpointer) { ApplyGSettings(settings); }

}  // namespace

void FollowDesktopColorScheme() {
  if (GDBusConnection* bus = ExistingSessionBus()) {
    bool dark = false;
    if (ReadPortal(bus, &dark)) {
      ApplyDark(dark);
      g_dbus_connection_signal_subscribe(bus, kPortalName, kSettingsIface, "SettingChanged",
                                         kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                         OnPortalSettingChanged, nullptr, nullptr);
      return;  // the bus connection stays open for the signal
    }
    g_object_unref(bus);
  }
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return;
  GSettingsSchema* schema =
      g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (schema == nullptr) return;
  bool has_key = g_settings_schema_has_key(schema, "color-scheme");
  g_settings_schema_unref(schema);
  if (!has_key) return;
  GSettings* settings = g_settings_new("org.gnome.desktop.interface");  // kept for the signal
  ApplyGSettings(settings);
  g_signal_connect(settings, "changed::color-scheme", G_CALLBACK(OnGSettingsChanged), nullptr);
}

}  // namespace korvalo::shell
