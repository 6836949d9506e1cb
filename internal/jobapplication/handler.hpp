#pragma once
// Handler: the bound operations of job applications.

#include <cstdint>
#include <vector>

#include "internal/bridge/registry.hpp"
#include "internal/bridge/reply.hpp"
#include "internal/jobapplication/service.hpp"

namespace korvalo::jobapplication {

class Handler {
 public:
  explicit Handler(Service& s) : s_(&s) {}

  Result<JobApplication> CreateJobApplication(const CreateInput& in) { return s_->Create(in); }
  // The whole list, read row by row as it is written: no records in between.
  bridge::Rows<JobApplicationView> ListJobApplications() {
    return {[this](const auto& each) { return s_->Each(each); }};
  }
  Result<JobApplication> UpdateJobApplication(int64_t id, const CreateInput& in) {
    return s_->Update(id, in);
  }
  Status DeleteJobApplication(int64_t id) { return s_->Delete(id); }
  // One application's status changes, oldest first.
  Result<std::vector<StatusChange>> ListStatusChanges(int64_t id) {
    return s_->ListStatusChanges(id);
  }
  // Every application's status changes (the dashboard), read row by row as
  // they are written.
  bridge::Rows<StatusChangeView> ListAllApplicationStatusChanges() {
    return {[this](const auto& each) { return s_->EachStatusChange(each); }};
  }

  // Binds the operations as "korvalo/internal/jobapplication.Handler.<Op>".
  void Register(bridge::Registry& r);

 private:
  Service* s_;
};

inline Handler NewHandler(Service& s) { return Handler(s); }

}  // namespace korvalo::jobapplication
