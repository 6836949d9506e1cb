#pragma once
// Handler: the bound operations of the database's snapshots.

#include <string>
#include <vector>

#include "internal/backup/service.hpp"
#include "internal/bridge/registry.hpp"

namespace korvalo::backup {

class Handler {
 public:
  // REQUIRES: s outlives the Handler.
  explicit Handler(Service& s) : s_(&s) {}

  // Every snapshot, newest first (null when there is none).
  Result<std::vector<Entry>> ListBackups() { return s_->List(); }
  // A new snapshot with reason "manual".
  Result<Entry> CreateBackup() { return s_->Create(kManual); }
  // Restores the named snapshot; returns the "before restore" snapshot made first.
  Result<Entry> RestoreBackup(const std::string& name) { return s_->Restore(name); }

  // Binds the operations as "korvalo/internal/backup.Handler.<Op>".
  void Register(bridge::Registry& r);

 private:
  Service* s_;
};

inline Handler NewHandler(Service& s) { return Handler(s); }

}  // namespace korvalo::backup
