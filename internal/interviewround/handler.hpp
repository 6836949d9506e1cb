#pragma once
// Handler: the bound operations of interview rounds.

#include <cstdint>
#include <vector>

#include "internal/bridge/registry.hpp"
#include "internal/bridge/reply.hpp"
#include "internal/interviewround/service.hpp"

namespace korvalo::interviewround {

class Handler {
 public:
  explicit Handler(Service& s) : s_(&s) {}

  Result<InterviewRound> CreateInterviewRound(int64_t job_application_id, const CreateInput& in) {
    return s_->Create(job_application_id, in);
  }
  Result<std::vector<InterviewRound>> ListInterviewRoundsByJobApplication(int64_t id) {
    return s_->ListByJobApplication(id);
  }
  // The whole list, read row by row as it is written: no records in between.
  bridge::Rows<InterviewRoundView> ListAllInterviewRounds() {
    return {[this](const auto& each) { return s_->Each(each); }};
  }
  Result<InterviewRound> UpdateInterviewRound(int64_t id, const UpdateInput& in) {
    return s_->Update(id, in);
  }
  Status DeleteInterviewRound(int64_t id) { return s_->Delete(id); }

  // Binds the five operations as "korvalo/internal/interviewround.Handler.<Op>".
  void Register(bridge::Registry& r);

 private:
  Service* s_;
};

inline Handler NewHandler(Service& s) { return Handler(s); }

}  // namespace korvalo::interviewround
