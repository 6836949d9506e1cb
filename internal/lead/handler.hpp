#pragma once
// Handler: the bound operations of leads, including the CSV import.

#include <cstdint>
#include <string>
#include <vector>

#include "internal/bridge/registry.hpp"
#include "internal/lead/service.hpp"
#include "internal/shell/dialogs.hpp"

namespace korvalo::lead {

class Handler {
 public:
  // REQUIRES: s and dialogs outlive the Handler.
  Handler(Service& s, shell::Dialogs& dialogs) : s_(&s), dialogs_(&dialogs) {}

  korvalo::Result<Lead> CreateLead(const CreateInput& in) { return s_->Create(in); }
  korvalo::Result<std::vector<Lead>> ListLeads() { return s_->List(); }
  korvalo::Result<Lead> UpdateLead(int64_t id, const UpdateInput& in) { return s_->Update(id, in); }
  korvalo::Status DeleteLead(int64_t id) { return s_->Delete(id); }

  // Binds the operations as "korvalo/internal/lead.Handler.<Op>".
  void Register(bridge::Registry& r);

 private:
  Service* s_;
  shell::Dialogs* dialogs_;
};

inline Handler NewHandler(Service& s, shell::Dialogs& dialogs) { return Handler(s, dialogs); }

void WriteLead(bridge::JsonWriter& w, const Lead& l);

}  // namespace korvalo::lead
