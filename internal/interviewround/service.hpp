#pragma once
// Service: validation, the owning application's existence check and wrapping
// of failures for interview rounds. Stateless besides its Queries; thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "internal/error.hpp"
#include "internal/interviewround/db.hpp"
#include "internal/types.hpp"

namespace korvalo::interviewround {

// The input of create and update (the owning application is not part of it).
struct CreateInput {
  std::string RoundType;
  OptionalInput RoundDate;
  OptionalInput Result;
  OptionalInput Notes;
};
using UpdateInput = CreateInput;

class Service {
 public:
  explicit Service(Queries& q) : q_(&q) {}

  korvalo::Result<InterviewRound> Create(int64_t job_application_id, const CreateInput& in);
  // Dated rounds first (earliest first), undated after, ties by id.
  korvalo::Result<std::vector<InterviewRound>> ListByJobApplication(int64_t job_application_id);
  // By application id, then round id.
  korvalo::Result<std::vector<InterviewRound>> ListAll();
  korvalo::Result<InterviewRound> Update(int64_t id, const UpdateInput& in);
  korvalo::Status Delete(int64_t id);

 private:
  Queries* q_;
};

inline Service NewService(Queries& q) { return Service(q); }

korvalo::Status validate(const CreateInput& in);

}  // namespace korvalo::interviewround
