#pragma once
// Handler: the bound operations of leads, including the CSV import.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "internal/bridge/registry.hpp"
#include "internal/bridge/reply.hpp"
#include "internal/lead/import_progress.hpp"
#include "internal/lead/service.hpp"
#include "internal/platform/dialogs.hpp"

namespace korvalo::lead {

class Handler {
 public:
  // REQUIRES: s and dialogs outlive the Handler.
  Handler(Service& s, platform::Dialogs& dialogs) : s_(&s), dialogs_(&dialogs) {}

  Result<Lead> CreateLead(const CreateInput& in) { return s_->Create(in); }
  // The whole list, read row by row as it is written: no records in between.
  bridge::Rows<LeadView> ListLeads() {
    return {[this](const auto& each) { return s_->Each(each); }};
  }
  Result<Lead> UpdateLead(int64_t id, const UpdateInput& in) { return s_->Update(id, in); }
  Status DeleteLead(int64_t id) { return s_->Delete(id); }
  // One lead's status changes, oldest first.
  Result<std::vector<StatusChange>> ListStatusChanges(int64_t id) {
    return s_->ListStatusChanges(id);
  }
  // Every lead's status changes (the dashboard), read row by row as they
  // are written.
  bridge::Rows<StatusChangeView> ListAllLeadStatusChanges() {
    return {[this](const auto& each) { return s_->EachStatusChange(each); }};
  }

  // Asks for a CSV file, imports it with Service::ImportCSV and reports the
  // outcome in a message box, returning once the user has closed it. A
  // cancelled picker fails with "open file picker: ..." and shows nothing; an
  // empty path gives an empty result. A stopped import reports as usual, with
  // a last line "Stopped after row N.".
  Result<ImportResult> ImportLeadsFromCSV();

  // The counts of the running import, or of the last one (running false), or
  // all zero before any; answers at once, whatever the import is doing.
  Result<Progress> ImportProgress();
  // Asks the running import to stop after the record in hand; does nothing
  // when no import runs. Thread-safe.
  Status StopImport();

  // Runs after the file is read and before the first row is inserted (a
  // snapshot of the database); when it fails, the import does not start and
  // reports "back up before import: ..." as its failure.
  std::function<Status()> before_import;

  // Test seam: handed to each import's control (see ImportControl).
  std::function<void()> before_record;

  // Binds the operations as "korvalo/internal/lead.Handler.<Op>".
  void Register(bridge::Registry& r);

 private:
  std::shared_ptr<ImportControl> Current();

  Service* s_;
  platform::Dialogs* dialogs_;
  std::mutex mu_;                           // guards current_ (not its counters)
  std::shared_ptr<ImportControl> current_;  // the running or last import
};

inline Handler NewHandler(Service& s, platform::Dialogs& dialogs) { return Handler(s, dialogs); }

}  // namespace korvalo::lead
