#pragma once
// Handler: the bound operations of job applications.

#include <cstdint>
#include <vector>

#include "internal/bridge/registry.hpp"
#include "internal/jobapplication/service.hpp"

namespace korvalo::jobapplication {

class Handler {
 public:
  explicit Handler(Service& s) : s_(&s) {}

  Result<JobApplication> CreateJobApplication(const CreateInput& in) { return s_->Create(in); }
  Result<std::vector<JobApplication>> ListJobApplications() { return s_->List(); }
  Result<JobApplication> UpdateJobApplication(int64_t id, const CreateInput& in) {
    return s_->Update(id, in);
  }
  Status DeleteJobApplication(int64_t id) { return s_->Delete(id); }

  // Binds the four operations as "korvalo/internal/jobapplication.Handler.<Op>".
  void Register(bridge::Registry& r);

 private:
  Service* s_;
};

inline Handler NewHandler(Service& s) { return Handler(s); }

}  // namespace korvalo::jobapplication
