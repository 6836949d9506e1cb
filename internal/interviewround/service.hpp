#pragma once
// Service: validation, the owning application's existence check and wrapping
// of failures for interview rounds. Stateless besides its Queries; thread-safe.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "internal/error.hpp"
#include "internal/interviewround/queries.hpp"
#include "internal/nullable_text.hpp"

namespace korvalo::interviewround {

// The input of create and update (the owning application is not part of it).
struct CreateInput {
  std::string RoundType;
  NullableText RoundDate;
  NullableText Result;
  NullableText Notes;
};
using UpdateInput = CreateInput;

class Service {
 public:
  explicit Service(Queries& q) : q_(&q) {}

  Result<InterviewRound> Create(int64_t job_application_id, const CreateInput& in);
  // Dated rounds first (earliest first), undated after, ties by id.
  Result<std::vector<InterviewRound>> ListByJobApplication(int64_t job_application_id);
  // By application id, then round id.
  Result<std::vector<InterviewRound>> ListAll();
  // The same list handed to each row by row as views, with no record built;
  // fails as ListAll does, or with each's failure.
  Status Each(const db::RowSink<InterviewRoundView>& each);
  Result<InterviewRound> Update(int64_t id, const UpdateInput& in);
  Status Delete(int64_t id);

 private:
  Queries* q_;
};

inline Service NewService(Queries& q) { return Service(q); }

}  // namespace korvalo::interviewround
