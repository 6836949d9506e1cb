/*
 * Binds the three backup operations into the registry under one prefix; every one serializes the
 * entries it returns with WriteEntry as a flat JSON object. The name is written through WriteText,
 * while the other strings go through PlainString.
 */
#include "internal/backup/handler.hpp"

#include "internal/bridge/bind.hpp"
#include "internal/bridge/json.hpp"

namespace korvalo::backup {
namespace {

constexpr std::string_view kPrefix = "korvalo/internal/backup.Handler.";

// {"name", "created_at", "reason", "size", "applications", "rounds", "leads"}
void WriteEntry(bridge::JsonWriter& w, const Entry& e) {
  using bridge::Key;
  w.StartObject();
  Key(w, "name");
  bridge::WriteText(w, e.Name);
  Key(w, "created_at");
  w.PlainString(e.CreatedAt);
  Key(w, "reason");
  w.PlainString(e.Reason);
  Key(w, "size");
  w.Int64(e.Size);
  Key(w, "applications");
  w.Int64(e.Applications);
  Key(w, "rounds");
  w.Int64(e.Rounds);
  Key(w, "leads");
  w.Int64(e.Leads);
  w.EndObject();
}

}  // namespace

void Handler::Register(bridge::Registry& r) {
  bridge::Binder b(r, kPrefix, this);
  // The full operation name is kPrefix plus this name, e.g.
  // korvalo/internal/backup.Handler.ListBackups.
  b.Bind("ListBackups", &Handler::ListBackups, WriteEntry);
  b.Bind("CreateBackup", &Handler::CreateBackup, WriteEntry);
  b.Bind("RestoreBackup", &Handler::RestoreBackup, WriteEntry);
}

}  // namespace korvalo::backup
