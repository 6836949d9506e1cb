#pragma once
// Owning pointers for the GLib values the GTK shell holds: the reference or
// allocation is dropped when the pointer goes, on every path.
//   GPtr<WebKitSettings> settings(webkit_settings_new());

#include <gio/gio.h>

#include <memory>

namespace korvalo::shell {

struct GUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
  void operator()(GBytes* b) const { g_bytes_unref(b); }
  void operator()(GSettingsSchema* s) const { g_settings_schema_unref(s); }
  void operator()(char* s) const { g_free(s); }
  // Any GObject.
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GPtr = std::unique_ptr<T, GUnref>;

}  // namespace korvalo::shell
