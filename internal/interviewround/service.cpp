/*
 * Checks interview-round input, confirms that the owning job application exists, and passes each
 * operation to Queries, putting the step that failed in front of any database error. Create runs
 * three steps in order: validation, a count of applications with the given id, then the insert.
 * Update validates but does no existence check of its own, so a missing id comes back as the
 * query's own failure. The list, Each and Delete methods only add this context to failures.
 */
#include "internal/interviewround/service.hpp"

#include <fmt/format.h>

#include "internal/interviewround/enums.hpp"
#include "internal/text/quote.hpp"

namespace korvalo::interviewround {
namespace {

// RoundType only has to be non-empty. Result is checked only when it is present, so nullopt
// passes, but a present empty string must still be in kResults. The bad value is quoted and cut to
// kMaxQuoted in the message.
Status Validate(const CreateInput& in) {
  if (in.RoundType.empty()) return Fail("round_type is required");
  if (in.Result && !kResults.Contains(*in.Result)) {
    return Fail(fmt::format("result {} is not a valid result",
                            text::QuoteCut(*in.Result, text::kMaxQuoted)));
  }
  return {};
}

}  // namespace

Result<InterviewRound> Service::Create(int64_t job_application_id, const CreateInput& in) {
  // Validation runs before the existence check. A bad result sent for a missing application
  // therefore reports the result, not the application.
  if (auto s = Validate(in); !s) return std::unexpected(s.error());
  auto n = q_->CountJobApplicationsByID(job_application_id);
  if (!n) return FailWrapped("check job application exists", n.error());
  // A zero count is a plain Fail, not a wrapped database error, and its message names the id, for
  // example "job_application 99 does not exist".
  if (*n == 0) {
    return Fail(fmt::format("job_application {} does not exist", job_application_id));
  }
  auto r = q_->CreateInterviewRound(CreateInterviewRoundParams{job_application_id, in.RoundType,
                                                               in.RoundDate, in.Result, in.Notes});
  if (!r) return FailWrapped("create interview round", r.error());
  return r;
}

Result<std::vector<InterviewRound>> Service::ListByJobApplication(int64_t job_application_id) {
  auto r = q_->ListInterviewRoundsByJobApplication(job_application_id);
  if (!r) return FailWrapped("list interview rounds", r.error());
  return r;
}

Result<std::vector<InterviewRound>> Service::ListAll() {
  auto r = q_->ListAllInterviewRounds();
  if (!r) return FailWrapped("list all interview rounds", r.error());
  return r;
}

Status Service::Each(const db::RowSink<InterviewRoundView>& each) {
  auto s = q_->EachInterviewRound(each);
  if (!s) return FailWrapped("list all interview rounds", s.error());
  return {};
}

Result<InterviewRound> Service::Update(int64_t id, const UpdateInput& in) {
  // UpdateInput is CreateInput, so an update must pass the same rules as a create.
  if (auto s = Validate(in); !s) return std::unexpected(s.error());
  auto r = q_->UpdateInterviewRound(
      UpdateInterviewRoundParams{in.RoundType, in.RoundDate, in.Result, in.Notes, id});
  // A missing id fails inside the query and comes back as, for example, "update interview round
  // 77: sql: no rows in result set".
  if (!r) return FailWrapped(fmt::format("update interview round {}", id), r.error());
  return r;
}

// The value returned on success is never read, so deleting an id that no row has still succeeds.
Status Service::Delete(int64_t id) {
  auto r = q_->DeleteInterviewRound(id);
  if (!r) return FailWrapped(fmt::format("delete interview round {}", id), r.error());
  return {};
}

}  // namespace korvalo::interviewround
